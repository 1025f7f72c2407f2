#pragma once

// The render driver of Quad Sphere: B arrives as four spinning balls, one per quarter,
// that land on their places over A and unfold into the flat quarters of B.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxQuadSphere : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 3;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
