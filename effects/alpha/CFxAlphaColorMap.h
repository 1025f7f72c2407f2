#pragma once

// The driver of the colour-map matte (trans55): a still grey matte from a picture file
// decides where A gives way to B, and the band between them shows a colour picture that
// can turn, shake or stand still.

#include "effects/alpha/CFxAlphaMatteStage.h"
#include "effects/shared/FxSettingRow.h"

class CFxAlphaColorMap : public CFxAlphaMatteStage {
public:
    static constexpr int kPageCount = 3;

    // The rows of FxAlphaColorMapParams.
    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
