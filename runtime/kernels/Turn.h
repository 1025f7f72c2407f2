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

}  // namespace zn::runtime
