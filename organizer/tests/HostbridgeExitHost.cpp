// An editor that uses hostbridge.so and ends without unloading it, as editors do. It links
// nothing of ours: it prepares its own registry with the installation folder (build/dist),
// loads the adapter by absolute path, takes the default record, renders a
// few small frames of the default transition and returns from main. The adapter's exit path
// then runs among the process's exit handlers; any fault there ends the process with a
// status other than 0.
//
//   HostbridgeExitHost MODE [RUNS]
//
// MODE: main     renders on the main thread
//       workers  renders only on two worker threads, which have ended before main returns
//       refused  only a render the adapter refuses (a 16-bit frame)
// RUNS: runs the mode in that many processes of this program, one after the other, prints
// each one's exit status and ends with 0 only when every one ended with 0.

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "organizer/VxRecords.h"

extern char** environ;

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 60;
constexpr int kFrames = 3;

struct Adapter {
    VxGetDefaultFunc get_default = nullptr;
    VxApplyEffectFunc apply = nullptr;
};

// A bottom-up 24-bit frame of one grey level, rows padded to 4 bytes.
std::vector<std::uint8_t> Frame(int bits, std::uint8_t level) {
    const int row = (bits / 8 * kWidth + 3) & ~3;
    return std::vector<std::uint8_t>(static_cast<std::size_t>(row) * kHeight, level);
}

// Renders frame `index` of kFrames through the adapter; the adapter's result.
int Render(const Adapter& adapter, std::uint8_t* record, int index, int bits) {
    std::vector<std::uint8_t> a = Frame(bits, 40), b = Frame(bits, 200), out = Frame(bits, 0);
    VxBitmapHeader header{};
    header.size = sizeof header;
    header.width = kWidth;
    header.height = kHeight;
    header.planes = 1;
    header.bit_count = static_cast<std::uint16_t>(bits);
    VxRenderRecord render{};
    render.header = &header;
    render.destination = out.data();
    render.source_a = a.data();
    render.source_b = b.data();
    render.progress = static_cast<float>(index) / (kFrames - 1);
    render.settings = reinterpret_cast<FxPresetRecord*>(record);
    return adapter.apply(VX_MODE_RENDER, &render, VX_FIELD_NONE);
}

bool RenderFrames(const Adapter& adapter, std::uint8_t* record) {
    for (int i = 0; i < kFrames; ++i)
        if (Render(adapter, record, i, 24) != 1) {
            std::fprintf(stderr, "frame %d was not rendered\n", i);
            return false;
        }
    return true;
}

// A registry of this process's own that names the installation folder; removed at exit,
// after the exit handlers that the adapter registers later.
class Registry {
public:
    explicit Registry(const std::string& dist) {
        char folder[] = "/tmp/zn-hostbridge-exit-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        std::ofstream hive(m_folder / "HKLM.reg");
        hive << "[SOFTWARE\\Zantrop\\Orvanta Transitions]\n"
             << "\"DestDir\"=sz:\"" << dist << "\"\n";
        setenv("ZANTROP_REGISTRY", m_folder.c_str(), 1);
    }
    ~Registry() {
        std::error_code error;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, error);
    }
    bool Ok() const { return !m_folder.empty(); }

private:
    std::filesystem::path m_folder;
};

// One editor session; 0 when every render gave the expected result.
int RunMode(const std::string& mode) {
    const char* dist = std::getenv("ZN_DIST_DIR");
    if (!dist) {
        std::fprintf(stderr, "ZN_DIST_DIR is not set; run the test through ctest\n");
        return 2;
    }
    static Registry registry(dist);
    if (!registry.Ok())
        return 2;
    // Named kernel objects of its own: other tests run beside it.
    setenv("ZANTROP_OBJECT_SUFFIX", ("-exit-" + std::to_string(getpid())).c_str(), 1);
    setenv("ZANTROP_HEADLESS", "1", 1);
    const std::filesystem::path dest = dist;
    void* library = dlopen((dest / "hostbridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    Adapter adapter;
    adapter.get_default = reinterpret_cast<VxGetDefaultFunc>(dlsym(library, "vxDLLGetDefault"));
    adapter.apply = reinterpret_cast<VxApplyEffectFunc>(dlsym(library, "vxDLLApplyEffect"));
    if (!adapter.get_default || !adapter.apply) {
        std::fprintf(stderr, "hostbridge.so lacks an entry point\n");
        return 2;
    }
    std::vector<std::uint8_t> record(VX_SETTINGS_SIZE, 0);
    const std::uint32_t capacity = VX_SETTINGS_SIZE;
    std::memcpy(record.data(), &capacity, sizeof capacity);
    if (adapter.get_default(reinterpret_cast<FxPresetRecord*>(record.data())) != 1) {
        std::fprintf(stderr, "no default record\n");
        return 3;
    }

    bool ok = true;
    if (mode == "main") {
        ok = RenderFrames(adapter, record.data());
    } else if (mode == "workers") {
        // One after the other: the second renders on the stage that a thread which has
        // ended set up.
        for (int worker = 0; worker < 2 && ok; ++worker)
            std::thread([&] { ok = RenderFrames(adapter, record.data()); }).join();
    } else if (mode == "refused") {
        ok = Render(adapter, record.data(), 0, 16) == 0;
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (!ok) {
        std::fprintf(stderr, "%s: a render gave another result than expected\n", mode.c_str());
        return 3;
    }
    // The adapter stays loaded: the process ends with it.
    return 0;
}

// Runs the mode in `runs` processes of this program, one after the other.
int RunRepeatedly(const std::string& mode, int runs) {
    int failed = 0;
    for (int run = 1; run <= runs; ++run) {
        char self[] = "/proc/self/exe";
        std::string mode_arg = mode;
        char* argv[] = {self, mode_arg.data(), nullptr};
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, self, nullptr, nullptr, argv, environ) != 0 || waitpid(child, &status, 0) != child) {
            std::printf("%s run %d: not started\n", mode.c_str(), run);
            ++failed;
            continue;
        }
        if (WIFEXITED(status))
            std::printf("%s run %d: exit status %d\n", mode.c_str(), run, WEXITSTATUS(status));
        else
            std::printf("%s run %d: ended by signal %d\n", mode.c_str(), run, WTERMSIG(status));
        std::fflush(stdout);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    std::printf("%s: %d of %d runs ended with status 0\n", mode.c_str(), runs - failed, runs);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s main|workers|refused [RUNS]\n", argv[0]);
        return 2;
    }
    if (argc == 3)
        return RunRepeatedly(argv[1], std::max(1, std::atoi(argv[2])));
    return RunMode(argv[1]);
}
