#pragma once

// Starting programs. There is no shell: the program gets exactly the arguments given.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Export.h"
#include "platform/base/Result.h"

namespace zn::kernel {

// Starts program (an absolute path) with argv = { program, args... } and this process's
// environment. Returns the child's pid; the caller reaps it (waitpid) when it needs to.
ZN_PLATFORM_API Result<pid_t> SpawnProcess(const std::filesystem::path& program,
                                           const std::vector<std::string>& args);

// A regular file (or a link to one) that this process may run.
ZN_PLATFORM_API bool IsRunnableProgram(const std::filesystem::path& program);

}  // namespace zn::kernel
