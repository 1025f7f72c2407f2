#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/ConvertScalar.h"

// Everything from here on is compiled for AVX-512 (F, BW, VL); the shared scalar headers
// are included above, so none of their inline functions is built for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
#endif

namespace zn::runtime {
namespace {

// GCC 12's unmasked forms of some AVX-512 intrinsics start from an "undefined" register
// that its own -Wuninitialized then reports; the all-lanes masked forms are the same
// instructions.
constexpr __mmask16 kAll32 = 0xFFFF;
constexpr __mmask8 kAll64 = 0xFF;

struct V512 {
    using V = __m512i;
    static constexpr int kLanes = 4;
    static constexpr int kBytes = 64;

    static V Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    static void Store(std::uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
    static void StoreKeepAlpha(std::uint8_t* p, V v) { _mm512_mask_storeu_epi8(p, 0x7777777777777777ull, v); }
    static V Lane(const std::int8_t (&m)[16]) {
        return _mm512_maskz_broadcast_i32x4(kAll32, _mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
    }
    static V Lane16(short a, short b, short c, short d, short e, short f, short g, short h) {
        return _mm512_maskz_broadcast_i32x4(kAll32, _mm_setr_epi16(a, b, c, d, e, f, g, h));
    }
    static V QwordIndexFrom(const std::int64_t* q) { return _mm512_loadu_si512(q); }
    static V Set8(char v) { return _mm512_set1_epi8(v); }
    static V Set16(short v) { return _mm512_set1_epi16(v); }
    static V Set32(int v) { return _mm512_set1_epi32(v); }
    static V And(V a, V b) { return _mm512_and_si512(a, b); }
    static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
    static V Srli16(V a, int k) { return _mm512_srli_epi16(a, k); }
    static V Srai32(V a, int k) { return _mm512_maskz_srai_epi32(kAll32, a, static_cast<unsigned>(k)); }
    static V Bsrli8(V a) { return _mm512_bsrli_epi128(a, 8); }
    static V MulhiU16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    static V Mulhrs(V a, V b) { return _mm512_mulhrs_epi16(a, b); }
    static V Madd16(V a, V b) { return _mm512_madd_epi16(a, b); }
    static V Maddubs(V a, V b) { return _mm512_maddubs_epi16(a, b); }
    static V Packs32(V a, V b) { return _mm512_packs_epi32(a, b); }
    static V Packus16(V a, V b) { return _mm512_packus_epi16(a, b); }
    static V Shuffle8(V a, V m) { return _mm512_shuffle_epi8(a, m); }
    static V Unpacklo8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
    static V Unpackhi8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
    static V Unpacklo16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
    static V Unpackhi16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
    static V Unpacklo32(V a, V b) { return _mm512_maskz_unpacklo_epi32(kAll32, a, b); }
    static V Unpackhi32(V a, V b) { return _mm512_maskz_unpackhi_epi32(kAll32, a, b); }
    static V Unpacklo64(V a, V b) { return _mm512_maskz_unpacklo_epi64(kAll64, a, b); }
    static V Unpackhi64(V a, V b) { return _mm512_maskz_unpackhi_epi64(kAll64, a, b); }
    static V PermuteQwords(V a, V index) { return _mm512_maskz_permutexvar_epi64(kAll64, index, a); }
    static V PermuteDwords(V a, V index) { return _mm512_maskz_permutexvar_epi32(kAll32, index, a); }
};

}  // namespace
}  // namespace zn::runtime

#include "runtime/kernels/ConvertVector.h"

namespace zn::runtime {

const ZrlRoutineTable& Avx512Routines() { return vec::kVectorRoutines<V512>; }

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
