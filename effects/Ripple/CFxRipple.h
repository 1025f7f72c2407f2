#pragma once

// The render driver of Ripple: rings of waves run out from a centre over picture A, which
// dissolves into picture B rippling just behind it.

#include "effects/Ripple/FxRippleParams.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxRipple : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 2;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
