#pragma once

// The render driver of Billboard: the active picture cut into strips, each two faces of a
// prism with A on the front face and B on the next; the prisms turn about their long axis
// one after another or all together until B faces the viewer, while the board moves back
// into the depth and returns.

#include "effects/Billboard/FxBillboardParams.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

// The prism of one Angle and Direction: the axis lies h behind the face, and the turn
// brings the next face to the front.
struct FxBillboardPrism {
    float h;    // 0.5 tan(theta / 2)
    float phi;  // pi - theta, negated for Directions 1 and 3
};
FxBillboardPrism FxBillboardPrismOf(float angle_degrees, std::uint32_t direction);

// The host's record as BuildScene reads it: Direction's low 16 bits (above 3: the default),
// every value held to its row, Panes a whole number.
FxBillboardParams FxBillboardChecked(const FxEffectParams* params);

class CFxBillboard : public CFxRenderDriver {
public:
    // What DeclareParams returns, with or without a dialog: options, advanced, light and
    // background.
    static constexpr int kPageCount = 4;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
