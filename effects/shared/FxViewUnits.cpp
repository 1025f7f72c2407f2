#include "effects/shared/FxViewUnits.h"

#include <algorithm>
#include <cmath>

namespace {

// The host gives the active area's top edge, but the scene measures y upwards and its crops
// and texture windows take their vertical fractions from the picture's bottom row: ay here
// is the area's bottom edge above the frame's bottom row.
struct PixelFrame {
    float w, h;                       // never 0
    float ax, ay, aw, ah;             // the active area, the whole frame when it has no size
    FxPixelRect pixels;
};

PixelFrame Pixels(const FxVideoFormat& format) {
    PixelFrame f{};
    f.w = format.width > 0 ? format.width : 1.0f;
    f.h = format.height > 0 ? format.height : 1.0f;
    if (format.active_width == 0 || format.active_height == 0) {
        f.aw = f.w;
        f.ah = f.h;
        f.pixels = {0, 0, format.width, format.height};
    } else {
        const int from_bottom = format.height - format.active_y - format.active_height;
        f.ax = format.active_x;
        f.ay = static_cast<float>(from_bottom);
        f.aw = format.active_width;
        f.ah = format.active_height;
        // An area reaching past the bottom edge has no row of its own below row 0.
        f.pixels = {format.active_x, static_cast<std::uint16_t>(std::max(0, from_bottom)), format.active_width,
                    format.active_height};
    }
    return f;
}

// Everything else follows from the frame's size in units; an axis whose active area spans
// the frame keeps S equal to V exactly, so that a ring over it has no visible area.
FxViewUnits Units(const PixelFrame& f, const FxVec2& view, const FxVec2& active) {
    FxViewUnits u{};
    u.view = view;
    u.active = active;
    u.offset = {f.ax * view.x / f.w, f.ay * view.y / f.h};
    u.centre = {(f.ax + f.aw / 2.0f - f.w / 2.0f) * view.x / f.w, (f.ay + f.ah / 2.0f - f.h / 2.0f) * view.y / f.h};
    u.tex_origin = {f.ax / f.w, f.ay / f.h};
    u.tex_size = {f.aw / f.w, f.ah / f.h};
    u.pixels = f.pixels;
    return u;
}

}  // namespace

float FxDisplayAspect(const FxVideoFormat& format) {
    if (std::isfinite(format.display_aspect) && format.display_aspect > 0.0f)
        return format.display_aspect;
    const PixelFrame f = Pixels(format);
    return f.w / f.h;
}

FxViewUnits FxFrameViewUnits(const FxVideoFormat& format, float height) {
    const PixelFrame f = Pixels(format);
    const FxVec2 view{FxDisplayAspect(format) * height, height};
    const FxVec2 active{f.aw == f.w ? view.x : f.aw * view.x / f.w, f.ah == f.h ? view.y : f.ah * view.y / f.h};
    return Units(f, view, active);
}

FxViewUnits FxActiveViewUnits(const FxVideoFormat& format, const FxVec2& active) {
    const PixelFrame f = Pixels(format);
    const FxVec2 view{f.aw == f.w ? active.x : f.w * active.x / f.aw, f.ah == f.h ? active.y : f.h * active.y / f.ah};
    return Units(f, view, active);
}

float FxEnlargedViewDistance(const FxViewUnits& enlarged, float k) { return enlarged.view.y * 0.0020833334f * k; }
