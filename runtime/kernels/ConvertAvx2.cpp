#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/ConvertScalar.h"

// Everything from here on is compiled for AVX2; the shared scalar headers are included
// above, so none of their inline functions is built for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace zn::runtime {
namespace {

struct V256 {
    using V = __m256i;
    // Two 128-bit lanes: byte shuffles, unpacks and Bsrli8 act within each lane separately.
    static constexpr int kLanes = 2;
    static constexpr int kBytes = 32;

    static V Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void Store(std::uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    // Reads the destination, keeps the top byte of each 32-bit pixel and ORs v over it. The old
    // alpha is left unchanged only where v's alpha byte is zero.
    static void StoreKeepAlpha(std::uint8_t* p, V v) {
        const V alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        Store(p, _mm256_or_si256(_mm256_and_si256(Load(p), alpha), v));
    }
    // The 16-byte table goes to both lanes, because Shuffle8 indexes within each lane.
    static V Lane(const std::int8_t (&m)[16]) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
    }
    static V Lane16(short a, short b, short c, short d, short e, short f, short g, short h) {
        return _mm256_broadcastsi128_si256(_mm_setr_epi16(a, b, c, d, e, f, g, h));
    }
    // AVX2 has no variable qword permute across lanes, so each qword index q becomes the dword
    // pair 2q, 2q+1: for example, {0, 2, 1, 3} gives {0, 1, 4, 5, 2, 3, 6, 7}.
    static V QwordIndexFrom(const std::int64_t* q) {
        return _mm256_setr_epi32(static_cast<int>(2 * q[0]), static_cast<int>(2 * q[0] + 1),
                                 static_cast<int>(2 * q[1]), static_cast<int>(2 * q[1] + 1),
                                 static_cast<int>(2 * q[2]), static_cast<int>(2 * q[2] + 1),
                                 static_cast<int>(2 * q[3]), static_cast<int>(2 * q[3] + 1));
    }
    static V Set8(char v) { return _mm256_set1_epi8(v); }
    static V Set16(short v) { return _mm256_set1_epi16(v); }
    static V Set32(int v) { return _mm256_set1_epi32(v); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Srli16(V a, int k) { return _mm256_srli_epi16(a, k); }
    static V Srai32(V a, int k) { return _mm256_srai_epi32(a, k); }
    // Shifts each lane right by 8 bytes on its own, not the whole vector.
    static V Bsrli8(V a) { return _mm256_bsrli_epi128(a, 8); }
    static V MulhiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V Mulhrs(V a, V b) { return _mm256_mulhrs_epi16(a, b); }
    static V Madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V Maddubs(V a, V b) { return _mm256_maddubs_epi16(a, b); }
    static V Packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V Packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V Shuffle8(V a, V m) { return _mm256_shuffle_epi8(a, m); }
    static V Unpacklo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V Unpackhi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V Unpacklo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V Unpackhi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V Unpacklo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V Unpackhi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V Unpacklo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V Unpackhi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
    // Both permutes are the same dword instruction, so a qword permute needs its index built by
    // QwordIndexFrom.
    static V PermuteQwords(V a, V index) { return _mm256_permutevar8x32_epi32(a, index); }
    static V PermuteDwords(V a, V index) { return _mm256_permutevar8x32_epi32(a, index); }
};

}  // namespace
}  // namespace zn::runtime

#include "runtime/kernels/ConvertVector.h"

namespace zn::runtime {

// Returns a reference to the template's single table for V256, so every caller shares one
// instance.
const ZrlRoutineTable& Avx2Routines() { return vec::kVectorRoutines<V256>; }

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
