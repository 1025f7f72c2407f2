#include "platform/kernel/ProcessStamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

ProcessStamp SelfStamp() {
    static std::atomic<std::int32_t> cached_pid{0};
    static std::atomic<std::uint64_t> cached_start{0};
    pid_t pid = getpid();
    if (cached_pid.load(std::memory_order_acquire) != pid) {
        StatFields fields;
        ReadStat(pid, fields);
        cached_start.store(fields.start_time, std::memory_order_relaxed);
        cached_pid.store(pid, std::memory_order_release);
    }
    ProcessStamp stamp;
    stamp.pid = pid;
    stamp.start_time = cached_start.load(std::memory_order_relaxed);
    return stamp;
}

bool IsAlive(const ProcessStamp& stamp) {
    if (stamp.pid <= 0)
        return false;
    StatFields fields;
    if (!ReadStat(stamp.pid, fields))
        return false;
    if (fields.state == 'Z' || fields.state == 'X' || fields.state == 'x')
        return false;
    return fields.start_time == stamp.start_time;
}

}  // namespace zn::kernel
