// The plug-in trans22: Blocks.

#include "effects/Blocks/CFxBlocks.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported entry of trans22: passes each op and argument to the shared dispatcher for CFxBlocks,
// with the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxBlocks>(op, arg, &CFxConfigDialogs::Standard());
}
