/*
 * Adds the four shared group pages to the dialog. Each page receives the dialog, a title ID from
 * the common library, the settings view, its sub-record offset from the offsets argument and its
 * own flag set.
 */
#include "effects/twist/FxTwistPages.h"

#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxTiltPage.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxMainDialog.h"

namespace {

// Tab titles of the common library.
constexpr UINT kBackgroundTitle = 320, kLightTitle = 321, kShadowTitle = 322, kTiltTitle = 323;

}  // namespace

// The order of the AddPage calls sets the tab order, so moving a call reorders the tabs. The
// Background page passes no flags.
void FxAddTwistGroupPages(CFxMainDialog* dialog, FxSettingsView* view, const FxTwistGroupOffsets& at) {
    dialog->AddPage(
        new CFxLightPage(dialog, kLightTitle, view, at.light, FX_LIGHT_PAGE_SPECULAR | FX_LIGHT_PAGE_POS_ALWAYS));
    dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, at.shadow, FX_SHADOW_PAGE_SIZE));
    dialog->AddPage(new CFxTiltPage(dialog, kTiltTitle, view, at.tilt,
                                    FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_PAUSE | FX_TILT_PAGE_NO_GAP));
    dialog->AddPage(new CFxBackgroundPage(dialog, kBackgroundTitle, view, at.background, 0));
}
