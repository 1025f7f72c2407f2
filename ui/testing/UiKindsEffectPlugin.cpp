// The configuration framework's test effect with a page of every control kind and the
// Background page.

#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"
#include "ui/testing/UiKindsDriver.h"

extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<UiKindsDriver>(op, arg, &CFxConfigDialogs::Standard());
}
