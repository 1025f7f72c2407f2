#pragma once

// The level 0 table as a constant, so that the live table holds it before any initialiser
// of the module runs.

#include "runtime/Zrl.h"
#include "runtime/kernels/ConvertScalar.h"

namespace zn::runtime {

inline constexpr ZrlRoutineTable kPlainRoutineTable = {
    CopyRowsPlain,
    ConvertRows<RgbToYuv422PlainSpan<Rgb32Px>>,
    ConvertRows<Yuv422ToRgbSpan<Rgb32Px>>,
    ConvertRows<RgbToYuv422PlainSpan<Rgb24Px>>,
    ConvertRows<Yuv422ToRgbSpan<Rgb24Px>>,
    ConvertRows<RgbToRgbSpan<Rgb24Px, Rgb32Px>>,
    ConvertRows<RgbToRgbSpan<Rgb32Px, Rgb24Px>>,
    FillPlain<4, 1>,
    FillPlain<4, 2>,
    FillPlain<3, 1>,
};

}  // namespace zn::runtime
