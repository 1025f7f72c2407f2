// The plug-in trans07: Ball Bounce.

#include "effects/BallBounce/CFxBallBounce.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported C entry: passes each op and argument to FxUniversalFor for CFxBallBounce with the
// standard dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxBallBounce>(op, arg, &CFxConfigDialogs::Standard());
}
