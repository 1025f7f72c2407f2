/*
 * Helpers for tests of the built library. They give the paths of the library and of the stub
 * installation, and a dlopen handle closed on destruction. They write or remove the product's
 * DestDir value, and run work in a forked child or an external tool. WaitChild's encoding is
 * shared by RunInChild and RunTool: the exit code, 128 plus the signal, or 255.
 */
#include "common/tests/CommonTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "fxcore/FxCommonClient.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::common::testing {

std::filesystem::path OrvantaPath() { return zn::testing::DistDir() / "Orvanta.so"; }

std::filesystem::path StubInstall() { return zn::testing::BinaryDir() / COMMON_STUB_INSTALL; }

// RTLD_NOW resolves every symbol at load, so an unresolved import fails here rather than at a
// later call. RTLD_LOCAL keeps the library's symbols out of global lookup.
CommonLibrary::CommonLibrary() { m_handle = dlopen(OrvantaPath().c_str(), RTLD_NOW | RTLD_LOCAL); }

CommonLibrary::~CommonLibrary() {
    if (m_handle)
        dlclose(m_handle);
}

void SetDestDir(const std::filesystem::path& folder) {
    if (folder.empty()) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kFxProductKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValue(key, "DestDir");
            RegCloseKey(key);
        }
        return;
    }
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", folder.string());
}

int WaitChild(int pid) {
    int status = 0;
    // Retries as long as waitpid fails, for instance when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 255;
}

int RunInChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        // 99 is the status when body throws, and 254 when fork fails.
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
        }
        // _exit skips the atexit handlers and static destructors copied from the test process.
        _exit(rc);
    }
    return pid < 0 ? 254 : WaitChild(pid);
}

bool RunTool(const std::string& program, const std::vector<std::string>& args) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        // Empty PATH entries are skipped rather than meaning the current folder. The first
        // executable match decides the result, and later folders are not tried.
        if (folder.empty() || access(candidate.c_str(), X_OK) != 0)
            continue;
        auto pid = zn::kernel::SpawnProcess(candidate, args);
        return pid && WaitChild(pid.Value()) == 0;
    }
    return false;
}

}  // namespace zn::common::testing
