#pragma once

// Runs a piece of a test in a child process whose file system calls are made to fail, so
// that the failure paths of atomic rewrites can be seen without special privileges.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace files_test {

enum class FileFault {
    kRename,  // every rename fails with EACCES
    kWrite,   // no file may grow past 16 bytes (writes fail with EFBIG)
};

inline bool InstallFault(FileFault fault) {
    if (fault == FileFault::kWrite) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs body (returning an exit code) in a child under the fault; the child's exit code,
// or -1 when it did not exit normally. 99: the fault could not be installed.
template <typename Body>
int RunUnderFault(FileFault fault, Body body) {
    pid_t child = fork();
    if (child == 0) {
        int code = InstallFault(fault) ? body() : 99;
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace files_test
