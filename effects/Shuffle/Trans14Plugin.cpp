// The plug-in trans14: Shuffle.

#include "effects/Shuffle/CFxShuffle.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The module's only export: it passes each operation and argument to the generic dispatcher for
// CFxShuffle, with the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxShuffle>(op, arg, &CFxConfigDialogs::Standard());
}
