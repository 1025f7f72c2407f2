// The plug-in trans17: Criss Cross.

#include "effects/CrissCross/CFxCrissCross.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported entry: every op and argument goes to the Criss Cross dispatcher with the standard
// dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxCrissCross>(op, arg, &CFxConfigDialogs::Standard());
}
