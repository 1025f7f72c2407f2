#pragma once

// The render driver of 3D Object Transitions: an object from the object library (or a
// file of the user's) moving in front of the viewer with A and B on its textures.

#include "scene/CFxRenderDriver.h"

class CFx3dObjectTransitions : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 6;

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
