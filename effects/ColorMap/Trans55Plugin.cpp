// The plug-in trans55: Alpha Color Map.

#include "effects/alpha/CFxAlphaColorMap.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported C entry point: passes each operation and its argument to the generic dispatcher for
// CFxAlphaColorMap, with the standard dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxAlphaColorMap>(op, arg, &CFxConfigDialogs::Standard());
}
