#pragma once

// The render driver of Shuffle: pictures A and B are two cards of a deck; A is pulled out
// in front and pushed behind while B comes forward, in one of twenty motions.

#include "effects/Shuffle/FxShuffleParams.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxShuffle : public CFxRenderDriver {
public:
    // What DeclareParams returns, with or without a dialog: the options and background
    // pages and one more the framework ignores.
    static constexpr int kPageCount = 3;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
