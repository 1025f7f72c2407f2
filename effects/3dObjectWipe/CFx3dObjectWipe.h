#pragma once

// The render driver of 3D Object Wipe: an object of the library (or a file of the user's)
// sweeps across the picture, spinning, and the edge between A and B follows it.

#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFx3dObjectWipe : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 5;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    // 0 when the object file does not open or is damaged.
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
