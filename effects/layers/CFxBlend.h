#pragma once

// The render driver of Blend: picture A, a flat layer in front of B, splits into two or four
// copies that drift toward the sides or corners of the frame, zoom, turn and fade out.

#include <vector>

#include "effects/layers/FxLayersParams.h"
#include "effects/shared/FxSettingRow.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxRenderDriver.h"

// Where one copy of the layer goes: its target at t = 1 and its depth.
struct FxBlendCopy {
    float x, y, depth;
};

// The copies' targets from the travel, the zoom and the active area (S, C of the units).
std::vector<FxBlendCopy> FxBlendCopies(const FxBlendParams& p, const FxViewUnits& units);
// The copies' size at t = 1: 0 at zoom -100, 1 at 0, 6 at 100.
float FxBlendScale(float zoom);

class CFxBlend : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 2;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
