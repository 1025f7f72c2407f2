// The plug-in trans11: Blend.

#include "effects/layers/CFxBlend.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported for the host by name. Each op and its argument go to the generic dispatcher for
// CFxBlend.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxBlend>(op, arg, &CFxConfigDialogs::Standard());
}
