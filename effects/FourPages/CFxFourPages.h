#pragma once

// The render driver of Four Pages (trans03): picture A cut into quarters that curl off
// together, each in its own direction, revealing B.

#include <array>

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxFourPages : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 3;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};

// Mirrored directions are offered only for a direction within [0, pi/2].
bool FxFourPagesSymmetric(float direction, bool symmetric);
// The quarters' curl directions, top left, top right, bottom left, bottom right.
std::array<float, 4> FxFourPagesDirections(float direction, bool symmetric);
// How much further the curl travels so that a quarter leaving at a slant clears the frame.
float FxFourPagesTravel(float direction, float radius, bool roll);
