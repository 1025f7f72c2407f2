#include "platform/base/LeakCheck.h"

// gcc names the address sanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define ZN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZN_LEAK_CHECKER 1
#endif
#endif

#if defined(ZN_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace zn::base {

void CheckLeaksNow() {
#if defined(ZN_LEAK_CHECKER)
    __lsan_do_leak_check();
#endif
}

}  // namespace zn::base
