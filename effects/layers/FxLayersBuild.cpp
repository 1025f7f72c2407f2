/*
 * Holds what Blend and Split share: the Advanced dialog page, the delayed turn track, and the
 * camera, ambient light and projection set on the driver before either one builds its scene.
 */
#include "effects/layers/FxLayersBuild.h"

#include <new>
#include <numbers>

#include "effects/layers/FxLayersIds.h"
#include "effects/layers/FxLayersParams.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxSettingRows.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxRenderDriver.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

constexpr float kEye = 1000.0f;
constexpr float kPercentOf120 = 0.008333334f;

}  // namespace

void FxAddLayersAdvancedPage(CFxMainDialog* dialog, FxSettingsView* view, FxSettingRows rows) {
    auto* page = new CFxPage(IDD_LAYERS_ADVANCED, IDS_LAYERS_ADVANCED_TITLE, view);
    dialog->AddPage(page);
    FxAddRowControls(page, dialog, rows, {"Rotations"});
    // One condition for both controls of the turn.
    FxElementRef<CFxCondition> turning(new CFxRangeCondition(ZN_OFFSET(FxBlendParams, rotations), 1.0f, 5.0f));
    for (const char* key : {"Rotation Direction", "Rotation Delay"}) {
        CFxParamControl* control = FxMakeRowControl(rows, key, dialog);
        control->SetCondition(turning.Get());
        page->AddControl(control);
    }
    FxAddRowControls(page, dialog, rows, {"Fade Delay"});
}

CFxVec3Value* FxNewLayersTurn(float rotations, float delay_percent, bool negate) {
    // rotations counts half turns: 2 gives 2 pi, one full turn; negate flips the sign.
    const float r = (negate ? -1.0f : 1.0f) * rotations * std::numbers::pi_v<float>;
    // 0.008333334 is 1/120, so a delay of 60 starts the turn at t 0.5.
    const float start = delay_percent * kPercentOf120;
    // The first two keys hold a zero angle until start, so the whole turn happens between start
    // and t 1.
    const FxVec3SplineKey keys[] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
                                    {0.0f, 0.0f, 0.0f, start, 0.0f, 1.0f},
                                    {0.0f, 0.0f, r, 1.0f, 0.0f, 1.0f}};
    return new (std::nothrow) CFxBezierTrack3(3, keys);
}

void FxSetLayersView(CFxRenderDriver* driver, const FxVec2& view) {
    // The camera sits kEye in front of the origin and looks at it.
    driver->SetView(new (std::nothrow) CFxCameraNode(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -kEye),
                                                     new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f)));
    driver->SetAmbient(new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f));
    // kEye serves as both the camera's distance and the projection's, so changing one without the
    // other changes how large the layers appear.
    driver->SetProjection(new (std::nothrow) CFxProjection(view.x, view.y, kEye, 1.0f, 1510.0f));
}
