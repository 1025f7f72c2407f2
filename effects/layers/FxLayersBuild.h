#pragma once

// What Blend and Split build alike: the Advanced page, the turn of the layers and the view.

#include "effects/shared/FxSettingRow.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxValue.h"

class CFxMainDialog;
class CFxRenderDriver;
struct FxSettingsView;

// The Advanced page (Rotations, Rotation Direction, Rotation Delay, Fade Delay): the turn's
// controls count while 1 <= Rotations <= 5.
void FxAddLayersAdvancedPage(CFxMainDialog* dialog, FxSettingsView* view, FxSettingRows rows);

// The turn about the view axis: still until the delay (percent of 120), then `rotations`
// half turns by t = 1, the other way round when `negate`.
CFxVec3Value* FxNewLayersTurn(float rotations, float delay_percent, bool negate);

// Camera at (0, 0, -1000), white ambient, the projection of the frame V and no clear colour.
void FxSetLayersView(CFxRenderDriver* driver, const FxVec2& view);
