// The plug-in trans52: Alpha Vapor Dissolve.

#include "effects/alpha/CFxAlphaAnimated.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

namespace {

// Internal name and matte library path that the shared animated-alpha driver uses for this
// plug-in.
constexpr FxAlphaLiterals kLiterals{"VaporDissolve", ".\\Artwork\\Objects\\VaporDissolve.KWO"};

}  // namespace

// Exported entry: each host op and its argument go to the dispatcher built for CFxAlphaAnimated
// with these literals.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<FxAlphaDriverFor<CFxAlphaAnimated, kLiterals>>(op, arg, &CFxConfigDialogs::Standard());
}
