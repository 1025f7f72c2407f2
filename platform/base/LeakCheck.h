#pragma once

// Sanitizer builds look for leaks when a program calls this at the end of its work, while
// the threads it leaves behind (display, sound, GL driver workers) still sit idle: at exit,
// library destructors wind them down while the checker stops and walks them, and the
// checker's tracer can fault on a thread that is halfway gone. Other builds do nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zn::base {

inline void CheckLeaksNow() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

}  // namespace zn::base
