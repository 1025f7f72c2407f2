// The plug-in trans01: Mosaic.

#include "effects/Mosaic/CFxMosaic.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Hands each host operation and argument to the generic dispatcher for CFxMosaic, with the
// standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxMosaic>(op, arg, &CFxConfigDialogs::Standard());
}
