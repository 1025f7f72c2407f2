/*
 * Derives the scene numbers from the video format and the settings: the 4:3 reference area and
 * where the active area sits in it, the object's place and scale, and the fade times as fractions
 * of the transition.
 */
#include "effects/3dObjectTransitions/Fx3dObjectSceneValues.h"

Fx3dObjectSceneValues FxComputeSceneValues(const FxVideoFormat& format, const Fx3dObjectTransitionsParams& p) {
    Fx3dObjectSceneValues v{};
    const float w = format.width > 0 ? format.width : 1.0f;
    const float h = format.height > 0 ? format.height : 1.0f;
    const float r = FxDisplayAspect(format);
    // A frame at least as tall as 4:3 keeps 640 wide; a wider frame keeps 480 high, e.g. aspect
    // 16/9 gives about 853 x 480.
    const FxVec2 ref = h >= 0.75f * w ? FxVec2{640.0f, 640.0f / r} : FxVec2{480.0f * r, 480.0f};
    v.units = FxActiveViewUnits(format, ref);
    const FxViewUnits& u = v.units;
    v.x640 = u.view.x / u.active.x * 640.0f;
    v.y480 = u.view.y / u.active.y * 480.0f;
    v.object_x = (p.object_x - 0.5f) * u.active.x + u.centre.x;
    v.object_y = (p.object_y - 0.5f) * u.active.y + u.centre.y;
    v.object_scale = p.object_size < 50.0f ? (p.object_size + 50.0f) * 0.01f : 2.0f * p.object_size * 0.01f;
    v.ambient = p.ambient * 0.01f;
    const std::uint32_t mode = p.background.contents;
    v.a_out = p.a_fade_out && mode != FX_BKG_SOURCE_A ? p.a_fade_out_time * 0.01f : 0.0f;
    v.obj_in = p.obj_fade_in ? p.obj_fade_in_time * 0.01f : 0.0f;
    v.obj_out = p.obj_fade_out ? p.obj_fade_out_time * 0.01f : 1.0f;
    v.b_in = p.b_fade_in && mode != FX_BKG_SOURCE_B ? p.b_fade_in_time * 0.01f : 1.0f;
    return v;
}
