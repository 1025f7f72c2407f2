/*
 * Init fills the module's converter table with halving, field and RGB32-to-4:2:2 routines. The two
 * RGB32-to-4:2:2 entries take either the plain conversion rows or the SSE2 routine by CPU level,
 * and the doubled form wraps either one. Halving averages 2 x 2 blocks; the field routine reads
 * only even rows and the first pixel of each 4:2:2 pair.
 */
#include "runtime/FxTexConverterSet.h"

#include "runtime/Zrl.h"
#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/ConvertScalar.h"

constinit FxTexConverterSet FxTexConverters;

namespace zn::runtime {
namespace {

// Truncating mean: 1, 2, 2, 2 give 7 >> 2 = 1.
std::uint8_t Mean4(int a, int b, int c, int d) { return static_cast<std::uint8_t>((a + b + c + d) >> 2); }

template <int kBytes>
void HalveRgb(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst) {
    // An odd last row or column is dropped; output rows are packed with no stride.
    for (int y = 0; y < height / 2; ++y) {
        const std::uint8_t* s0 = RowAt(src, src_stride, 2 * y);
        const std::uint8_t* s1 = RowAt(src, src_stride, 2 * y + 1);
        for (int x = 0; x < width / 2; ++x, s0 += 2 * kBytes, s1 += 2 * kBytes, dst += kBytes)
            for (int c = 0; c < kBytes; ++c) dst[c] = Mean4(s0[c], s0[kBytes + c], s1[c], s1[kBytes + c]);
    }
}

void HalveYuv422(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst) {
    for (int y = 0; y < height / 2; ++y) {
        const std::uint8_t* s0 = RowAt(src, src_stride, 2 * y);
        const std::uint8_t* s1 = RowAt(src, src_stride, 2 * y + 1);
        // Each 8-byte group of four pixels gives one pair: Y from the means of pixels 0 and 1 and
        // of 2 and 3, U and V from both pairs' chroma.
        for (int g = 0; g < width / 4; ++g, s0 += 8, s1 += 8, dst += 4) {
            dst[0] = Mean4(s0[0], s0[2], s1[0], s1[2]);
            dst[1] = Mean4(s0[1], s0[5], s1[1], s1[5]);
            dst[2] = Mean4(s0[4], s0[6], s1[4], s1[6]);
            dst[3] = Mean4(s0[3], s0[7], s1[3], s1[7]);
        }
    }
}

// Scales c by factor / 16384, floored: v 100 with 22458 gives 8983200 >> 16 = 137, v -100 gives
// -138.
int FieldTerm(int c, int factor) { return (4 * c * factor) >> 16; }

void Yuv422FieldToRgb32(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst,
                        int dst_pitch) {
    for (int y = 0; y < height / 2; ++y) {
        const std::uint8_t* s = RowAt(src, src_stride, 2 * y);
        std::uint8_t* d = RowAt(dst, dst_pitch, y);
        // Two texels a group, from pair[0] of each pair, so pixels 0 and 2 of every four.
        for (int g = 0; g < width / 4; ++g, s += 8) {
            for (int p = 0; p < 2; ++p, d += 4) {
                const std::uint8_t* pair = s + 4 * p;
                const int luma = pair[0], u = pair[1] - 128, v = pair[3] - 128;
                const int r = Clamp255(luma + FieldTerm(v, 22458));
                d[0] = static_cast<std::uint8_t>(Clamp255(luma + FieldTerm(u, 28384)));
                d[1] = static_cast<std::uint8_t>(Clamp255(luma + FieldTerm(u, -5511) + FieldTerm(v, -11438)));
                d[2] = static_cast<std::uint8_t>(r);
                d[3] = static_cast<std::uint8_t>(r);
            }
        }
    }
}

void Rgb32ToYuv422RowsPlain(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst,
                            int dst_pitch) {
    // The wrappers take source first; ConvertRows and the SSE2 routine take destination first.
    ConvertRows<RgbToYuv422RuleSpan<Rgb32Px>>(width, height, dst, dst_pitch, src, src_stride);
}
void Rgb32ToYuv422RowsExtended(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst,
                               int dst_pitch) {
    Sse2Routines().ZrlRgb32ToYuv422(width, height, dst, dst_pitch, src, src_stride);
}

// Each source pixel becomes two output pixels with its luma and its pair's chroma; each
// source row two output rows. The chroma is computed through the conversion row of the
// form, 4:2:2 of the four pixels, then spread.
template <FxRowsFunc kRows>
void Rgb32ToYuv422Doubled(int width, int height, const std::uint8_t* src, int src_stride, std::uint8_t* dst,
                          int dst_pitch) {
    const int groups = width / 4;
    std::uint8_t packed[8];
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = RowAt(src, src_stride, y);
        std::uint8_t* d0 = RowAt(dst, dst_pitch, 2 * y);
        std::uint8_t* d1 = RowAt(dst, dst_pitch, 2 * y + 1);
        for (int g = 0; g < groups; ++g, s += 16, d0 += 16, d1 += 16) {
            // Converts the group's 16 bytes as a 4 x 1 image into 8 bytes: two 4:2:2 pairs.
            kRows(4, 1, s, 16, packed, 8);
            for (int p = 0; p < 2; ++p) {
                const std::uint8_t* q = packed + 4 * p;  // Y0 U Y1 V
                // Pixel 0 becomes Y0 U Y0 V, pixel 1 Y1 U Y1 V, each with its pair's chroma.
                const std::uint8_t out[8] = {q[0], q[1], q[0], q[3], q[2], q[1], q[2], q[3]};
                __builtin_memcpy(d0 + 8 * p, out, 8);
                // Both output rows get the same bytes, so the destination needs 2 * height rows.
                __builtin_memcpy(d1 + 8 * p, out, 8);
            }
        }
    }
}

}  // namespace

FxRowsFunc Rgb32ToYuv422RowsForm(ConverterForm form) {
    return form == ConverterForm::kExtended ? Rgb32ToYuv422RowsExtended : Rgb32ToYuv422RowsPlain;
}
FxRowsFunc Rgb32ToYuv422DoubledForm(ConverterForm form) {
    return form == ConverterForm::kExtended ? Rgb32ToYuv422Doubled<Rgb32ToYuv422RowsExtended>
                                            : Rgb32ToYuv422Doubled<Rgb32ToYuv422RowsPlain>;
}

}  // namespace zn::runtime

void FxTexConverterSet::Init() {
    using namespace zn::runtime;
    // CPU level 1 or below takes the plain rows.
    const ConverterForm form = ZrlCpuLevel > 1 ? ConverterForm::kExtended : ConverterForm::kPlain;
    FxHalveYuv422 = HalveYuv422;
    FxHalveRgb32 = HalveRgb<4>;
    FxHalveRgb24 = HalveRgb<3>;
    FxYuv422FieldToRgb32 = Yuv422FieldToRgb32;
    FxRgb32ToYuv422Rows = Rgb32ToYuv422RowsForm(form);
    FxRgb32ToYuv422Doubled = Rgb32ToYuv422DoubledForm(form);
}
