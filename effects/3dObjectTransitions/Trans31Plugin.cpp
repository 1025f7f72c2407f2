// The plug-in trans31: 3D Object Transitions.

#include "effects/3dObjectTransitions/CFx3dObjectTransitions.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported entry point: each host operation and its argument go to the generic dispatcher for
// CFx3dObjectTransitions, with the standard dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFx3dObjectTransitions>(op, arg, &CFxConfigDialogs::Standard());
}
