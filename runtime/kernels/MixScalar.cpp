/*
 * Scalar bodies for the mixer in two families, a plain one and a rule one whose 8-bit arithmetic
 * the vector matte bodies must match byte for byte. Every body walks a job's rows through RowsOf
 * and reads one matte byte per pixel, matte_step bytes apart. PlainMixBodies and RuleMixBodies
 * expose each family as a MixBodies table. RuleMatteYuv422Pairs is public so the vector YUV 4:2:2
 * bodies can finish a row's tail pairs with the same result as the scalar rule.
 */
#include <cstring>

#include "runtime/kernels/MixKernels.h"

namespace zn::runtime {

// Only the row pointers and the height change; width, weights and strides are kept, so the parts
// of a split job can be run independently.
MixJob MixJob::Rows(int rows, int count) const {
    MixJob part = *this;
    part.a = RowAt(a, a_stride, rows);
    part.b = RowAt(b, b_stride, rows);
    part.out = RowAt(out, out_stride, rows);
    // A job without a matte or map keeps its null pointer instead of being offset.
    if (matte != nullptr) part.matte = RowAt(matte, matte_stride, rows);
    if (map != nullptr) part.map = RowAt(map, map_stride, rows);
    part.height = count;
    return part;
}

namespace {

struct RowSet {
    const std::uint8_t* a;
    const std::uint8_t* b;
    std::uint8_t* out;
    const std::uint8_t* matte;
    const std::uint8_t* map;
};

// The matte and map pointers stay null for jobs that have none, so only the bodies that read them
// need them set.
RowSet RowsOf(const MixJob& j, int y) {
    return {RowAt(j.a, j.a_stride, y), RowAt(j.b, j.b_stride, y), RowAt(j.out, j.out_stride, y),
            j.matte != nullptr ? RowAt(j.matte, j.matte_stride, y) : nullptr,
            j.map != nullptr ? RowAt(j.map, j.map_stride, y) : nullptr};
}

// ---- Plain bodies.

int PlainWeight(const MixJob& j, int m) {
    // The weight is clamped to 0..256, where 256 gives A exactly in Mix2. For example, gain 512, m
    // 128 and offset 0 give 512 * 128 >> 8 = 256.
    const std::int64_t l = j.offset + (static_cast<std::int64_t>(j.gain) * m >> 8);
    return l < 0 ? 0 : (l > 256 ? 256 : static_cast<int>(l));
}

struct EdgeWeights {
    int b, a, c;
};
// The three weights always sum to 256: B fades to the colour over 0..127, then the colour fades to
// A over 128..256. For example, l = 64 gives {128, 0, 128} and l = 192 gives {0, 128, 128}.
EdgeWeights PlainEdge(const MixJob& j, int m) {
    const std::int64_t l = j.offset + (static_cast<std::int64_t>(j.gain) * m >> 8);
    if (l < 0) return {256, 0, 0};
    if (l <= 127) return {256 - 2 * static_cast<int>(l), 0, 2 * static_cast<int>(l)};
    if (l <= 256) return {0, 2 * static_cast<int>(l) - 256, 512 - 2 * static_cast<int>(l)};
    return {0, 256, 0};
}

std::uint8_t Mix2(int w, int a, int b) { return static_cast<std::uint8_t>((w * a + (256 - w) * b) >> 8); }
std::uint8_t Mix3(const EdgeWeights& w, int a, int b, int c) {
    return static_cast<std::uint8_t>((w.b * b + w.a * a + w.c * c) >> 8);
}

template <class Px>
void PlainMatte(const MixJob& j) {
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int x = 0; x < j.width; ++x) {
            const int w = PlainWeight(j, r.matte[j.matte_step * x]);
            for (int c = 0; c < Px::kBytes; ++c) {
                const int k = x * Px::kBytes + c;
                r.out[k] = Mix2(w, r.a[k], r.b[k]);
            }
        }
    }
}

// Bytes 0 and 2 of a pair take their own pixel's weight, while bytes 1 and 3 take the truncated
// mean of the two. With an odd width, the last pixel is not written.
void PlainMatteYuv(const MixJob& j) {
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int p = 0; p < j.width / 2; ++p) {
            const int w0 = PlainWeight(j, r.matte[j.matte_step * 2 * p]);
            const int w1 = PlainWeight(j, r.matte[j.matte_step * (2 * p + 1)]);
            const int wc = (w0 + w1) / 2;
            const int k = 4 * p;
            r.out[k] = Mix2(w0, r.a[k], r.b[k]);
            r.out[k + 1] = Mix2(wc, r.a[k + 1], r.b[k + 1]);
            r.out[k + 2] = Mix2(w1, r.a[k + 2], r.b[k + 2]);
            r.out[k + 3] = Mix2(wc, r.a[k + 3], r.b[k + 3]);
        }
    }
}

