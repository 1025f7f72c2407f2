/*
 * Describes and builds the still alpha wipe from one table of setting rows, which gives the
 * defaults, the dialog controls and the checked copy of the parameters. InitParams fills a fresh
 * block from the table, and DeclareParams lays its rows out over an options page and a direction
 * page. BuildScene turns the copy into a library matte, turned by a constant angle and marked
 * static, so the layer draws it once per preparation.
 */
#include "effects/alpha/CFxAlphaWipes.h"

#include <cstddef>
#include <cstring>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/FxAlphaMatteBuild.h"
#include "effects/alpha/FxAlphaPages.h"
#include "effects/alpha/FxAlphaRows.h"
#include "effects/alpha/FxAlphaWipesParams.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "scene/CFxConstValues.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using ParamsCFxAlphaWipes = FxAlphaWipesParams;

// Each row binds a setting to its field's offset; a field without a row here is not defaulted,
// shown or checked.
constexpr auto kRowsCFxAlphaWipes = FxJoinRows(
    FxAlphaLibraryRows(offsetof(ParamsCFxAlphaWipes, alpha_id), offsetof(ParamsCFxAlphaWipes, keep_aspect)),
    FxAlphaSharpnessRows(offsetof(ParamsCFxAlphaWipes, sharp), offsetof(ParamsCFxAlphaWipes, acceleration)),
    FxAlphaStillRows("Rotation", offsetof(ParamsCFxAlphaWipes, rotation), offsetof(ParamsCFxAlphaWipes, flip_h), offsetof(ParamsCFxAlphaWipes, flip_v),
                     IDC_ALPHA_WIPES_ANGLE, IDC_ALPHA_WIPES_ANGLE_EDIT, IDC_ALPHA_WIPES_FLIP_H, IDC_ALPHA_WIPES_FLIP_V,
                     IDI_ALPHA_WIPES_FLIP_H),
    FxAlphaEdgeRows(offsetof(ParamsCFxAlphaWipes, edge_color), offsetof(ParamsCFxAlphaWipes, use_edge_color)));

}  // namespace

FxSettingRows CFxAlphaWipes::Rows() { return kRowsCFxAlphaWipes; }

int CFxAlphaWipes::GetInfo(FxEffectInfo* info) {
    FxFillEffectInfo(info, m_literals.internal_name, 2, 1, kFxAlphaLibraryInfoFlags);
    return 1;
}

std::uint32_t CFxAlphaWipes::GetParamSize() { return sizeof(FxAlphaWipesParams); }

void CFxAlphaWipes::InitParams(FxEffectParams* params, std::uint32_t* settings_flags) {
    auto* p = reinterpret_cast<FxAlphaWipesParams*>(params);
    // Zeroing first leaves every byte that no row covers at 0 before the defaults are written.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxAlphaWipesUsed;
    FxWriteSettingDefaults(kRowsCFxAlphaWipes, p, sizeof(*p));
    if (settings_flags)
        *settings_flags |= FX_SETTINGS_ANTIALIAS;
}

int CFxAlphaWipes::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog only asks for the page count, which must match the two pages added below.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_ALPHA_OPTIONS, IDS_ALPHA_OPTIONS_TITLE, view);
    dialog->AddPage(options);
    FxAddRowControls(options, dialog, kRowsCFxAlphaWipes, {"AlphaID"});
    FxAlphaAddSharpness(options, dialog, kRowsCFxAlphaWipes);
    FxAddRowControls(options, dialog, kRowsCFxAlphaWipes, {"KeepAspectRatio"});
    FxAlphaAddEdgeColour(options, dialog, kRowsCFxAlphaWipes);

    auto* direction = new CFxPage(IDD_ALPHA_WIPES_DIRECTION, IDS_ALPHA_WIPES_DIRECTION_TITLE, view);
    dialog->AddPage(direction);
    FxAlphaAddStill(direction, dialog, kRowsCFxAlphaWipes, "Rotation", IDC_ALPHA_WIPES_PREVIEW);
    return kPageCount;
}

int CFxAlphaWipes::BuildScene(const FxVideoFormat*, const FxEffectParams* params) {
    // A checked copy: nothing of the host's block is changed.
    const auto p = FxGuardedCopy<FxAlphaWipesParams>(params, kRowsCFxAlphaWipes);
    FxAlphaLibraryMatte m{p.alpha_id, p.sharp, p.acceleration, p.keep_aspect, p.flip_h, p.flip_v, {}, p.use_edge_color};
    std::memcpy(m.edge_color, p.edge_color, sizeof m.edge_color);
    // A null matte means building failed, so the scene reports 0.
    CFxMatteLayer* matte = FxAlphaBuildLibraryMatte(this, m, m_literals.library, IDB_ALPHA_WIPES_FALLBACK);
    if (!matte)
        return 0;
    // Together with SetStatic, this constant angle makes the picture layer size its picture to the
    // box of the view turned by it, and draw once per preparation.
    matte->SetRotation(new CFxConstFloat(p.rotation));
    matte->SetStatic(true);
    return 1;
}
