// Fields of trans31 through the editor adapter (hostbridge.so of the installation folder,
// trans31's default record as the module host makes it), 720 x 288 RGB24
// fields as an editor renders an interlaced 720 x 576 transition. Argument 0 renders the
// upper field only; argument 1 the upper and the lower field in turn, as an editor does.
// Both rows should take the same time a field: the two field orders share one prepared
// scene.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "organizer/CFxModuleHost.h"
#include "organizer/FxPresetRecord.h"
#include "organizer/VxRecords.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 720, kHeight = 288;
constexpr int kSteps = 50;

// hostbridge.so of the installation folder, loaded once with a registry of its own.
class Adapter {
public:
    Adapter() {
        m_registry = fs::temp_directory_path() / ("zn-adapter-bench-" + std::to_string(getpid()));
        fs::create_directories(m_registry);
        setenv("ZANTROP_REGISTRY", m_registry.c_str(), 1);
        setenv("ZANTROP_HEADLESS", "1", 1);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", ZN_DIST_DIR);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", ZN_DIST_DIR "/Orvanta.so");
        m_library = dlopen(ZN_DIST_DIR "/hostbridge.so", RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            return;
        apply = reinterpret_cast<VxApplyEffectFunc>(dlsym(m_library, "vxDLLApplyEffect"));
    }
    ~Adapter() {
        std::error_code ignored;
        fs::remove_all(m_registry, ignored);
    }
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    VxApplyEffectFunc apply = nullptr;

private:
    fs::path m_registry;
    void* m_library = nullptr;
};

std::vector<std::uint8_t> Field(int seed) {
    const int row = (3 * kWidth + 3) & ~3;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(row) * kHeight);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i / 3 % kWidth + seed * 40 + i % 3 * 60) & 0xFF);
    return bytes;
}

void BM_AdapterTrans31Field(benchmark::State& state) {
    static Adapter adapter;
    if (!adapter.apply) {
        state.SkipWithError("hostbridge.so does not load from the installation folder");
        return;
    }
    std::vector<std::uint8_t> settings(VX_SETTINGS_SIZE);
    auto* record = reinterpret_cast<FxPresetRecord*>(settings.data());
    record->capacity = VX_SETTINGS_SIZE;
    {
        CFxModuleHost host;
        if (!host.Load("trans31") || !host.GetDefaults(record)) {
            state.SkipWithError("trans31 gives no default record");
            return;
        }
    }
    std::vector<std::uint8_t> a = Field(1), b = Field(2), out = Field(3);
    VxBitmapHeader header{};
    header.size = sizeof(header);
    header.width = kWidth;
    header.height = kHeight;
    header.planes = 1;
    header.bit_count = 24;
    VxRenderRecord render{};
    render.header = &header;
    render.destination = out.data();
    render.source_a = a.data();
    render.source_b = b.data();
    render.settings = record;
    const bool alternate = state.range(0) != 0;
    // The first field loads the plug-in and makes the stage: not part of a field's time.
    render.progress = 0.5f;
    if (!adapter.apply(VX_MODE_RENDER, &render, VX_FIELD_UPPER)) {
        state.SkipWithError("the first field failed");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        render.progress = static_cast<float>(frame / 2 % kSteps) / (kSteps - 1);
        const int field = alternate && frame % 2 ? VX_FIELD_LOWER : VX_FIELD_UPPER;
        ++frame;
        if (!adapter.apply(VX_MODE_RENDER, &render, field)) {
            state.SkipWithError("a field failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["fields_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(alternate ? "upper and lower in turn" : "upper field only");
}

}  // namespace

BENCHMARK(BM_AdapterTrans31Field)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
