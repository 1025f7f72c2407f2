#include "effects/alpha/FxAlphaAnimatedPages.h"

#include <cstddef>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaPages.h"
#include "effects/shared/FxFieldOffset.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using Params = FxAlphaAnimatedParams;

enum : UINT {
    kOptionsTemplate = 100,
    kAnimationTemplate = 101,
    kRotationTemplate = 102,
    kOptionsTitle = 1,
    kAnimationTitle = 2,
};
constexpr WORD kFlipIcon = 112;

}  // namespace

void FxAlphaAnimatedPages(CFxMainDialog* dialog, FxSettingsView* view) {
    auto* options = new CFxPage(kOptionsTemplate, kOptionsTitle, view);
    dialog->AddPage(options);
    options->AddControl(new CFxHiddenValue("AlphaID", dialog, ZN_OFFSET(Params, alpha_id), 4));
    options->AddControl(new CFxHiddenValue("KeepAspectRatio", dialog, ZN_OFFSET(Params, keep_aspect), 4));
    FxAlphaAddSharpness(options, dialog, ZN_OFFSET(Params, sharp), ZN_OFFSET(Params, acceleration));
    FxAlphaAddEdgeColour(options, dialog, ZN_OFFSET(Params, edge_color), ZN_OFFSET(Params, use_edge_color));

    FxAlphaAnimationPage(dialog, view, ZN_OFFSET(Params, motion),
                         {kAnimationTemplate, kAnimationTitle, kRotationTemplate, kFlipIcon});
}
