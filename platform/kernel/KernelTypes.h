#pragma once

// Types of the kernel interface beyond the basic ones of WinTypes.h.

#include <cstddef>

#include "platform/base/WinTypes.h"

using SIZE_T = std::size_t;

// Accepted and ignored: access to named objects follows the user.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
