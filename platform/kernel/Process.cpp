/*
 * Starts programs by absolute path with posix_spawn, passing the program path as argv[0], then the
 * caller's arguments, and the current environment. A separate check tells whether a path names an
 * executable regular file.
 */
#include "platform/kernel/Process.h"

#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/WinError.h"

extern char** environ;

namespace zn::kernel {

Result<pid_t> SpawnProcess(const std::filesystem::path& program, const std::vector<std::string>& args) {
    if (!program.is_absolute())
        return Error{static_cast<unsigned>(ERROR_FILE_NOT_FOUND), "not an absolute program path: " + program.string()};
    std::string path = program.string();
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(path.data());
    // Copies the arguments so argv can hold non-const pointers without touching the caller's
    // strings.
    std::vector<std::string> copies(args);
    for (auto& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawn returns the error number; only ENOENT and EACCES get their own codes.
        unsigned code = rc == ENOENT ? ERROR_FILE_NOT_FOUND : rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER;
        return Error{code, "cannot start " + path + ": " + strerror(rc)};
    }
    return pid;
}

bool IsRunnableProgram(const std::filesystem::path& program) {
    struct stat info {};
    return !program.empty() && stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(program.c_str(), X_OK) == 0;
}

}  // namespace zn::kernel
