// A host that links nothing of ours: it prepares its own registry, loads the alpha
// fixture plug-in by absolute path, renders frames large enough for the mixers' worker
// pool, unloads the plug-in, and does it again. Afterwards the process must have the
// threads it started with: the pool's workers leave with the platform library.

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects/alpha/testing/AlphaFixture.h"
#include "fxcore/CFxEffect.h"
#include "runtime/CFxMixers.h"

namespace {

// Counts this process's threads as the entries of /proc/self/task, skipping the dot entries; gives
// 0 if the folder cannot be opened.
int Threads() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

// Always returns false, so a caller can report and fail in one return statement.
bool Fail(const char* what, int round) {
    std::fprintf(stderr, "round %d: %s\n", round, what);
    return false;
}

// One full cycle: load the plug-in, get an effect through its FxUniversal entry, render five
// times, hand the effect back through the same entry and close the library. The effect goes back
// before dlclose because its code lives in the plug-in.
bool RenderOnce(const std::string& fixture, int round) {
    void* plugin = dlopen(fixture.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin)
        return Fail(dlerror(), round);
    auto universal = reinterpret_cast<std::intptr_t (*)(int, std::intptr_t)>(dlsym(plugin, "FxUniversal"));
    // The top 16 bits of the answer to selector 0 must be 3.
    if (!universal || (universal(0, 0) >> 16) != 3)
        return Fail("no FxUniversal or a wrong version", round);
    auto* effect = reinterpret_cast<CFxEffect*>(universal(2, 0));
    if (!effect)
        return Fail("no effect object", round);

    constexpr int kWidth = 1920, kHeight = 1080;
    // 1920 × 1080 = 2,073,600 pixels, at least kMixPooledMinPixels, so the frames reach the pooled
    // size.
    static_assert(static_cast<long>(kWidth) * kHeight >= zn::runtime::kMixPooledMinPixels);
    std::vector<std::uint8_t> settings(effect->GetSettingsSize());
    auto* block = reinterpret_cast<FxSettingsBlock*>(settings.data());
    effect->InitSettings(block);
    FxVideoFormat format{};
    format.width = format.active_width = kWidth;
    format.height = format.active_height = kHeight;
    format.pixel_aspect = 1.0f;
    format.display_aspect = 16.0f / 9.0f;
    format.pixel_format = FX_PIXFMT_RGB32;
    bool ok = effect->Prepare(&format, block) == 0;
    // A is all 10 and B all 200, so at t = 1 every output byte must be 200; only the first and
    // last bytes are checked.
    std::vector<std::uint8_t> a(kWidth * kHeight * 4, 10), b(kWidth * kHeight * 4, 200), out(kWidth * kHeight * 4);
    auto desc = [&](std::vector<std::uint8_t>& pixels) {
        FxFrameDesc d;
        d.format = FX_PIXFMT_RGB32;
        d.width = kWidth;
        d.height = kHeight;
        d.stride = kWidth * 4;
        d.bpp = 32;
        d.pixels = pixels.data();
        return d;
    };
    FxFrameSet frames{desc(a), desc(b), desc(out)};
    // Renders t = 0, 0.25, 0.5, 0.75 and 1 in order, stopping at the first failure; the last
    // render leaves out equal to B.
    for (int i = 0; ok && i <= 4; ++i) {
        FxRenderRequest request{i / 4.0f, 0, block};
        ok = effect->RenderFrame(&request, &frames) == 0;
    }
    if (ok && (out[0] != 200 || out[out.size() - 1] != 200))
        ok = Fail("t = 1 is not B", round);
    effect->Unprepare();
    universal(3, reinterpret_cast<std::intptr_t>(effect));
    if (dlclose(plugin) != 0)
        return Fail(dlerror(), round);
    // Returns true when all went well, else prints the summary and returns false.
    return ok || Fail("prepare or render failed", round);
}

}  // namespace

// Exit code 2 means the environment could not be set up, 1 a failed round or a changed thread
// count, and 0 success.
int main() {
    // The build's installation folder and build tree, from the test's environment.
    const char* dist = std::getenv("ZN_DIST_DIR");
    const char* build = std::getenv("ZN_BINARY_DIR");
    if (!dist || !build) {
        std::fprintf(stderr, "ZN_DIST_DIR and ZN_BINARY_DIR are not set; run the test through ctest\n");
        return 2;
    }
    const std::string fixture = std::string(build) + "/" + ZN_ALPHA_FIXTURE;
    // mkdtemp rewrites the XXXXXX in place, so folder then names the new directory.
    char folder[] = "/tmp/zn-alpha-unload-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    {
        std::ofstream hive(std::string(folder) + "/HKLM.reg");
        // The hive's DestDir and CommonDll values both point into the installation folder.
        hive << "[SOFTWARE\\Zantrop\\Orvanta Transitions]\n"
             << "\"DestDir\"=sz:\"" << dist << "\"\n"
             << "\"CommonDll\"=sz:\"" << dist << "/Orvanta.so\"\n";
    }
    setenv("ZANTROP_REGISTRY", folder, 1);
    setenv("ZANTROP_HEADLESS", "1", 1);

    // Counted before any plug-in is loaded, so the workers of all twenty rounds must be gone at
    // the end.
    const int before = Threads();
    int result = 0;
    for (int round = 0; round < 20 && result == 0; ++round)
        if (!RenderOnce(fixture, round))
            result = 1;
    const int after = Threads();
    // Threads are compared only when every round passed.
    if (result == 0 && after != before) {
        std::fprintf(stderr, "threads: %d before, %d after\n", before, after);
        result = 1;
    }
    std::filesystem::remove_all(folder);
    return result;
}
