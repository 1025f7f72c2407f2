/*
 * Adds the animated mattes' two dialog pages in order: an options page with the matte item,
 * aspect, sharpness and edge-colour controls, then the shared animation page with its rotation,
 * shake and static tabs.
 */
#include "effects/alpha/FxAlphaAnimatedPages.h"

#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/FxAlphaPages.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

void FxAlphaAnimatedPages(CFxMainDialog* dialog, FxSettingsView* view, FxSettingRows rows) {
    auto* options = new CFxPage(IDD_ALPHA_OPTIONS, IDS_ALPHA_OPTIONS_TITLE, view);
    dialog->AddPage(options);
    FxAddRowControls(options, dialog, rows, {"AlphaID", "KeepAspectRatio"});
    FxAlphaAddSharpness(options, dialog, rows);
    FxAlphaAddEdgeColour(options, dialog, rows);

    FxAlphaAnimationPage(dialog, view, rows,
                         {IDD_ALPHA_ANIMATION, IDS_ALPHA_ANIMATION_TITLE, IDD_ALPHA_ANIMATED_ROTATION_TAB});
}
