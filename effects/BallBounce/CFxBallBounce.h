#pragma once

// The render driver of Ball Bounce: B, wrapped into a ball, drops in over A, bounces on
// the bottom edge and unfolds half way up into the flat picture B.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxBallBounce : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 2;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
