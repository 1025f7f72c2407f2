/*
 * Samples an 8-bit picture by nearest neighbour along rows of 16.16 fixed-point positions. Each
 * output byte is the picture byte at the integer part of a position advanced by a fixed step per
 * sample. The plain row reads one byte at a time. The AVX2 row gathers 8 words per step and the
 * AVX-512 row gathers 16. Each wider row hands its leftover samples, via From, to the next
 * narrower one. TurnRows8Each splits eight-row jobs into single rows, and the Best functions
 * choose versions from the live instruction set and processor flags.
 */
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "runtime/kernels/PixelTypes.h"
#include "runtime/kernels/Turn.h"

// Kernels compiled for AVX2 are marked one by one (see ConvertAvx2.cpp).
#define ZN_AVX2 __attribute__((target("avx2")))

namespace zn::runtime {

namespace {

// The row from its sample j on.
TurnRow8 From(const TurnRow8& r, int j) {
    // Skips j samples: the output pointer and both positions advance, and count shrinks to match.
    TurnRow8 rest = r;
    rest.out += j;
    rest.col += j * r.step_col;
    rest.row += j * r.step_row;
    rest.count -= j;
    return rest;
}

}  // namespace

void TurnRow8Plain(const TurnRow8& r) {
    std::int32_t col = r.col, row = r.row;
    for (int j = 0; j < r.count; ++j, col += r.step_col, row += r.step_row)
        r.out[j] = r.picture[static_cast<std::ptrdiff_t>(row >> 16) * r.picture_stride + (col >> 16)];
}

// Eight samples per step: their offsets in 32-bit lanes, one gather of the 32-bit words
// that start at them, the first byte of each kept.
ZN_AVX2 void TurnRow8Avx2(const TurnRow8& r) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane i starts i steps on, and later each lane advances by eight steps at a time.
    __m256i col = _mm256_add_epi32(_mm256_set1_epi32(r.col), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.step_col)));
    __m256i row = _mm256_add_epi32(_mm256_set1_epi32(r.row), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.step_row)));
    const __m256i col8 = _mm256_set1_epi32(r.step_col * 8), row8 = _mm256_set1_epi32(r.step_row * 8);
    const __m256i stride = _mm256_set1_epi32(r.picture_stride);
    // In each 128-bit half this picks bytes 0, 4, 8 and 12, the low byte of each gathered word,
    // and -1 zeroes the rest.
    const __m256i first_bytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                                 0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const int* base = reinterpret_cast<const int*>(r.picture);
    int j = 0;
    for (; j + 8 <= r.count; j += 8) {
        const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(row, 16), stride),
                                                _mm256_srai_epi32(col, 16));
        // Scale 1 makes the offsets byte offsets; each lane reads four bytes from its sample,
        // which is why the picture must allow reading 3 bytes past it.
        const __m256i words = _mm256_i32gather_epi32(base, offset, 1);
        const __m256i bytes = _mm256_shuffle_epi8(words, first_bytes);
        // Lanes 0 and 4 hold the four bytes of each 128-bit half, and joined they give the eight
        // samples in order.
        const std::uint64_t eight = static_cast<std::uint32_t>(_mm256_extract_epi32(bytes, 0)) |
                                    static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_extract_epi32(bytes, 4)))
                                        << 32;
        std::memcpy(r.out + j, &eight, 8);
        col = _mm256_add_epi32(col, col8);
        row = _mm256_add_epi32(row, row8);
    }
    // The fewer than eight samples left go one by one.
    TurnRow8Plain(From(r, j));
}

// Sixteen samples per step: the same offsets, one gather, each word's first byte by the
// narrowing store.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) void TurnRow8Avx512(const TurnRow8& r) {
    constexpr __mmask16 kAll = 0xFFFF;  // the masked forms: see ConvertAvx512.cpp
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i col = _mm512_add_epi32(_mm512_set1_epi32(r.col), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(r.step_col)));
    __m512i row = _mm512_add_epi32(_mm512_set1_epi32(r.row), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(r.step_row)));
    const __m512i col16 = _mm512_set1_epi32(r.step_col * 16), row16 = _mm512_set1_epi32(r.step_row * 16);
    const __m512i stride = _mm512_set1_epi32(r.picture_stride);
    std::uint8_t* const out = r.out;  // held apart: the stores could alias the row's fields
    const int count = r.count;
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        const __m512i offset = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_maskz_srai_epi32(kAll, row, 16), stride),
                                                _mm512_maskz_srai_epi32(kAll, col, 16));
        const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, offset, r.picture, 1);
        // The narrowing store keeps the low byte of each gathered word, which is the sample
        // itself.
        _mm512_mask_cvtepi32_storeu_epi8(out + j, kAll, words);
        col = _mm512_add_epi32(col, col16);
        row = _mm512_add_epi32(row, row16);
    }
    // The fewer than 16 samples left go through AVX2, which passes its own remainder on to the
    // plain row.
    TurnRow8Avx2(From(r, j));
}

void TurnRows8Each(const TurnRows8& r, TurnRow8Func row, int lo, int hi) {
    if (lo >= hi) return;
    // Row k starts lo samples in, with the output offset by lo and both positions advanced lo
    // steps, and it covers hi - lo samples.
    for (int k = 0; k < 8; ++k)
        row({r.picture, r.picture_stride, r.out + static_cast<std::ptrdiff_t>(k) * r.out_stride + lo,
             r.col[k] + lo * r.step_col, r.row[k] + lo * r.step_row, r.step_col, r.step_row, hi - lo});
}

void TurnRows8ByRow(const TurnRows8& r) { TurnRows8Each(r, BestTurnRow8(), r.lo, r.hi); }

TurnRows8Func BestTurnRows8() {
    // With VBMI the blocks use byte permutes; without it they use the 32-bit permute version.
    if (LiveIsa() == Isa::kAvx512) return CpuHasAvx512Vbmi() ? TurnRows8Avx512Vbmi : TurnRows8Avx512;
    return TurnRows8ByRow;
}

TurnRow8Func BestTurnRow8() {
    if (LiveIsa() == Isa::kAvx512) return TurnRow8Avx512;
    return CpuHasAvx2() ? TurnRow8Avx2 : TurnRow8Plain;
}

}  // namespace zn::runtime
