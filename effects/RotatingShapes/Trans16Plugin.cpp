// The plug-in trans16: Rotating Shapes.

#include "effects/RotatingShapes/CFxRotatingShapes.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The exported entry point passes every operation and its argument to the universal handler for
// CFxRotatingShapes with the standard dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxRotatingShapes>(op, arg, &CFxConfigDialogs::Standard());
}
