// The plug-in trans15: Split.

#include "effects/layers/CFxSplit.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The module's only export: it passes each operation and argument to the generic dispatcher for
// CFxSplit, with the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxSplit>(op, arg, &CFxConfigDialogs::Standard());
}
