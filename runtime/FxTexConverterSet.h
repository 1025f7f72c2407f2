#pragma once

// Row routines that move host frames into texture memory and rendered frames back, in
// full and half size. One static object per module, filled at load after ZrlInitCpu and
// read-only afterwards. The stage calls entries 4 and 8 only; the others (5, 6, 9 to 12,
// the Z-order and half-width forms) have no caller and no fixed layout, and stay null in
// their places so that the indices of the used ones do not move.

#include <cstdint>

using FxHalveFunc = void (*)(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst);
using FxRowsFunc = void (*)(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst,
                            int dst_pitch);
using FxSwizzleFunc = void (*)(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst,
                               int texture_size);
using FxSwizzlePitchFunc = void (*)(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst,
                                    int dst_pitch, int texture_size);

class FxTexConverterSet {
public:
    virtual ~FxTexConverterSet() = default;

    // Fills the entries; the two-form entries take the extended form at CPU level 2 or more.
    void Init();

    // Halving: width / 2 by height / 2, rows packed one after another.
    FxHalveFunc FxHalveYuv422 = nullptr;
    FxHalveFunc FxHalveRgb32 = nullptr;
    FxHalveFunc FxHalveRgb24 = nullptr;
    // Every second pixel of every second row (height / 2 rows, width / 4 groups of two
    // texels) to RGB32 texels whose fourth byte repeats red.
    FxRowsFunc FxYuv422FieldToRgb32 = nullptr;
    FxSwizzlePitchFunc FxYuv422FieldToRgb32Swizzled = nullptr;
    FxHalveFunc FxYuv422HalfWidth = nullptr;
    // RGB32 to 4:2:2 rows of the same size, SIMD rule of the conversion rows.
    FxRowsFunc FxRgb32ToYuv422Rows = nullptr;
    // RGB32 to 4:2:2 at double width and height (width / 4 groups of four pixels per row).
    FxRowsFunc FxRgb32ToYuv422Doubled = nullptr;
    FxSwizzleFunc FxRgb32ToSwizzled = nullptr;
    FxSwizzleFunc FxRgb32ToSwizzledBottomUp = nullptr;
    FxSwizzleFunc FxRgb24ToSwizzledBottomUp = nullptr;
    FxSwizzlePitchFunc FxYuv422ToRgb32Swizzled = nullptr;
};

extern FxTexConverterSet FxTexConverters;

namespace zn::runtime {

// The forms of the two-form entries, for tests: the plain form and the extended (vector)
// form give the same bytes.
enum class ConverterForm { kPlain, kExtended };
FxRowsFunc Rgb32ToYuv422RowsForm(ConverterForm form);
FxRowsFunc Rgb32ToYuv422DoubledForm(ConverterForm form);

}  // namespace zn::runtime
