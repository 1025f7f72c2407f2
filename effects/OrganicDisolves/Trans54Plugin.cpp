// The plug-in trans54: Alpha Organic Dissolves.

#include "effects/alpha/CFxAlphaWipes.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

namespace {

// Exports the Alpha Organic Dissolves plug-in by handing its name and artwork file to the shared
// alpha-wipe driver behind the standard entry point and dialogs.
constexpr FxAlphaLiterals kLiterals{"OrganicDisolves", ".\\Artwork\\Objects\\OrganicDisolves.KWO"};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<FxAlphaDriverFor<CFxAlphaWipes, kLiterals>>(op, arg, &CFxConfigDialogs::Standard());
}
