#include "effects/3dObjectTransitions/CFx3dObjectTransitions.h"

#include <cstring>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsPages.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/shared/FxFillEffectInfo.h"

int CFx3dObjectTransitions::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "3dObjectTransitions", 3, 2,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20 |
                         FX_INFO_FORCE_FRAMES);
    return 1;
}

std::uint32_t CFx3dObjectTransitions::GetParamSize() { return sizeof(Fx3dObjectTransitionsParams); }

void CFx3dObjectTransitions::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<Fx3dObjectTransitionsParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFx3dObjectTransitionsUsed;
    p->object_id = kFxDefaultObjectId;
    p->object_size = 50.0f;
    p->object_x = 0.5f;
    p->object_y = 0.5f;
    p->ambient = 20.0f;
    for (Fx3dObjectTransitionsLight& light : p->lights) {
        light.depth = -100.0f;
        light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1.0f;
    }
    p->lights[0].x = 0.75f;
    p->lights[0].y = 0.75f;
    p->lights[0].on = 1;
    FxBackgroundSetDefaults(&p->background);
    p->background.contents = 3;
    p->a_fade_out_time = 15.0f;
    p->obj_fade_in_time = 30.0f;
    p->obj_fade_out_time = 70.0f;
    p->b_fade_in_time = 85.0f;
    for (FxTextureSlotParams& slot : p->slots)
        slot.source = FX_TEXSRC_BITMAP;
    p->slots[4].replace = 1;
    p->slots[4].source = FX_TEXSRC_VIDEO_B;
    p->slots[4].texture_id = kFxVideoBTextureId;
    FxShadowParams::SetDefaults(&p->shadow);
    p->shadow.size = 120.0f;
    p->shadow.position[0] = 1.0f / 6.0f;
    p->shadow.position[1] = 1.0f / 6.0f;
}

int CFx3dObjectTransitions::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (dialog)
        Fx3dObjectTransitionsPages(dialog, view);
    return kPageCount;
}
