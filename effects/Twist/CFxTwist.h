#pragma once

// The render driver of Twist: picture A on a strip that twists along its length, spins
// about one of four axes and untwists with picture B on its other face.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxTwist : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 6;

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

    static FxSettingRows Rows();
};
