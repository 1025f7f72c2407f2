// The plug-in trans02: Page Peel.

#include "effects/PagePeel/CFxPagePeel.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exports the host's entry point, dispatching every op to the shared handler instantiated for
// CFxPagePeel.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxPagePeel>(op, arg, &CFxConfigDialogs::Standard());
}
