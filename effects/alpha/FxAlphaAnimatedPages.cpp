#include "effects/alpha/FxAlphaAnimatedPages.h"

#include <cstddef>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaPages.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

#define ZN_OFFSET(field) static_cast<std::uint32_t>(offsetof(FxAlphaAnimatedParams, field))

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
    options->AddControl(new CFxHiddenValue("AlphaID", dialog, ZN_OFFSET(alpha_id), 4));
    options->AddControl(new CFxHiddenValue("KeepAspectRatio", dialog, ZN_OFFSET(keep_aspect), 4));
    FxAlphaAddSharpness(options, dialog, ZN_OFFSET(sharp), ZN_OFFSET(acceleration));
    FxAlphaAddEdgeColour(options, dialog, ZN_OFFSET(edge_color), ZN_OFFSET(use_edge_color));

    FxAlphaAnimationPage(dialog, view, ZN_OFFSET(motion),
                         {kAnimationTemplate, kAnimationTitle, kRotationTemplate, kFlipIcon});
}
