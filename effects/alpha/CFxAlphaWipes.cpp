#include "effects/alpha/CFxAlphaWipes.h"

#include <cstddef>
#include <cstring>
#include <numbers>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/FxAlphaMatteBuild.h"
#include "effects/alpha/FxAlphaPages.h"
#include "effects/alpha/FxAlphaWipesParams.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "scene/CFxConstValues.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using Params = FxAlphaWipesParams;

}  // namespace

int CFxAlphaWipes::GetInfo(FxEffectInfo* info) {
    FxFillEffectInfo(info, m_literals.internal_name, 2, 1, kFxAlphaLibraryInfoFlags);
    return 1;
}

std::uint32_t CFxAlphaWipes::GetParamSize() { return sizeof(FxAlphaWipesParams); }

void CFxAlphaWipes::InitParams(FxEffectParams* params, std::uint32_t* settings_flags) {
    auto* p = reinterpret_cast<FxAlphaWipesParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxAlphaWipesUsed;
    FxAlphaLibraryDefaults(&p->alpha_id, &p->keep_aspect, p->edge_color);
    if (settings_flags)
        *settings_flags |= FX_SETTINGS_ANTIALIAS;
}

int CFxAlphaWipes::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_ALPHA_OPTIONS, IDS_ALPHA_OPTIONS_TITLE, view);
    dialog->AddPage(options);
    options->AddControl(new CFxHiddenValue("AlphaID", dialog, ZN_OFFSET(Params, alpha_id), 4));
    FxAlphaAddSharpness(options, dialog, ZN_OFFSET(Params, sharp), ZN_OFFSET(Params, acceleration));
    options->AddControl(new CFxHiddenValue("KeepAspectRatio", dialog, ZN_OFFSET(Params, keep_aspect), 4));
    FxAlphaAddEdgeColour(options, dialog, ZN_OFFSET(Params, edge_color), ZN_OFFSET(Params, use_edge_color));

    auto* direction = new CFxPage(IDD_ALPHA_WIPES_DIRECTION, IDS_ALPHA_WIPES_DIRECTION_TITLE, view);
    dialog->AddPage(direction);
    FxAlphaAddStill(direction, dialog, {"Rotation", IDC_ALPHA_WIPES_ANGLE, IDC_ALPHA_WIPES_ANGLE_EDIT, IDC_ALPHA_WIPES_FLIP_H,
                     IDC_ALPHA_WIPES_FLIP_V, IDC_ALPHA_WIPES_PREVIEW, IDI_ALPHA_WIPES_FLIP_H},
                    ZN_OFFSET(Params, rotation), ZN_OFFSET(Params, flip_h), ZN_OFFSET(Params, flip_v));
    return kPageCount;
}

int CFxAlphaWipes::BuildScene(const FxVideoFormat*, const FxEffectParams* params) {
    // A copy: nothing of the host's block is changed.
    FxAlphaWipesParams p;
    std::memcpy(&p, params, kFxAlphaWipesUsed);
    FxAlphaLibraryMatte m{p.alpha_id, p.sharp, p.acceleration, p.keep_aspect, p.flip_h, p.flip_v, {}, p.use_edge_color};
    std::memcpy(m.edge_color, p.edge_color, sizeof m.edge_color);
    CFxMatteLayer* matte = FxAlphaBuildLibraryMatte(this, m, m_literals.library, IDB_ALPHA_WIPES_FALLBACK);
    if (!matte)
        return 0;
    const float turn = 2.0f * std::numbers::pi_v<float>;
    matte->SetRotation(new CFxConstFloat(FxAlphaClamp(p.rotation, -turn, turn, 0.0f)));
    matte->SetStatic(true);
    return 1;
}
