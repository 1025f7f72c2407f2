// The plug-in trans18: Rolling Cube.

#include "effects/RollingCube/CFxRollingCube.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported entry point; it hands every op and argument to the generic dispatcher for
// CFxRollingCube with the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxRollingCube>(op, arg, &CFxConfigDialogs::Standard());
}
