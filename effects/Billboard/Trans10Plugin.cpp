// The plug-in trans10: Billboard.

#include "effects/Billboard/CFxBillboard.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// Exported with C linkage and default visibility so the host can find it by name. Each op goes to
// the generic dispatcher for CFxBillboard.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxBillboard>(op, arg, &CFxConfigDialogs::Standard());
}
