// The plug-in trans06: Cylinder Roll.

#include "effects/CylinderRoll/CFxCylinderRoll.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported entry point: hands every op and its argument to the shared dispatcher for
// CFxCylinderRoll, using the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxCylinderRoll>(op, arg, &CFxConfigDialogs::Standard());
}
