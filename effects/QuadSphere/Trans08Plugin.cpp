// The plug-in trans08: Quad Sphere.

#include "effects/QuadSphere/CFxQuadSphere.h"
#include "fxcore/FxUniversal.h"
#include "ui/CFxConfigDialogs.h"

// The exported entry a host calls. Each op and its argument go to the generic dispatcher for
// CFxQuadSphere, with the standard configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxQuadSphere>(op, arg, &CFxConfigDialogs::Standard());
}
