// The configuration framework's test effect plug-in.

#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"
#include "ui/testing/UiTestSceneDriver.h"

// Exported entry point; every op goes to FxUniversalFor with UiTestSceneDriver and the standard
// dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<UiTestSceneDriver>(op, arg, &CFxConfigDialogs::Standard());
}
