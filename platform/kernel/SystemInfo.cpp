/*
 * Answers Windows-style clock, processor, version and language queries from Linux and x86 sources.
 * CLOCK_MONOTONIC serves both the tick count and the performance counter. sched_getaffinity and
 * sysconf give the processor count and page size, CPUID leaf 1 gives the level and revision, and
 * locale environment variables give the language id.
 */
#include "platform/kernel/SystemInfo.h"

#include <cpuid.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zn::kernel {

std::uint64_t ReadTimeStampCounter() { return __rdtsc(); }

void Cpuid(std::uint32_t leaf, std::uint32_t subleaf, std::uint32_t regs[4]) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, subleaf, a, b, c, d);
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
}

unsigned ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the CPUs this process may run on; failing that, the online
    // count is used, and failing that, 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace zn::kernel

namespace {

std::uint64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

}  // namespace

extern "C" {

// Nanoseconds are divided to milliseconds and then cut to 32 bits, so the value wraps every 2^32
// ms.
DWORD GetTickCount() { return static_cast<DWORD>(MonotonicNs() / 1000000u); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(MonotonicNs());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency)
        return FALSE;
    // Matches the nanosecond units of QueryPerformanceCounter, so count divided by frequency gives
    // seconds.
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
    // Zeroing first leaves every field not set below, such as wReserved, at 0.
    std::memset(info, 0, sizeof *info);
    long page = sysconf(_SC_PAGESIZE);
    info->u.s.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info->dwPageSize = static_cast<DWORD>(page);
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(page));
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFFull));
    info->dwNumberOfProcessors = zn::kernel::ProcessorCount();
    unsigned mask_bits = info->dwNumberOfProcessors < 64 ? info->dwNumberOfProcessors : 64;
    // One bit per processor from the low end: 4 processors give 0xF, while 64 or more give all
    // ones, because shifting by the full width is undefined.
    info->dwActiveProcessorMask = mask_bits == 64 ? ~DWORD_PTR{0} : ((DWORD_PTR{1} << mask_bits) - 1);
    info->dwProcessorType = 8664;  // PROCESSOR_AMD_X8664
    info->dwAllocationGranularity = static_cast<DWORD>(page);
    std::uint32_t regs[4];
    zn::kernel::Cpuid(1, 0, regs);
    // The level is bits 8 to 11 of EAX and the revision is its low 16 bits.
    info->wProcessorLevel = static_cast<WORD>((regs[0] >> 8) & 0xF);
    info->wProcessorRevision = static_cast<WORD>(regs[0] & 0xFFFF);
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
    if (!info)
        return FALSE;
    // The caller's declared size is saved before the memset and restored after it.
    DWORD size = info->dwOSVersionInfoSize;
    std::memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

WORD GetUserDefaultLangID() {
    struct LanguageOfLocale {
        std::string_view prefix;
        WORD id;
    };
    // Matching is by prefix in this order, so "en_GB" must come before "en": "en_GB.UTF-8" gives
    // 2057, and "en_US" gives 1033.
    static constexpr LanguageOfLocale kLanguages[] = {
        {"zh", 2052}, {"en_GB", 2057}, {"en", 1033}, {"de", 1031}, {"fr", 1036},
    };
    const char* locale = nullptr;
    // The first variable that is set and non-empty wins.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(name);
        if (locale && *locale)
            break;
    }
    const std::string_view text = locale ? locale : "";
    for (const LanguageOfLocale& entry : kLanguages)
        if (text.starts_with(entry.prefix))
            return entry.id;
    return 1033;
}

}  // extern "C"
