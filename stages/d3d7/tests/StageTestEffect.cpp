// The end-to-end test plug-in of the render stage: the effect framework with scene nodes
// (mesh nodes, materials, a video texture source of its own) and nothing else.

#include <cstring>

#include "fxcore/FxUniversal.h"
#include "scene/CFxRenderDriver.h"
#include "scene/testing/FxABQuadScene.h"
#include "stages/d3d7/tests/StageTestEffect.h"

namespace {

class StageTestDriver : public CFxRenderDriver {
public:
    int GetInfo(FxEffectInfo* info) override {
        std::memset(info, 0, sizeof(*info));
        std::strcpy(info->display_name, kStageTestEffectName);
        std::strcpy(info->internal_name, kStageTestEffectName);
        info->version_major = 1;
        info->flags = FX_INFO_ANTIALIAS;
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(FxEffectParams); }
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        params->size = sizeof(FxEffectParams);
        params->used = sizeof(FxEffectParams);
    }
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 1; }
    int BuildScene(const FxVideoFormat* format, const FxEffectParams*) override {
        FxBuildABQuadScene(*this, *format);
        return 1;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<StageTestDriver>(op, arg, nullptr);
}
