#pragma once

// The render driver of Page Peel (trans02): picture A on a page that curls off along a
// direction and reveals B underneath.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxPagePeel : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 3;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};

// The curl position over t: linear from 0 to 1, or accelerating into the same end.
CFxFloatValue* FxPagePeelCurlTrack(bool accelerate);
// The curl radius in widths of the page for Radius 0..100.
float FxPagePeelRadius(float radius);
