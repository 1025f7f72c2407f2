#pragma once

// The render driver of Criss Cross: two cards cross at right angles, A facing the camera
// and B edge-on, and the cross turns until B faces it, upright.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxCrissCross : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 5;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
