#include <immintrin.h>

#include <cstdint>
#include <vector>

#include "runtime/kernels/MixKernels.h"

// Everything from here on is compiled for AVX-512 (F, BW, VL) and VBMI; the shared headers
// are included above, so none of their inline functions is built for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")
#endif

namespace zn::runtime {
namespace {

// The rule's weight of every matte byte: a table of 256 bytes in four vectors, looked up
// 64 bytes at a time (two 128-byte permutes, the top bit of the byte picks one).
struct WeightTable512 {
    __m512i t0, t1, t2, t3;
    std::uint8_t bytes[256];

    WeightTable512(int offset, int gain) {
        for (int m = 0; m < 256; ++m) bytes[m] = static_cast<std::uint8_t>(RuleWeight8(offset, gain, m));
        t0 = _mm512_loadu_si512(bytes);
        t1 = _mm512_loadu_si512(bytes + 64);
        t2 = _mm512_loadu_si512(bytes + 128);
        t3 = _mm512_loadu_si512(bytes + 192);
    }
    __m512i Of(__m512i m) const {
        const __m512i low = _mm512_permutex2var_epi8(t0, m, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, m, t3);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(m), low, high);
    }
    std::uint8_t Byte(int m) const { return bytes[m]; }
};

}  // namespace
}  // namespace zn::runtime

#include "runtime/kernels/MixYuv422Vector512.h"

namespace zn::runtime {
namespace {

MixBodies MakeBodies() {
    MixBodies bodies = Avx2MixBodies();
    bodies.matte_yuv422 = MatteYuv422Of<WeightTable512>;
    return bodies;
}

}  // namespace

const MixBodies& Avx512MixBodies() {
    static const MixBodies kBodies = MakeBodies();
    return kBodies;
}

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
