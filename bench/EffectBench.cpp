// Frames of every installed effect plug-in through its host interface, as an editor drives
// it: the installation folder's common library and stage, 720 x 576 RGB24 frames, t moving
// through the transition, antialiased. One row BM_EffectFrame/<module> per module of
// Modules/ with its defaults, and a second row for the modules whose heavier built-in
// preset is named below. Read beside BM_StageFrame of the same run (the stage's plain
// two-quad frame): the difference is the cost of the scene graph and the effect's passes.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "platform/kernel/Library.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidthEffectBench = 720, kHeightEffectBench = 576;
constexpr int kStepsEffectBench = 50;

// Built-in presets heavier than a module's defaults, each a second row of its module.
struct HeavierPreset {
    const char* module;
    int preset;         // index in the module's preset file
    const char* label;  // why it is heavier
};
constexpr HeavierPreset kHeavierPresets[] = {
    {"trans31", 4, "the ring, whose torus has the most triangles of the library"},
    {"trans05", 2, "32 panes, each a curling sheet of its own"},
    {"trans16", 33, "shadows of both shapes and of the card"},
    {"trans30", 3, "the wheel, the object of the library with the most triangles"},
    {"trans21", 8, "eight strips, each with its soft shadow"},
    {"trans13", 2, "granularity 15: the most tiles"},
    {"trans22", 9, "grid size 20: 80 slabs with coloured walls"},
    {"trans17", 7, "a shadow of both cards and a background picture"},
    {"trans12", 5, "30 slats, the most of the built-in presets"},
    {"trans01", 2, "36 x 24 tiles, each with its soft square shadow"},
    {"trans18", 5, "10 x 10 boxes: the most faces"},
    {"trans20", 5, "10 x 10 boxes: the most faces"},
};

struct Frame {
    std::vector<std::uint8_t> bytes;
    FxFrameDesc desc{};
    explicit Frame(std::uint32_t seed) : bytes(static_cast<std::size_t>(kWidthEffectBench) * kHeightEffectBench * 3) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i / 3 % kWidthEffectBench + seed * 40 + i % 3 * 60) & 0xFF);
        desc.format = FX_PIXFMT_RGB24;
        desc.width = kWidthEffectBench;
        desc.height = kHeightEffectBench;
        desc.bpp = 24;
        desc.stride = kWidthEffectBench * 3;
        desc.pixels = bytes.data();
    }
};

// The installation folder as the registry of a host names it, in a registry of its own.
void UseInstallation() {
    static const fs::path registry = [] {
        fs::path folder = fs::temp_directory_path() / ("zn-effect-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        setenv("ZANTROP_REGISTRY", folder.c_str(), 1);
        setenv("ZANTROP_HEADLESS", "1", 1);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", ZN_DIST_DIR);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", ZN_DIST_DIR "/Orvanta.so");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(registry, ignored);
        });
        return folder;
    }();
}

// One module loaded for the length of a benchmark.
class Module {
public:
    explicit Module(const std::string& name) {
        UseInstallation();
        m_library = LoadLibrary((std::string(ZN_DIST_DIR) + "/Modules/" + name + ".so").c_str());
        if (m_library)
            m_universal =
                reinterpret_cast<std::intptr_t (*)(int, std::intptr_t)>(GetProcAddress(m_library, "FxUniversal"));
        if (m_universal)
            m_effect = reinterpret_cast<CFxEffect*>(m_universal(2, 0));
    }
    ~Module() {
        if (m_effect) {
            m_effect->Unprepare();
            m_universal(3, reinterpret_cast<std::intptr_t>(m_effect));
        }
        if (m_library)
            FreeLibrary(m_library);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    CFxEffect* Effect() const { return m_effect; }

private:
    HMODULE m_library = nullptr;
    std::intptr_t (*m_universal)(int, std::intptr_t) = nullptr;
    CFxEffect* m_effect = nullptr;
};

// preset < 0: the defaults.
void EffectFrame(benchmark::State& state, const std::string& name, int preset) {
    Module module(name);
    CFxEffect* effect = module.Effect();
    if (!effect) {
        state.SkipWithError("the module does not load");
        return;
    }
    std::vector<std::uint8_t> settings(effect->GetSettingsSize());
    auto* block = reinterpret_cast<FxSettingsBlock*>(settings.data());
    effect->InitSettings(block);
    char preset_name[256] = {};
    if (preset >= 0 && !effect->LoadPreset(preset, preset_name, block, nullptr)) {
        state.SkipWithError("no such built-in preset");
        return;
    }
    FxVideoFormat video{};
    video.width = video.active_width = kWidthEffectBench;
    video.height = video.active_height = kHeightEffectBench;
    video.display_aspect = 4.0f / 3.0f;
    video.pixel_aspect = 1.0f;
    video.pixel_format = FX_PIXFMT_RGB24;
    if (effect->Prepare(&video, block) != 0) {
        state.SkipWithError("the effect does not prepare");
        return;
    }
    Frame a(1), b(2), out(3);
    FxFrameSet frames{a.desc, b.desc, out.desc};
    // The first frame also sets the stage up (its targets, the driver's first programs).
    FxRenderRequest first{0.0f, FX_RENDER_ANTIALIAS, block};
    if (effect->RenderFrame(&first, &frames) != 0) {
        state.SkipWithError("a frame failed");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        FxRenderRequest request{static_cast<float>(frame % kStepsEffectBench) / (kStepsEffectBench - 1), FX_RENDER_ANTIALIAS, block};
        ++frame;
        if (effect->RenderFrame(&request, &frames) != 0) {
            state.SkipWithError("a frame failed");
            break;
        }
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(preset < 0 ? "defaults" : preset_name);
}

// Rows for the modules of the installation folder, by name.
const int kRegistered = [] {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(ZN_DIST_DIR "/Modules", error))
        if (entry.path().extension() == ".so")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        benchmark::RegisterBenchmark(("BM_EffectFrame/" + name).c_str(), EffectFrame, name, -1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (const HeavierPreset& heavier : kHeavierPresets)
            if (name == heavier.module)
                benchmark::RegisterBenchmark(
                    ("BM_EffectFrame/" + name + "/preset" + std::to_string(heavier.preset)).c_str(), EffectFrame, name,
                    heavier.preset)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
    }
    return static_cast<int>(names.size());
}();

}  // namespace
