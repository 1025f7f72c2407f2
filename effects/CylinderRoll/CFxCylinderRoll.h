#pragma once

// The render driver of Cylinder Roll: A bends into a cylinder, tumbles and spins, and
// unbends with B on its other side.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxCylinderRoll : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 5;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
