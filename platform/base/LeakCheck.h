#pragma once

#include "platform/base/Export.h"

// Sanitizer builds look for leaks when a program calls this at the end of its work, while
// the threads it leaves behind (display, sound, GL driver workers) still sit idle: at exit,
// library destructors wind them down while the checker stops and walks them, and the
// checker's tracer can fault on a thread that is halfway gone. Other builds do nothing.
//
// The platform library decides, as it is built with the sanitizers or without: code built
// without them (the test programs' own code) runs the check all the same in a program that
// links their runtime.

namespace zn::base {

ZN_PLATFORM_API void CheckLeaksNow();

}  // namespace zn::base
