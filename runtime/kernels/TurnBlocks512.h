#pragma once

// Eight rows of a turn by blocks of 8 x 8 samples on 512-bit vectors, written once for two
// ways of looking samples up in a block's 16 x 16 source bytes. A file per instruction set
// includes this header inside its own target region (as ConvertVector.h is included) and
// instantiates TurnBlocks512 with its Lookup, which supplies
//   static BlockRows Samples(rows0, rows4, rows8, rows12, index0, index1, index2, index3, origin):
// the source bytes in four vectors of four 16-byte rows; each sample's index (row 16 + col,
// of the whole picture, in the 32-bit lanes of index0 for rows 0 and 1, index1 for rows 2 and
// 3...) less origin lies in 0..255; the 64 samples come back as bytes, two rows a vector.

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "runtime/kernels/Turn.h"

namespace zn::runtime {
// Each including file's own copy, compiled for its own set: nothing here is shared.
namespace {

// A block's samples: rows 2q and 2q + 1, eight bytes each, in pairs[q].
struct BlockRows {
    __m128i pairs[4];
};

// 16 bytes of each of four rows, `stride` apart.
inline __m512i FourLines(const std::uint8_t* p, std::ptrdiff_t stride) {
    const auto line = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    return _mm512_inserti32x4(
        _mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(line(p)), line(p + stride), 1), line(p + 2 * stride), 2),
        line(p + 3 * stride), 3);
}

// (row >> 16) 16 + (col >> 16) in each 32-bit lane.
inline __m512i SampleIndex(__m512i row, __m512i col) {
    constexpr __mmask16 kAll = 0xFFFF;
    return _mm512_add_epi32(_mm512_and_si512(_mm512_maskz_srai_epi32(kAll, row, 16 - 4), _mm512_set1_epi32(~15)),
                            _mm512_maskz_srai_epi32(kAll, col, 16));
}

// Two rows of eight bytes, `pair`'s low half at `out`, its high half a row below.
inline void StorePair(std::uint8_t* out, std::ptrdiff_t stride, __m128i pair) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), pair);
    _mm_storeh_pd(reinterpret_cast<double*>(out + stride), _mm_castsi128_pd(pair));
}

// `upper` in the low eight 32-bit lanes, `lower` in the high eight.
inline __m512i TwoRows(std::int32_t upper, std::int32_t lower) {
    return _mm512_mask_set1_epi32(_mm512_set1_epi32(upper), 0xFF00, lower);
}

