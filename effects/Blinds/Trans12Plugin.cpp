// The plug-in trans12: Blinds.

#include "effects/Blinds/CFxBlinds.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported for the host by name. Each op and its argument go to the generic dispatcher for
// CFxBlinds.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxBlinds>(op, arg, &CFxConfigDialogs::Standard());
}
