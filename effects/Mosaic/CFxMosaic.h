#pragma once

// The render driver of Mosaic: the picture cut into a grid of square tiles, each turning
// over about its horizontal or vertical axis in a checkerboard of the two, A on its front
// and B on its back, while the grid moves back into the depth and returns, or tilts.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxMosaic : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 6;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
