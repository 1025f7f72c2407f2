/*
 * Host interface of the Ball Bounce driver: effect info, parameter size, defaults and two dialog
 * pages. Rows() is the one setting table behind the defaults in InitParams, the controls in
 * DeclareParams and the guarded copy in BuildScene.
 */
#include "effects/BallBounce/CFxBallBounce.h"

#include <cstring>

#include "effects/BallBounce/FxBallBounceIds.h"
#include "effects/BallBounce/FxBallBounceParams.h"
#include "effects/BallBounce/FxBallBounceRows.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {
using P = FxBallBounceParams;
}  // namespace

FxSettingRows CFxBallBounce::Rows() { return kFxBallBounceRows; }

int CFxBallBounce::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "BallBounce", 3, 1, FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxBallBounce::GetParamSize() { return sizeof(P); }

void CFxBallBounce::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxBallBounceUsed;
    // Defaults are written from the row table into the zeroed block, after the header is filled
    // in.
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxBallBounce::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog only asks how many pages there are.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS07_OPTIONS, IDS_TRANS07_OPTIONS_TITLE, view);
    // The labels choose which rows of the table get controls on the options page.
    FxAddRowControls(options, dialog, Rows(),
                     {"Specular", "Elasticity", "Number of Bounces", "pDepth", "Start Position"});
    dialog->AddPage(options);
    // The shadow page edits the shadow block in place, found by its offset in the parameters.
    dialog->AddPage(new CFxShadowPage(dialog, IDS_TRANS07_SHADOW_TITLE, view, ZN_OFFSET(P, shadow),
                                      FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_POS_ICON | FX_SHADOW_PAGE_BORDER_25));
    return kPageCount;
}
