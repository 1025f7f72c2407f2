#pragma once

// The render driver of Pane Peel (trans05): picture A cut into a spiral of panes that curl
// up, tilt and fly off one after another, revealing B.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxPanePeel : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 3;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
