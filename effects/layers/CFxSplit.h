#pragma once

// The render driver of Split: picture A is cut into four quarters that move toward the
// corners of the frame, shrink, turn and fade over B; further copies of the quarters follow
// a little later and deeper, each on its own clock.

#include "effects/layers/FxLayersParams.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

// Copies of the quarters: trunc("Number of Layers").
int FxSplitLayerCount(const FxSplitParams& p);
// When copy i starts to move: i x 0.5 / "Number of Layers".
float FxSplitLayerStart(const FxSplitParams& p, int i);
// Whether the quarters move at all (any travel or shrink).
bool FxSplitMoves(const FxSplitParams& p);

class CFxSplit : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 2;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
