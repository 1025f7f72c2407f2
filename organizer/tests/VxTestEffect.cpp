// The adapter's test plug-in: the A/B quad scene and a record of what the driver saw.

#include <cstring>

#include "fxcore/FxUniversal.h"
#include "organizer/tests/VxTestEffect.h"
#include "scene/CFxRenderDriver.h"
#include "scene/testing/FxABQuadScene.h"
#include "ui/CFxConfigDialogs.h"

namespace {

// Shared by the driver and the VxTestEffectLastState export; the counts only grow, so a caller
// compares them before and after a call.
VxTestEffectState g_state{};

class VxTestDriver : public CFxRenderDriver {
public:
    // Zeroes the record first, so every field not set here reads as 0.
    int GetInfo(FxEffectInfo* info) override {
        std::memset(info, 0, sizeof(*info));
        std::strcpy(info->display_name, "Vx test");
        std::strcpy(info->internal_name, "VxTestEffect");
        std::strcpy(info->category, "Tests");
        info->version_major = 1;
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(VxTestEffectParams); }
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        params->size = sizeof(VxTestEffectParams);
        params->used = sizeof(VxTestEffectParams);
    }
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 0; }
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override {
        // Counted and the format kept before fail_build is read, so a failed build still shows in
        // builds and format.
        ++g_state.builds;
        g_state.format = *format;
        VxTestEffectParams p;
        // The block is read as a whole VxTestEffectParams, head included, to reach fail_build.
        std::memcpy(&p, params, sizeof(p));
        if (p.fail_build)
            return 0;
        FxBuildABQuadScene(*this, *format);
        return 1;
    }
    int RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) override {
        ++g_state.frames;
        g_state.flags = record->flags;
        g_state.t = record->t;
        // After flags and t are recorded, the rendering itself is left to the base driver.
        return CFxRenderDriver::RenderFrame(record, frames);
    }
};

}  // namespace

extern "C" {

// Every operation goes to FxUniversalFor with VxTestDriver and the standard configuration dialogs.
__attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<VxTestDriver>(op, arg, &CFxConfigDialogs::Standard());
}

__attribute__((visibility("default"))) VxTestEffectState* VxTestEffectLastState() { return &g_state; }

}  // extern "C"
