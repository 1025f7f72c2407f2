#include "effects/alpha/FxAlphaAnimatedPages.h"

#include <cstddef>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/FxAlphaPages.h"
#include "effects/shared/FxFieldOffset.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using Params = FxAlphaAnimatedParams;

}  // namespace

void FxAlphaAnimatedPages(CFxMainDialog* dialog, FxSettingsView* view) {
    auto* options = new CFxPage(IDD_ALPHA_OPTIONS, IDS_ALPHA_OPTIONS_TITLE, view);
    dialog->AddPage(options);
    options->AddControl(new CFxHiddenValue("AlphaID", dialog, ZN_OFFSET(Params, alpha_id), 4));
    options->AddControl(new CFxHiddenValue("KeepAspectRatio", dialog, ZN_OFFSET(Params, keep_aspect), 4));
    FxAlphaAddSharpness(options, dialog, ZN_OFFSET(Params, sharp), ZN_OFFSET(Params, acceleration));
    FxAlphaAddEdgeColour(options, dialog, ZN_OFFSET(Params, edge_color), ZN_OFFSET(Params, use_edge_color));

    FxAlphaAnimationPage(dialog, view, ZN_OFFSET(Params, motion),
                         {IDD_ALPHA_ANIMATION, IDS_ALPHA_ANIMATION_TITLE, IDD_ALPHA_ANIMATED_ROTATION_TAB,
                          IDI_ALPHA_ANIMATED_FLIP_H});
}
