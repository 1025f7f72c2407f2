#pragma once

// Sanitizer builds look for leaks when a program calls this at the end of its work, while
// the threads it leaves behind (display, sound, GL driver workers) still sit idle: at exit,
// library destructors wind them down while the checker stops and walks them, and the
// checker's tracer can fault on a thread that is halfway gone. Other builds do nothing.

// gcc names the address sanitizer with a macro, clang with a feature test. Code compiled
// without it into a program that links its runtime is told so by the build
// (ZN_ADDRESS_SANITIZER).
#if !defined(ZN_ADDRESS_SANITIZER)
#if defined(__SANITIZE_ADDRESS__)
#define ZN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZN_ADDRESS_SANITIZER 1
#endif
#endif
#endif

#if defined(ZN_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace zn::base {

inline void CheckLeaksNow() {
#if defined(ZN_ADDRESS_SANITIZER)
    __lsan_do_leak_check();
#endif
}

}  // namespace zn::base
