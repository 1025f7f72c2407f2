// The plug-in trans30: 3D Object Wipe.

#include "effects/3dObjectWipe/CFx3dObjectWipe.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported entry point: passes each operation and its argument to the generic dispatcher for
// CFx3dObjectWipe, with the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFx3dObjectWipe>(op, arg, &CFxConfigDialogs::Standard());
}
