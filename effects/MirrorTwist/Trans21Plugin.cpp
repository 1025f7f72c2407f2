// The plug-in trans21: Mirror Twist.

#include "effects/MirrorTwist/CFxMirrorTwist.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported host entry point that passes each op and argument to the generic dispatcher for
// CFxMirrorTwist, using the standard dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxMirrorTwist>(op, arg, &CFxConfigDialogs::Standard());
}
