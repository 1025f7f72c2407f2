// The plug-in trans05: Pane Peel.

#include "effects/PanePeel/CFxPanePeel.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Every host call is forwarded with its argument to the shared dispatcher, typed on CFxPanePeel.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxPanePeel>(op, arg, &CFxConfigDialogs::Standard());
}
