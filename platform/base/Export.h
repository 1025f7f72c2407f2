#pragma once

// zplatform.so is built with hidden visibility: only what its headers mark here is its
// interface. Single declarations take ZN_PLATFORM_API; blocks of them sit between
// ZN_PLATFORM_API_BEGIN and ZN_PLATFORM_API_END. Elsewhere the marks only declare.

#define ZN_PLATFORM_API __attribute__((visibility("default")))
#define ZN_PLATFORM_API_BEGIN _Pragma("GCC visibility push(default)")
#define ZN_PLATFORM_API_END _Pragma("GCC visibility pop")
