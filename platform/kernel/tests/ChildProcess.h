#pragma once

// Real processes for cross-process tests: a forked child runs a function and ends with
// _exit (never returning into the test framework), and a pipe carries one-byte signals.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace zn::kernel::testing {

// Runs body in a child process; its result is the exit status.
inline pid_t RunChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    return pid;
}

// The exit status of a child, or -1 when it did not exit normally.
inline int WaitChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void KillChild(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

class Pipe {
public:
    Pipe() {
        if (pipe(m_fds) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~Pipe() {
        close(m_fds[0]);
        close(m_fds[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void Signal(char c = 'x') { (void)!write(m_fds[1], &c, 1); }
    // The next byte, or 0 when the writing end is gone.
    char Await() {
        char c = 0;
        return read(m_fds[0], &c, 1) == 1 ? c : 0;
    }

private:
    int m_fds[2];
};

}  // namespace zn::kernel::testing