// Edge colour (kUseMap false) or colour map (true): the colour is the third picture.
template <class Px, bool kUseMap>
void PlainEdgeMix(const MixJob& j) {
    std::uint8_t colour[4];
    std::memcpy(colour, &j.colour, 4);
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int x = 0; x < j.width; ++x) {
            const EdgeWeights w = PlainEdge(j, r.matte[j.matte_step * x]);
            for (int c = 0; c < Px::kBytes; ++c) {
                const int k = x * Px::kBytes + c;
                r.out[k] = Mix3(w, r.a[k], r.b[k], kUseMap ? r.map[k] : colour[c]);
            }
        }
    }
}

template <bool kUseMap>
void PlainEdgeMixYuv(const MixJob& j) {
    std::uint8_t colour[4];
    std::memcpy(colour, &j.colour, 4);
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int p = 0; p < j.width / 2; ++p) {
            // One weight per pair comes from the truncated mean of its two matte bytes.
            const EdgeWeights w = PlainEdge(j, (r.matte[j.matte_step * 2 * p] + r.matte[j.matte_step * (2 * p + 1)]) >> 1);
            for (int c = 0; c < 4; ++c) {
                const int k = 4 * p + c;
                r.out[k] = Mix3(w, r.a[k], r.b[k], kUseMap ? r.map[k] : colour[c]);
            }
        }
    }
}

// The plain family's cross-fade leaves the output untouched.
void NoCrossFade(const MixJob&) {}

// ---- Rule bodies (the SIMD classes' arithmetic).

std::uint8_t RuleMix(int w8, int a, int b) { return static_cast<std::uint8_t>((a * (w8 + 1) + b * (256 - w8)) >> 8); }
// The weight is doubled onto one half of the range, giving A against the colour for 128..255 and
// the colour against B for 0..127. For example, w8 = 64 gives (129 c + 128 b) >> 8. Because the
// top doubled weight is 254, w8 = 255 does not give A exactly.
std::uint8_t RuleEdgeMix(int w8, int a, int b, int c) {
    if (w8 >= 128) {
        const int w2 = 2 * w8 - 256;
        return static_cast<std::uint8_t>((a * (w2 + 1) + c * (256 - w2)) >> 8);
    }
    return static_cast<std::uint8_t>((c * (2 * w8 + 1) + b * (256 - 2 * w8)) >> 8);
}

template <class Px>
void RuleMatte(const MixJob& j) {
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int x = 0; x < j.width; ++x) {
            const int w = RuleWeight8(j.offset, j.gain, r.matte[j.matte_step * x]);
            for (int c = 0; c < Px::kBytes; ++c) {
                const int k = x * Px::kBytes + c;
                r.out[k] = RuleMix(w, r.a[k], r.b[k]);
            }
        }
    }
}

void RuleMatteYuv(const MixJob& j) {
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        RuleMatteYuv422Pairs(j, r.a, r.b, r.out, r.matte, 0, j.width / 2);
    }
}

// Groups of 8 bytes: two RGB32 pixels. A group whose weights are all 255 copies A.
template <bool kUseMap>
void RuleEdgeMixRgb32(const MixJob& j) {
    // The colour's four bytes are taken in the uint32's in-memory order, one per pixel byte.
    std::uint8_t colour[4];
    std::memcpy(colour, &j.colour, 4);
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int x = 0; x < j.width; x += 2) {
            // With an odd width, the last group has one pixel.
            const int n = x + 1 < j.width ? 2 : 1;
            int w[2];
            bool all_a = true;
            for (int i = 0; i < n; ++i) {
                w[i] = RuleWeight8(j.offset, j.gain, r.matte[j.matte_step * (x + i)]);
                all_a = all_a && w[i] == 255;
            }
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c) {
                    const int k = 4 * (x + i) + c;
                    // A group copies A only when every pixel in it weighs 255, since RuleEdgeMix
                    // alone would still mix in a little of the colour.
                    r.out[k] = all_a ? r.a[k] : RuleEdgeMix(w[i], r.a[k], r.b[k], kUseMap ? r.map[k] : colour[c]);
                }
        }
    }
}

