// The plug-in trans03: Four Pages.

#include "effects/FourPages/CFxFourPages.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The exported C entry point hands every host operation and its argument to FxUniversalFor for
// CFxFourPages, with the standard config dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxFourPages>(op, arg, &CFxConfigDialogs::Standard());
}
