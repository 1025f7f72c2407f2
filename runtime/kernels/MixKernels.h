#pragma once

// Mixer kernels: one signature for every body. A job covers `height` rows from the given
// row pointers, so a two-thread mixer runs the same body on two parts of the rows.

#include <cstdint>

#include "runtime/kernels/PixelTypes.h"

namespace zn::runtime {

struct MixJob {
    const std::uint8_t* a = nullptr;
    int a_stride = 0;
    const std::uint8_t* b = nullptr;
    int b_stride = 0;
    std::uint8_t* out = nullptr;
    int out_stride = 0;
    const std::uint8_t* matte = nullptr;  // one byte read per pixel
    int matte_stride = 0;
    int matte_step = 4;  // bytes from one matte pixel to the next: 4 (32-bit pixels) or 1 (8-bit)
    const std::uint8_t* map = nullptr;  // colour map in the frames' format
    int map_stride = 0;
    int width = 0;
    int height = 0;
    int offset = 0;            // matte mixes; the cross-fade weight for cross-fades
    int gain = 0;              // 0..65535
    std::uint32_t colour = 0;  // edge colour, laid over the pixel (or pair) bytes
    int bytes_per_pixel = 0;   // cross-fades: 2 or 4 (CrossFade32), 3 (CrossFade24)

    // The same job moved down by `rows` rows and cut to `count` rows.
    MixJob Rows(int rows, int count) const;
};

// How far ahead the vector matte mixes fetch lines: the output's in bytes (the processor
// fetches ahead of loads, not of stores, and a store waits for its line), A's and B's in
// pixels (the processor's own fetching alone leaves a frame that comes from memory at about
// four fifths of the speed). A fetch past the frame does nothing.
constexpr int kMixOutputAhead = 2048;
constexpr int kMixInputAheadPixels = 1024;

using MixBody = void (*)(const MixJob& job);

// The bodies of one mixer family, in the order of the mixer's operations.
struct MixBodies {
    MixBody cross_fade;  // both cross-fades; bytes_per_pixel says the width in bytes
    MixBody matte_yuv422, matte_rgb32, matte_rgb24;
    MixBody edge_yuv422, edge_rgb32, edge_rgb24;
    MixBody map_rgb32, map_yuv422, map_rgb24;
};

// The plain mixer: the reference of the interface (its cross-fades do nothing).
const MixBodies& PlainMixBodies();
// The SIMD rule (8-bit weights, pair weights from four pixels, groups that copy A), scalar:
// the exact reference of the vector bodies.
const MixBodies& RuleMixBodies();
// The rule with vector matte mixes; the other bodies are the rule's own.
const MixBodies& Sse2MixBodies();
const MixBodies& Avx2MixBodies();  // only when CpuHasAvx2()
// AVX2's with the YUV 4:2:2 matte mix on AVX-512: its weights by byte permutes, only when
// CpuHasAvx512Vbmi(); or by arithmetic, only when CpuHasAvx512().
const MixBodies& Avx512MixBodies();
const MixBodies& Avx512BwMixBodies();

// Weights of the rule, exposed for the vector kernels' row ends.
inline int RuleWeight8(int offset, int gain, int m) {
    const std::int64_t t = ((static_cast<std::int64_t>(gain) + 1) * m >> 8) + offset;
    return t < 0 ? 0 : (t > 255 ? 255 : static_cast<int>(t));
}
// The YUV 4:2:2 matte rule for the pairs [first_pair, end_pair) of one row.
void RuleMatteYuv422Pairs(const MixJob& job, const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out,
                          const std::uint8_t* matte, int first_pair, int end_pair);

}  // namespace zn::runtime
