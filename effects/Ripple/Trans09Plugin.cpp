// The plug-in trans09: Ripple.

#include "effects/Ripple/CFxRipple.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The exported entry point passes each op and argument to the shared dispatcher for CFxRipple,
// together with the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxRipple>(op, arg, &CFxConfigDialogs::Standard());
}
