#pragma once

// The render driver of Mirror Twist: picture A cut into 1 to 8 strips, each twisting,
// spinning and untwisting with its part of B on its other face, neighbours turning in
// opposite senses or all alike.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxMirrorTwist : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 6;

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

    static FxSettingRows Rows();
};