// Each block: the 16 x 16 source bytes from the least row and column any of its samples
// reads (four vectors of four 16-byte rows), every sample's byte index in them,
// (row - r0) 16 + (col - c0), looked up by Lookup. Returns the column the blocks stop at:
// the caller takes the rest row by row (all of it in a picture under 16 pixels a side).
template <class Lookup>
int TurnBlocks512(const TurnRows8& r) {
    constexpr int kSide = 16;
    constexpr int kPrefetchBlocks = 8;
    constexpr int kOutputAhead = 512;
    if (r.picture_width < kSide || r.picture_height < kSide) return r.lo;
    std::int32_t least_row = r.row[0], most_row = r.row[0], least_col = r.col[0], most_col = r.col[0];
    for (int k = 1; k < 8; ++k) {
        least_row = std::min(least_row, r.row[k]);
        most_row = std::max(most_row, r.row[k]);
        least_col = std::min(least_col, r.col[k]);
        most_col = std::max(most_col, r.col[k]);
    }
    // Vector q holds rows 2q and 2q + 1, eight samples each, from sample lo on.
    const __m512i within_row = _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7),
                                                  _mm512_set1_epi32(r.step_row));
    const __m512i within_col = _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7),
                                                  _mm512_set1_epi32(r.step_col));
    const std::int32_t lo_row = r.lo * r.step_row, lo_col = r.lo * r.step_col;
    __m512i row0 = _mm512_add_epi32(TwoRows(r.row[0] + lo_row, r.row[1] + lo_row), within_row);
    __m512i row1 = _mm512_add_epi32(TwoRows(r.row[2] + lo_row, r.row[3] + lo_row), within_row);
    __m512i row2 = _mm512_add_epi32(TwoRows(r.row[4] + lo_row, r.row[5] + lo_row), within_row);
    __m512i row3 = _mm512_add_epi32(TwoRows(r.row[6] + lo_row, r.row[7] + lo_row), within_row);
    __m512i col0 = _mm512_add_epi32(TwoRows(r.col[0] + lo_col, r.col[1] + lo_col), within_col);
    __m512i col1 = _mm512_add_epi32(TwoRows(r.col[2] + lo_col, r.col[3] + lo_col), within_col);
    __m512i col2 = _mm512_add_epi32(TwoRows(r.col[4] + lo_col, r.col[5] + lo_col), within_col);
    __m512i col3 = _mm512_add_epi32(TwoRows(r.col[6] + lo_col, r.col[7] + lo_col), within_col);
    const __m512i row8 = _mm512_set1_epi32(8 * r.step_row), col8 = _mm512_set1_epi32(8 * r.step_col);
    // The block's least and most sample, from its rows' least and most start.
    const std::int32_t row_least = r.step_row < 0 ? 7 * r.step_row : 0, row_most = r.step_row > 0 ? 7 * r.step_row : 0;
    const std::int32_t col_least = r.step_col < 0 ? 7 * r.step_col : 0, col_most = r.step_col > 0 ? 7 * r.step_col : 0;
    const int blocks_end = r.lo + (r.hi - r.lo) / 8 * 8;
    // The least row and column of the 16 x 16 bytes of the block at column x: those of its
    // least sample, moved in where they would pass the picture's far edges.
    const auto origin = [&](int x, int& r0, int& c0) {
        r0 = std::min((least_row + x * r.step_row + row_least) >> 16, r.picture_height - kSide);
        c0 = std::min((least_col + x * r.step_col + col_least) >> 16, r.picture_width - kSide);
    };
    // Held apart: the stores could alias the rows' fields.
    const std::uint8_t* const picture = r.picture;
    const std::ptrdiff_t picture_stride = r.picture_stride, out_stride = r.out_stride;
    std::uint8_t* const out_rows = r.out;
    // Every block's samples lie within 16 rows and columns of its origin when the rows'
    // spread, one more for the rounding, is under 16; an origin moved in from the far edges
    // still has every sample, all inside the picture, within its 16.
    const bool all_fit = ((most_row - least_row + row_most - row_least) >> 16) + 1 < kSide &&
                         ((most_col - least_col + col_most - col_least) >> 16) + 1 < kSide;
    int x = r.lo;
    for (; x < blocks_end; x += 8) {
        int r0, c0;
        origin(x, r0, c0);
        if (!all_fit) {
            const int r1 = (most_row + x * r.step_row + row_most) >> 16;
            const int c1 = (most_col + x * r.step_col + col_most) >> 16;
            if (r1 - r0 >= kSide || c1 - c0 >= kSide)
                break;  // the rest row by row
        }
        // The lines of the four blocks from kPrefetchBlocks on, every fourth block: a
        // turn's blocks walk across the source's rows, which the processor's prefetchers
        // do not follow. Four blocks' 16 x 16 bytes overlap: their rows and columns span
        // at most 41, two lines of each row. And the eight output rows' lines
        // kOutputAhead bytes on: a store waits for its line, which nothing fetches ahead.
        if ((x - r.lo) % 32 == 0 && x + 8 * (kPrefetchBlocks + 3) < blocks_end) {
            int first_r0, first_c0, last_r0, last_c0;
            origin(x + 8 * kPrefetchBlocks, first_r0, first_c0);
            origin(x + 8 * (kPrefetchBlocks + 3), last_r0, last_c0);
            const int top = std::min(first_r0, last_r0), bottom = std::max(first_r0, last_r0) + kSide;
            const int left = std::min(first_c0, last_c0), right = std::max(first_c0, last_c0) + kSide - 1;
            const std::uint8_t* ahead = picture + top * picture_stride;
            for (int k = top; k < bottom; ++k, ahead += picture_stride) {
                _mm_prefetch(reinterpret_cast<const char*>(ahead + left), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(ahead + right), _MM_HINT_T0);
            }
            std::uint8_t* out_ahead = out_rows + x + kOutputAhead;
            for (int k = 0; k < 8; ++k, out_ahead += out_stride)
                _mm_prefetch(reinterpret_cast<const char*>(out_ahead), _MM_HINT_T0);
        }
        const std::uint8_t* source = picture + r0 * picture_stride + c0;
        const std::ptrdiff_t apart = 4 * picture_stride;
        const __m512i rows0 = FourLines(source, picture_stride), rows4 = FourLines(source + apart, picture_stride),
                      rows8 = FourLines(source + 2 * apart, picture_stride),
                      rows12 = FourLines(source + 3 * apart, picture_stride);
        const __m512i index0 = SampleIndex(row0, col0), index1 = SampleIndex(row1, col1),
                      index2 = SampleIndex(row2, col2), index3 = SampleIndex(row3, col3);
        row0 = _mm512_add_epi32(row0, row8);
        row1 = _mm512_add_epi32(row1, row8);
        row2 = _mm512_add_epi32(row2, row8);
        row3 = _mm512_add_epi32(row3, row8);
        col0 = _mm512_add_epi32(col0, col8);
        col1 = _mm512_add_epi32(col1, col8);
        col2 = _mm512_add_epi32(col2, col8);
        col3 = _mm512_add_epi32(col3, col8);
        const BlockRows samples = Lookup::Samples(rows0, rows4, rows8, rows12, index0, index1, index2, index3,
                                                  r0 * kSide + c0);
        std::uint8_t* out = out_rows + x;
        StorePair(out, out_stride, samples.pairs[0]);
        StorePair(out + 2 * out_stride, out_stride, samples.pairs[1]);
        StorePair(out + 4 * out_stride, out_stride, samples.pairs[2]);
        StorePair(out + 6 * out_stride, out_stride, samples.pairs[3]);
    }
    return x;
}


}  // namespace
}  // namespace zn::runtime
