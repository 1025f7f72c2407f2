#pragma once

// Frame formats for scene tests: RGB32, square pixels, the display aspect given. Header
// only, so that tests which do not link the testing library can use it too.

#include <cstdint>

#include "fxcore/FxEffectRecords.h"

namespace zn::effects::testing {

// width x height at display_aspect with the active area (ax, ay, aw, ah); aw or ah below 0:
// the frame's own width or height.
inline FxVideoFormat FxFrameFormat(int width, int height, float display_aspect, int ax = 0, int ay = 0, int aw = -1,
                                   int ah = -1) {
    FxVideoFormat f{};
    f.width = static_cast<std::uint16_t>(width);
    f.height = static_cast<std::uint16_t>(height);
    f.active_x = static_cast<std::uint16_t>(ax);
    f.active_y = static_cast<std::uint16_t>(ay);
    f.active_width = static_cast<std::uint16_t>(aw < 0 ? width : aw);
    f.active_height = static_cast<std::uint16_t>(ah < 0 ? height : ah);
    f.display_aspect = display_aspect;
    f.pixel_aspect = 1.0f;
    f.pixel_format = FX_PIXFMT_RGB32;
    return f;
}

// 720 x 576 at 4:3 (the recording host's frame) with the active area (ax, ay, aw, ah).
inline FxVideoFormat FxFrame43(int ax = 0, int ay = 0, int aw = 720, int ah = 576) {
    return FxFrameFormat(720, 576, 4.0f / 3.0f, ax, ay, aw, ah);
}

}  // namespace zn::effects::testing
