#pragma once

// One row of a nearest-sample turn of an 8-bit picture: out[j] is the picture's byte at
// row (row + j step_row) >> 16 and column (col + j step_col) >> 16, for j in [0, count).
// The caller clips the row so that every sample lies inside the picture, and gives a
// picture that may be read up to 3 bytes past any of its pixels (one spare row).

#include <cstdint>

namespace zn::runtime {

struct TurnRow8 {
    const std::uint8_t* picture;
    int picture_stride;
    std::uint8_t* out;
    std::int32_t col, row;  // 16.16, of out[0]
    std::int32_t step_col, step_row;
    int count;
};

using TurnRow8Func = void (*)(const TurnRow8& row);

void TurnRow8Plain(const TurnRow8& row);
void TurnRow8Avx2(const TurnRow8& row);    // only when CpuHasAvx2()
void TurnRow8Avx512(const TurnRow8& row);  // only when CpuHasAvx512()
// AVX-512 when the live set is AVX-512, else AVX2 when the processor has it, else the plain row.
TurnRow8Func BestTurnRow8();

// Eight rows of a turn at once: row k, at out + k out_stride, takes its samples j in
// [lo, hi) as a TurnRow8 from col[k], row[k] (16.16, of the row's sample 0) would. The
// caller clips [lo, hi) so that every sample of the eight rows lies inside the picture.
struct TurnRows8 {
    const std::uint8_t* picture;
    int picture_stride, picture_width, picture_height;
    std::uint8_t* out;
    int out_stride;
    std::int32_t col[8], row[8];
    std::int32_t step_col, step_row;
    int lo, hi;
};

using TurnRows8Func = void (*)(const TurnRows8& rows);

// Samples j in [lo, hi) of each of the eight rows by `row`.
void TurnRows8Each(const TurnRows8& rows, TurnRow8Func row, int lo, int hi);
// Row by row with BestTurnRow8().
void TurnRows8ByRow(const TurnRows8& rows);
// Blocks of 8 x 8 samples, each looked up in the 16 x 16 source bytes around it: by byte
// permutes (only when CpuHasAvx512Vbmi()), or by 16-bit permutes (only when
// CpuHasAvx512()). The columns short of a block go row by row, and so does the rest of the
// rows from a block whose samples spread wider (rows two apart, as a field's are, at most
// angles), or all of them in a picture under 16 pixels a side.
void TurnRows8Avx512Vbmi(const TurnRows8& rows);
void TurnRows8Avx512(const TurnRows8& rows);
// The blocks when the live set is AVX-512, else row by row.
TurnRows8Func BestTurnRows8();

}  // namespace zn::runtime
