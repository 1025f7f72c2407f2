// The plug-in trans19: Twist.

#include "effects/Twist/CFxTwist.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Every host operation goes to the shared dispatcher for CFxTwist, with the standard configuration
// dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxTwist>(op, arg, &CFxConfigDialogs::Standard());
}
