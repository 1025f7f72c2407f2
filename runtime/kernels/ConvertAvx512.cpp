#include <immintrin.h>

#include <algorithm>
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

namespace {

// ---- RGB24 <-> RGB32 by byte permutes (AVX-512 VBMI): one permute a vector instead of a
// dword permute and a byte shuffle.
#define ZN_AVX512_VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

// Byte k of the 24-bit side of output vector `part` (of `bytes` bytes) of a step on the
// 32-bit side, counted from the start of that part's two input vectors.
constexpr std::uint8_t Rgb32ToRgb24Index(int part, int k, int bytes) {
    const int out = bytes * part + k;
    return static_cast<std::uint8_t>(4 * (out / 3) + out % 3 - bytes * part);
}

constexpr __mmask64 kAll8 = ~0ull;  // the masked form: see kAll32

ZN_AVX512_VBMI __m512i IndexVector(const std::uint8_t (&bytes)[64]) { return _mm512_loadu_si512(bytes); }

// Sixteen pixels a step: bytes 3j..3j+2 of one load into bytes 4j..4j+2, the alpha bytes
// kept by the masked store. The load reads 64 bytes, a third more than the pixels it
// converts. (The row loop is its own: a shared one built without VBMI would call the step.)
ZN_AVX512_VBMI int Rgb24ToRgb32Vbmi(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                                    int src_stride) {
    std::uint8_t widen[64];
    for (int k = 0; k < 64; ++k) widen[k] = static_cast<std::uint8_t>(3 * (k / 4) + (k % 4 == 3 ? 0 : k % 4));
    const __m512i index = IndexVector(widen);
    constexpr __mmask64 kColour = 0x7777777777777777ull;
    constexpr int kDestinationAhead = 4096;  // bytes; a prefetch past the frame does nothing
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        int x = 0;
        for (; x + 16 <= width && 3 * x + 64 <= 3 * width; x += 16) {
            // The store keeps bytes of the line, so the line is read first: fetched ahead, as
            // the loads' lines are by the processor.
            _mm_prefetch(reinterpret_cast<const char*>(d + 4 * x + kDestinationAhead), _MM_HINT_T0);
            _mm512_mask_storeu_epi8(d + 4 * x, kColour,
                                    _mm512_maskz_permutexvar_epi8(kAll8, index, _mm512_loadu_si512(s + 3 * x)));
        }
        // The row's last pixels (the whole load above would read past the row): 3n bytes
        // loaded, 4n stored.
        for (; x < width; x += 16) {
            const int n = std::min(16, width - x);
            const __mmask64 in = (1ull << (3 * n)) - 1, out = n == 16 ? kColour : kColour & ((1ull << (4 * n)) - 1);
            _mm512_mask_storeu_epi8(d + 4 * x, out,
                                    _mm512_maskz_permutexvar_epi8(kAll8, index, _mm512_maskz_loadu_epi8(in, s + 3 * x)));
        }
    }
    return 0;
}

// Up to sixteen pixels: n loaded, 3n bytes stored.
ZN_AVX512_VBMI void Rgb32ToRgb24Few(const std::uint8_t* s, std::uint8_t* d, int n, __m512i drop_alpha) {
    const __mmask64 in = n == 16 ? kAll8 : (1ull << (4 * n)) - 1, out = (1ull << (3 * n)) - 1;
    _mm512_mask_storeu_epi8(d, out, _mm512_maskz_permutexvar_epi8(kAll8, drop_alpha, _mm512_maskz_loadu_epi8(in, s)));
}

// Thirty-two pixels a step on 256-bit vectors: four loads, three stores, each store's
// bytes permuted from two neighbouring loads; then sixteen a step as the plain AVX-512
// row does. Whole 512-bit steps split a line with every access on rows that do not start
// a line; the narrower ones split half as often, and the stores none (see the head).
ZN_AVX512_VBMI int Rgb32ToRgb24Vbmi(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                                    int src_stride) {
    std::uint8_t narrow[3][32];
    for (int part = 0; part < 3; ++part)
        for (int k = 0; k < 32; ++k) narrow[part][k] = Rgb32ToRgb24Index(part, k, 32);
    const __m256i j0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(narrow[0]));
    const __m256i j1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(narrow[1]));
    const __m256i j2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(narrow[2]));
    std::uint8_t drop[64];
    for (int k = 0; k < 64; ++k) drop[k] = static_cast<std::uint8_t>(k < 48 ? 4 * (k / 3) + k % 3 : 0);
    const __m512i drop_alpha = IndexVector(drop);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* s = RowAt(src, src_stride, row);
        std::uint8_t* d = RowAt(dst, dst_stride, row);
        // The pixels before the first whose bytes start a 32-byte block (3 x 11 = 1 mod
        // 32): the whole steps' stores then never split over two lines.
        const int head = static_cast<int>((-reinterpret_cast<std::uintptr_t>(d) & 31) * 11 & 31);
        int x = 0;
        if (width >= head + 64) {
            for (; x + 16 <= head; x += 16) Rgb32ToRgb24Few(s + 4 * x, d + 3 * x, 16, drop_alpha);
            if (x < head) Rgb32ToRgb24Few(s + 4 * x, d + 3 * x, head - x, drop_alpha);
            x = head;
        }
        for (; x + 32 <= width; x += 32) {
            const std::uint8_t* p = s + 4 * x;
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
            const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 3 * x), _mm256_permutex2var_epi8(a, j0, b));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 3 * x + 32), _mm256_permutex2var_epi8(b, j1, c));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 3 * x + 64), _mm256_permutex2var_epi8(c, j2, e));
        }
        // A 64-byte store holds sixteen pixels: a third more than they need.
        for (; x + 16 <= width && 3 * x + 64 <= 3 * width; x += 16)
            _mm512_storeu_si512(d + 3 * x, _mm512_maskz_permutexvar_epi8(kAll8, drop_alpha, _mm512_loadu_si512(s + 4 * x)));
        for (; x < width; x += 16) Rgb32ToRgb24Few(s + 4 * x, d + 3 * x, std::min(16, width - x), drop_alpha);
    }
    return 0;
}

#undef ZN_AVX512_VBMI

ZrlRoutineTable MakeAvx512Routines() {
    ZrlRoutineTable table = vec::kVectorRoutines<V512>;
    if (CpuHasAvx512Vbmi()) {
        table.ZrlRgb24ToRgb32 = Rgb24ToRgb32Vbmi;
        table.ZrlRgb32ToRgb24 = Rgb32ToRgb24Vbmi;
    }
    return table;
}

}  // namespace

const ZrlRoutineTable& Avx512Routines() {
    static const ZrlRoutineTable kTable = MakeAvx512Routines();
    return kTable;
}

}  // namespace zn::runtime

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
