#include "platform/kernel/ProcessStamp.h"

#include <fcntl.h>
#include <signal.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zn::kernel {

namespace {

struct StatFields {
    char state = 0;
    std::uint64_t start_time = 0;
};

// Field 3 (state) and field 22 (starttime) of /proc/<pid>/stat. The command name in
// field 2 may hold spaces and parentheses, so fields are counted from the last ')'.
bool ReadStat(pid_t pid, StatFields& fields) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[1024];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return false;
    text[n] = '\0';
    const char* p = std::strrchr(text, ')');
    if (!p || p[1] != ' ')
        return false;
    p += 2;
    fields.state = *p;
    // After ") " comes field 3; skip to field 22.
    for (int field = 3; field < 22; ++field) {
        p = std::strchr(p, ' ');
        if (!p)
            return false;
        ++p;
    }
    char* end = nullptr;
    fields.start_time = std::strtoull(p, &end, 10);
    return end != p;
}

}  // namespace

namespace {

// The calling process's stamp, read once and again in a forked child (getpid is a system
// call, and the stamp is taken on every semaphore wait).
std::atomic<bool> g_self_valid{false};
ProcessStamp g_self;
std::mutex g_self_mutex;

void ForgetSelf() { g_self_valid.store(false, std::memory_order_release); }

}  // namespace

ProcessStamp SelfStamp() {
    if (g_self_valid.load(std::memory_order_acquire))
        return g_self;
    std::lock_guard lock(g_self_mutex);
    if (!g_self_valid.load(std::memory_order_acquire)) {
        static bool registered = (pthread_atfork(nullptr, nullptr, &ForgetSelf), true);
        (void)registered;
        ProcessStamp stamp;
        stamp.pid = getpid();
        StatFields fields;
        ReadStat(stamp.pid, fields);
        stamp.start_time = fields.start_time;
        g_self = stamp;
        g_self_valid.store(true, std::memory_order_release);
    }
    return g_self;
}

bool IsAlive(const ProcessStamp& stamp) {
    if (stamp.pid <= 0)
        return false;
    StatFields fields;
    if (!ReadStat(stamp.pid, fields)) {
        // Without /proc (our own entry unreadable too) only the pid can be checked.
        StatFields self;
        if (!ReadStat(getpid(), self))
            return kill(stamp.pid, 0) == 0 || errno == EPERM;
        return false;
    }
    if (fields.state == 'Z' || fields.state == 'X' || fields.state == 'x')
        return false;
    return fields.start_time == stamp.start_time;
}

}  // namespace zn::kernel
