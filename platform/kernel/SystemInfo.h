#pragma once

// Clocks, the processor and the user's language.

#include <cstdint>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelTypes.h"

struct SYSTEM_INFO {
    union {
        DWORD dwOemId;
        struct {
            WORD wProcessorArchitecture;
            WORD wReserved;
        } s;
    } u;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

inline constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};

extern "C" {
ZN_PLATFORM_API_BEGIN

// Milliseconds of a monotonic clock; wraps after 49.7 days like Windows'.
DWORD GetTickCount();
// Nanoseconds of the monotonic clock; the frequency is 1,000,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// dwNumberOfProcessors = the processors this process may run on.
void GetSystemInfo(LPSYSTEM_INFO info);
// Answers the NT platform (version 6.1) so that callers take the multi-processor paths.
BOOL GetVersionEx(OSVERSIONINFO* info);
// The user's language id from the locale settings (LC_ALL, LC_MESSAGES, LANG): 2052 for
// Chinese, 2057 British and 1033 other English, 1031 German, 1036 French; 1033 for "C",
// "POSIX" and every other language.
WORD GetUserDefaultLangID();

ZN_PLATFORM_API_END
}

namespace zn::kernel {

// The processor's time-stamp counter (rdtsc).
ZN_PLATFORM_API std::uint64_t ReadTimeStampCounter();
// CPUID of leaf and subleaf: regs = EAX, EBX, ECX, EDX. Every x86-64 processor has CPUID.
ZN_PLATFORM_API void Cpuid(std::uint32_t leaf, std::uint32_t subleaf, std::uint32_t regs[4]);
// The processors this process may run on (at least 1).
ZN_PLATFORM_API unsigned ProcessorCount();

}  // namespace zn::kernel
