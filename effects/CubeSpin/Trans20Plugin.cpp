// The plug-in trans20: Cube Spin.

#include "effects/CubeSpin/CFxCubeSpin.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The exported entry point hands every host operation to the Cube Spin driver, with the standard
// configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxCubeSpin>(op, arg, &CFxConfigDialogs::Standard());
}
