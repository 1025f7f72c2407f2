#pragma once

// The rich-text exports' per-process part: the rich-edit control and the hidden window
// that renders texts into bitmaps.

#include <cstdint>

#include "platform/base/WinTypes.h"

// The argument of FXSRenderText.
struct FxTextRecord {
    std::uint32_t unused;
    char rtf[1024];  // NUL-terminated
    std::uint16_t layout_width;
    std::uint16_t layout_height;
    COLORREF background;
    std::uint32_t reserved;
    std::int32_t alpha_mode;  // non-zero: colour with coverage alpha; 0: averaged colour
};
static_assert(sizeof(FxTextRecord) == 1044);

namespace zn::common {

void InitTextRender();
void ReleaseTextRender();

// One output pixel (B, G, R, A) from its 2 x 2 block, in row order, of work pixels.
void BoxFilterPixel(const BYTE* const block[4], COLORREF background, bool alpha_mode, BYTE out[4]);

}  // namespace zn::common
