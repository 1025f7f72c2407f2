/*
 * Derives the numbers 3D Object Wipe builds its scene from, in three steps that each feed the
 * next. FxComputeWipeValues maps the frame onto a reference frame 480 units high and turns the
 * settings into angles and a direction row. FxWipeExtentsOf measures the object across and along
 * the sweep, from its 24-byte information tag or by falling back to the sweep height.
 * FxComputeWipeTravel turns both into the holder's start, end and the times u and v.
 */
#include "effects/3dObjectWipe/Fx3dObjectWipeValues.h"

#include <cmath>
#include <cstring>

#include "effects/shared/FxViewUnits.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHeight = 480.0f;
// Six floats, the box's maximum corner then its minimum; a tag of any other size counts as no
// information.
constexpr std::size_t kInfoBytesValues = 24;

// NaN or infinite settings become 0, so no angle carries them into the scene.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

Fx3dObjectWipeValues FxComputeWipeValues(const FxVideoFormat& format, const Fx3dObjectWipeParams& p) {
    Fx3dObjectWipeValues v;
    v.ref_w = FxDisplayAspect(format) * kHeight;
    // A zero width or height counts as 1 so the divisions below never divide by zero; a zero
    // active size means the whole frame.
    const float width = format.width ? format.width : 1.0f, height = format.height ? format.height : 1.0f;
    const float aw = format.active_width ? format.active_width : width;
    const float ah = format.active_height ? format.active_height : height;
    v.active_w = aw * v.ref_w / width;
    v.active_h = ah * kHeight / height;
    v.spin = Finite(p.spin) * kPi * (p.spin_direction == 1 ? -1.0f : 1.0f);
    v.orientation = Finite(p.orientation) * 0.01f * kPi;
    v.flip = p.flip_object ? kPi : 0.0f;
    v.turn = p.rotate_90 ? kPi / 2.0f : 0.0f;
    switch (p.direction) {
    case FX_WIPE_RIGHT_TO_LEFT:
    case FX_WIPE_LEFT_TO_RIGHT:
        v.sign = p.direction == FX_WIPE_RIGHT_TO_LEFT ? -1.0f : 1.0f;
        v.quarter_turns = 0;
        break;
    case FX_WIPE_TOP_TO_BOTTOM:
    case FX_WIPE_BOTTOM_TO_TOP:
        v.vertical = true;
        v.sign = p.direction == FX_WIPE_TOP_TO_BOTTOM ? -1.0f : 1.0f;
        v.plane_turn = kPi / 2.0f;
        v.quarter_turns = 3;
        break;
    // Values past 3 keep the struct's defaults: horizontal, sign 1, no plane turn and
    // quarter_turns -1.
    default:
        break;
    }
    v.sweep_w = v.vertical ? kHeight : v.ref_w;
    v.sweep_h = v.vertical ? v.ref_w : kHeight;
    return v;
}

FxWipeExtents FxWipeExtentsOf(const Fx3dObjectWipeValues& values, const Fx3dObjectWipeParams& p, const void* info,
                              std::size_t size) {
    FxWipeExtents extents;
    if (info && size == kInfoBytesValues) {
        float box[6];
        std::memcpy(box, info, sizeof box);
        // Extents are maximum minus minimum; an inside-out box gives negative ones, which the
        // positive-cross check rejects.
        const float x = box[0] - box[3], y = box[1] - box[4];
        // Across the sweep: y for a horizontal one, x for a vertical one; a quarter turn
        // about z swaps them.
        const bool cross_is_x = values.vertical != (p.rotate_90 != 0);
        extents.cross = cross_is_x ? x : y;
        extents.along = cross_is_x ? y : x;
        if (std::isfinite(extents.cross) && extents.cross > 0.0f && std::isfinite(extents.along)) {
            // Example at 4:3, left to right: a 4 x 1 box has cross 1, so scale = 480 / 1 = 480.
            extents.scale = (values.vertical ? values.active_w : values.active_h) / extents.cross;
            extents.from_info = std::isfinite(extents.scale);
        }
    }
    if (!extents.from_info) {
        extents.cross = extents.along = values.sweep_h;
        extents.scale = 1.0f;
    }
    return extents;
}

FxWipeTravel FxComputeWipeTravel(const Fx3dObjectWipeValues& values, const FxWipeExtents& extents) {
    FxWipeTravel travel;
    // Example at 4:3 with a 2 x 2 box: a = 480 / 2 x 2 x 0.5 = 240, start = -(320 + 240) = -560,
    // end 560, u = 240 / 1120.
    travel.a = (values.sweep_h / extents.cross) * extents.along * 0.5f;
    travel.start = (-0.5f * values.sweep_w - travel.a) * values.sign;
    travel.end = (0.5f * values.sweep_w + travel.a) * values.sign;
    const float distance = std::fabs(travel.end - travel.start);
    travel.u = distance > 0.0f ? travel.a / distance : 0.0f;
    travel.v = 1.0f - travel.u;
    return travel;
}