// Groups of 8 bytes: two pairs, each with the weight of its mean matte byte.
template <bool kUseMap>
void RuleEdgeMixYuv(const MixJob& j) {
    std::uint8_t colour[4];
    std::memcpy(colour, &j.colour, 4);
    const int pairs = j.width / 2;
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int p = 0; p < pairs; p += 2) {
            const int n = p + 1 < pairs ? 2 : 1;
            int w[2];
            bool all_a = true;
            for (int i = 0; i < n; ++i) {
                const int m = (r.matte[j.matte_step * 2 * (p + i)] + r.matte[j.matte_step * (2 * (p + i) + 1)]) >> 1;
                w[i] = RuleWeight8(j.offset, j.gain, m);
                all_a = all_a && w[i] == 255;
            }
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c) {
                    const int k = 4 * (p + i) + c;
                    r.out[k] = all_a ? r.a[k] : RuleEdgeMix(w[i], r.a[k], r.b[k], kUseMap ? r.map[k] : colour[c]);
                }
        }
    }
}

void RuleCrossFade(const MixJob& j) {
    // Only the low byte of offset is the weight. Each product is shifted on its own before the two
    // are added. For example, a8 = 128, a = 200 and b = 100 give (127 * 100 >> 8) + (128 * 200 >>
    // 8) = 49 + 100 = 149.
    const int a8 = j.offset & 0xFF;
    const int bytes = j.width * j.bytes_per_pixel;
    for (int y = 0; y < j.height; ++y) {
        const RowSet r = RowsOf(j, y);
        for (int k = 0; k < bytes; ++k)
            r.out[k] = static_cast<std::uint8_t>(((255 - a8) * r.b[k] >> 8) + (a8 * r.a[k] >> 8));
    }
}

}  // namespace

// Pair p covers pixels 2p and 2p+1, and all four of its bytes share one weight.
void RuleMatteYuv422Pairs(const MixJob& j, const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out,
                          const std::uint8_t* matte, int first_pair, int end_pair) {
    const int last = j.width - 1;
    // Neighbour indices are clamped into 0..last, so pair 0 counts pixel 0 twice and the row's
    // last pixel stands in for the one past the end.
    auto weight = [&](int x) { return RuleWeight8(j.offset, j.gain, matte[j.matte_step * (x < 0 ? 0 : (x > last ? last : x))]); };
    for (int p = first_pair; p < end_pair; ++p) {
        const int x = 2 * p;
        // The weight is the truncated mean of four pixel weights. For example, weights 0, 255, 255
        // and 0 give 510 >> 2 = 127.
        const int w = (weight(x - 1) + weight(x) + weight(x + 1) + weight(x + 2)) >> 2;
        for (int c = 0; c < 4; ++c) out[4 * p + c] = RuleMix(w, a[4 * p + c], b[4 * p + c]);
    }
}

const MixBodies& PlainMixBodies() {
    // The entries follow the field order of MixBodies, where the map bodies are listed as rgb32,
    // yuv422, rgb24.
    static constexpr MixBodies kBodies = {
        NoCrossFade,
        PlainMatteYuv,        PlainMatte<Rgb32Px>,         PlainMatte<Rgb24Px>,
        PlainEdgeMixYuv<false>, PlainEdgeMix<Rgb32Px, false>, PlainEdgeMix<Rgb24Px, false>,
        PlainEdgeMix<Rgb32Px, true>, PlainEdgeMixYuv<true>, PlainEdgeMix<Rgb24Px, true>,
    };
    return kBodies;
}

// The SIMD classes keep the plain 24-bit edge and map bodies.
const MixBodies& RuleMixBodies() {
    // The matte and YUV or RGB32 edge and map bodies use RuleWeight8's 0..255 weights. The RGB24
    // entries keep PlainEdge's 0..256 weights.
    static constexpr MixBodies kBodies = {
        RuleCrossFade,
        RuleMatteYuv,           RuleMatte<Rgb32Px>,         RuleMatte<Rgb24Px>,
        RuleEdgeMixYuv<false>,  RuleEdgeMixRgb32<false>,    PlainEdgeMix<Rgb24Px, false>,
        RuleEdgeMixRgb32<true>, RuleEdgeMixYuv<true>,       PlainEdgeMix<Rgb24Px, true>,
    };
    return kBodies;
}

}  // namespace zn::runtime
