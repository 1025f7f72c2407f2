// Frames of 3D Object Transitions (trans31) through its host interface, as an editor
// drives it: the built installation folder's common library, stage, object library,
// 720 x 576 RGB24 frames and t moving through the transition. Read beside BM_StageFrame
// of the same run (the stage's plain two-quad frame): the difference is the cost of the
// scene graph, the object and the effect's passes. Target: 150 frames per second on
// llvmpipe.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "platform/kernel/Library.h"
#include "platform/registry/Registry.h"

namespace {

constexpr int kWidth = 720, kHeight = 576;
constexpr int kSteps = 50;

struct Frame {
    std::vector<std::uint8_t> bytes;
    FxFrameDesc desc{};
    explicit Frame(std::uint32_t seed) : bytes(static_cast<std::size_t>(kWidth) * kHeight * 3) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i / 3 % kWidth + seed * 40 + i % 3 * 60) & 0xFF);
        desc.format = FX_PIXFMT_RGB24;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.bpp = 24;
        desc.stride = kWidth * 3;
        desc.pixels = bytes.data();
    }
};

// trans31 loaded from the installation folder with a registry of its own.
class Plugin {
public:
    Plugin() {
        m_registry = std::filesystem::temp_directory_path() / ("zn-trans31-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_registry);
        setenv("ZANTROP_REGISTRY", m_registry.c_str(), 1);
        setenv("ZANTROP_HEADLESS", "1", 1);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", ZN_TRANS31_DIST_DIR);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", ZN_TRANS31_DIST_DIR "/Orvanta.so");
        m_module = LoadLibrary(ZN_TRANS31_DIST_DIR "/Modules/trans31.so");
        if (m_module)
            m_universal = reinterpret_cast<std::intptr_t (*)(int, std::intptr_t)>(GetProcAddress(m_module, "FxUniversal"));
    }
    ~Plugin() {
        if (m_module)
            FreeLibrary(m_module);
        std::error_code ignored;
        std::filesystem::remove_all(m_registry, ignored);
    }
    bool Ok() const { return m_universal != nullptr; }
    CFxEffect* Create() { return reinterpret_cast<CFxEffect*>(m_universal(2, 0)); }
    void Destroy(CFxEffect* effect) { m_universal(3, reinterpret_cast<std::intptr_t>(effect)); }

private:
    std::filesystem::path m_registry;
    HMODULE m_module = nullptr;
    std::intptr_t (*m_universal)(int, std::intptr_t) = nullptr;
};

Plugin& ThePlugin() {
    static Plugin plugin;
    return plugin;
}

// Argument: the object's group in the library.
void BM_Trans31Frame(benchmark::State& state) {
    Plugin& plugin = ThePlugin();
    if (!plugin.Ok()) {
        state.SkipWithError("Modules/trans31.so does not load");
        return;
    }
    CFxEffect* effect = plugin.Create();
    std::vector<std::uint8_t> settings(effect->GetSettingsSize());
    auto* block = reinterpret_cast<FxSettingsBlock*>(settings.data());
    effect->InitSettings(block);
    auto* params = reinterpret_cast<Fx3dObjectTransitionsParams*>(settings.data() + kFxSettingsHeaderSize);
    params->object_id = static_cast<std::uint32_t>(state.range(0));
    auto* header = reinterpret_cast<FxSettingsHeader*>(settings.data());
    CFxCommonClient::StoreChecksum(settings.data(), static_cast<DWORD>(settings.size()), &header->checksum);

    FxVideoFormat video{};
    video.width = video.active_width = kWidth;
    video.height = video.active_height = kHeight;
    video.display_aspect = 4.0f / 3.0f;
    video.pixel_aspect = 1.0f;
    video.pixel_format = FX_PIXFMT_RGB24;
    if (effect->Prepare(&video, block) != 0) {
        state.SkipWithError("trans31 does not prepare");
        plugin.Destroy(effect);
        return;
    }
    Frame a(1), b(2), out(3);
    FxFrameSet frames{a.desc, b.desc, out.desc};
    int frame = 0;
    for (auto _ : state) {
        FxRenderRequest request{static_cast<float>(frame % kSteps) / (kSteps - 1), FX_RENDER_ANTIALIAS, block};
        ++frame;
        if (effect->RenderFrame(&request, &frames) != 0) {
            state.SkipWithError("a frame failed");
            break;
        }
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) == kFxDefaultObjectId ? "default object (cube)" : "heaviest object (ring)");
    effect->Unprepare();
    plugin.Destroy(effect);
}

}  // namespace

// The default object and the ring, whose torus has the most triangles of the library.
BENCHMARK(BM_Trans31Frame)->Arg(kFxDefaultObjectId)->Arg(0x80020024)->Unit(benchmark::kMillisecond)->UseRealTime();
