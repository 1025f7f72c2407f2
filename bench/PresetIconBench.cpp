// The organizer's preset icons: milliseconds per 64 x 64 icon of trans31's built-in
// presets through the module host (RenderIcon: open, render, close), on the installed
// common library, stage and object library. Each iteration is one icon, the presets in
// turn. Left out of the time: load_ms, the plug-in's Load, and first_ms, the process's
// first icon (the stage's creation, unless a benchmark before made it). frame_ms is the
// floor from the same run: one 64 x 64 frame of a trans31 already prepared for the first
// preset. Target: 10 ms per icon on llvmpipe.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "organizer/CFxModuleHost.h"
#include "platform/registry/Registry.h"
#include "runtime/FxFrameDesc.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kIconBytes = kFxIconSize * kFxIconSize * 4;

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The installation folder of the build in a registry of its own, before the client binds
// the common library.
class IconRegistry {
public:
    IconRegistry() {
        m_registry = fs::temp_directory_path() / ("zn-icon-bench-" + std::to_string(getpid()));
        fs::create_directories(m_registry);
        setenv("ZANTROP_REGISTRY", m_registry.c_str(), 1);
        setenv("ZANTROP_HEADLESS", "1", 1);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", ZN_DIST_DIR);
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", ZN_DIST_DIR "/Orvanta.so");
    }
    ~IconRegistry() {
        std::error_code ignored;
        fs::remove_all(m_registry, ignored);
    }
    IconRegistry(const IconRegistry&) = delete;
    IconRegistry& operator=(const IconRegistry&) = delete;

private:
    fs::path m_registry;
};

class BenchClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "IconBench");
        return 10;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

// trans31's records of list 0, each in a buffer of its own.
std::vector<std::unique_ptr<std::uint8_t[]>> BuiltInPresets(CFxModuleHost& host) {
    std::vector<std::unique_ptr<std::uint8_t[]>> records;
    const std::uint32_t size = host.GetRecordSize();
    for (int i = 0;; ++i) {
        auto memory = std::make_unique<std::uint8_t[]>(size);
        auto* record = reinterpret_cast<FxPresetRecord*>(memory.get());
        record->capacity = size;
        char name[256] = {};
        if (!host.GetPreset(i, name, record, 0))
            break;
        records.push_back(std::move(memory));
    }
    return records;
}

FxFrameDesc Rgb32(std::vector<std::uint8_t>& pixels) { return CFxModuleHost::IconFrame(pixels.data(), kFxIconSize); }

// One frame of an effect already open: the mean of a few renders.
double FrameFloor(CFxModuleHost& host, FxPresetRecord* record) {
    const FxVideoFormat format = CFxModuleHost::IconFormat(kFxIconSize);
    if (!host.Open(&format, record))
        return 0.0;
    std::vector<std::uint8_t> a(kIconBytes), b(a.size()), out(a.size());
    FxFrameSet frames{Rgb32(a), Rgb32(b), Rgb32(out)};
    CFxCommonClient::Global()->LoadPlaceholder(&frames.a, TRUE);
    CFxCommonClient::Global()->LoadPlaceholder(&frames.b, FALSE);
    host.Render(kFxIconTime, FX_RENDER_PREVIEW, record, &frames);
    constexpr int kFrames = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        host.Render(kFxIconTime, FX_RENDER_PREVIEW, record, &frames);
    const double ms = Milliseconds(start) / kFrames;
    host.Close();
    return ms;
}

void BM_PresetIcon(benchmark::State& state) {
    static IconRegistry registry;
    static BenchClient client;
    CFxModuleHost host;
    const auto load_start = std::chrono::steady_clock::now();
    const int loaded = host.Load("trans31");
    const double load_ms = Milliseconds(load_start);
    if (!loaded) {
        state.SkipWithError("trans31 does not load from the installation folder");
        return;
    }
    auto records = BuiltInPresets(host);
    if (records.empty()) {
        state.SkipWithError("trans31 has no built-in presets");
        return;
    }
    std::vector<std::uint8_t> icon(kIconBytes);
    auto record = [&](std::size_t i) { return reinterpret_cast<FxPresetRecord*>(records[i % records.size()].get()); };
    // The benchmark library calls this more than once.
    static double first_ms = -1.0;
    const auto first_start = std::chrono::steady_clock::now();
    const int first_rendered = host.RenderIcon(record(0), icon.data(), kFxIconSize);
    if (first_ms < 0.0)
        first_ms = Milliseconds(first_start);

    int failed = first_rendered ? 0 : 1;
    std::size_t next = 0;
    double icons_ms = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        failed += host.RenderIcon(record(next++), icon.data(), kFxIconSize) ? 0 : 1;
        const double ms = Milliseconds(start);
        icons_ms += ms;
        state.SetIterationTime(ms / 1e3);
        benchmark::DoNotOptimize(icon.data());
    }
    const double floor_ms = FrameFloor(host, record(0));
    state.counters["icon_ms"] = icons_ms / static_cast<double>(state.iterations());
    state.counters["load_ms"] = load_ms;
    state.counters["first_ms"] = first_ms;
    state.counters["frame_ms"] = floor_ms;
    state.counters["presets"] = static_cast<double>(records.size());
    state.counters["failed"] = failed;
    state.SetLabel("trans31 64x64");
    if (failed)
        state.SkipWithError("an icon did not render");
}

}  // namespace

BENCHMARK(BM_PresetIcon)->Unit(benchmark::kMillisecond)->UseManualTime();
