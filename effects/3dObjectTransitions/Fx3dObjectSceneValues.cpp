#include "effects/3dObjectTransitions/Fx3dObjectSceneValues.h"

Fx3dObjectSceneValues FxComputeSceneValues(const FxVideoFormat& format, const Fx3dObjectTransitionsParams& p) {
    Fx3dObjectSceneValues v{};
    const float w = format.width > 0 ? format.width : 1.0f;
    const float h = format.height > 0 ? format.height : 1.0f;
    float ax = format.active_x, ay = format.active_y;
    float aw = format.active_width, ah = format.active_height;
    if (aw <= 0.0f || ah <= 0.0f) {
        ax = ay = 0.0f;
        aw = w;
        ah = h;
    }
    const float r = format.display_aspect > 0.0f ? format.display_aspect : w / h;
    if (h >= 0.75f * w) {
        v.ref_w = 640.0f;
        v.ref_h = 640.0f / r;
    } else {
        v.ref_w = 480.0f * r;
        v.ref_h = 480.0f;
    }
    v.frame_w = w * v.ref_w / aw;
    v.frame_h = h * v.ref_h / ah;
    v.off_x = (ax + aw / 2.0f - w / 2.0f) * v.frame_w / w;
    v.off_y = (ay + ah / 2.0f - h / 2.0f) * v.frame_h / h;
    v.x640 = v.frame_w / v.ref_w * 640.0f;
    v.y480 = v.frame_h / v.ref_h * 480.0f;
    v.object_x = (p.object_x - 0.5f) * v.ref_w + v.off_x;
    v.object_y = (p.object_y - 0.5f) * v.ref_h + v.off_y;
    v.object_scale = p.object_size < 50.0f ? (p.object_size + 50.0f) * 0.01f : 2.0f * p.object_size * 0.01f;
    v.ambient = p.ambient * 0.01f;
    const std::uint32_t mode = p.background.contents;
    v.a_out = p.a_fade_out && mode != FX_BKG_SOURCE_A ? p.a_fade_out_time * 0.01f : 0.0f;
    v.obj_in = p.obj_fade_in ? p.obj_fade_in_time * 0.01f : 0.0f;
    v.obj_out = p.obj_fade_out ? p.obj_fade_out_time * 0.01f : 1.0f;
    v.b_in = p.b_fade_in && mode != FX_BKG_SOURCE_B ? p.b_fade_in_time * 0.01f : 1.0f;
    return v;
}
