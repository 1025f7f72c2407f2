// The plug-in trans04: Paper Fly.

#include "effects/PaperFly/CFxPaperFly.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Forwards every operation and argument to FxUniversalFor for CFxPaperFly, with the standard
// configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxPaperFly>(op, arg, &CFxConfigDialogs::Standard());
}
