// The plug-in trans13: Confetti.

#include "effects/Confetti/CFxConfetti.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The exported entry point passes every op and argument to FxUniversalFor for CFxConfetti with the
// standard dialogs, and returns its result unchanged.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxConfetti>(op, arg, &CFxConfigDialogs::Standard());
}
