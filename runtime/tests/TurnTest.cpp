#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/kernels/PixelTypes.h"
#include "runtime/kernels/Turn.h"

namespace zn::runtime {
namespace {

// The vector rows against the plain row: every count up to three of the widest vectors and a
// tail, steps of every sign, starts on and off whole pixels.
TEST(TurnTest, VectorRowsGiveThePlainRowsBytes) {
    struct Vector {
        const char* name;
        bool here;
        TurnRow8Func row;
    };
    const Vector vectors[] = {{"AVX2", CpuHasAvx2(), TurnRow8Avx2}, {"AVX-512", CpuHasAvx512(), TurnRow8Avx512}};
    const int w = 97, h = 61;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(w) * (h + 1));  // a spare row
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 37 + 11);
    struct Walk {
        double col, row, step_col, step_row;
    };
    const Walk walks[] = {{0.0, 0.0, 1.0, 0.0},     {96.99, 0.5, -1.0, 0.0},  {10.25, 5.75, 0.7071, 0.7071},
                          {90.5, 60.9, -0.6, -0.8}, {48.0, 0.0, 0.0, 1.0},    {20.3, 59.0, 0.9659, -0.2588}};
    for (const Walk& walk : walks)
        for (int count = 0; count <= 51; ++count) {
            auto fixed = [](double v) { return static_cast<std::int32_t>(v * 65536.0); };
            TurnRow8 row{picture.data(), w, nullptr, fixed(walk.col), fixed(walk.row), fixed(walk.step_col),
                         fixed(walk.step_row), count};
            // Keep every sample inside the picture.
            while (row.count > 0) {
                const std::int64_t c = row.col + static_cast<std::int64_t>(row.count - 1) * row.step_col;
                const std::int64_t r = row.row + static_cast<std::int64_t>(row.count - 1) * row.step_row;
                if (c >= 0 && r >= 0 && (c >> 16) < w && (r >> 16) < h) break;
                --row.count;
            }
            std::vector<std::uint8_t> plain(64, 0xEE);
            row.out = plain.data();
            TurnRow8Plain(row);
            for (const Vector& v : vectors) {
                if (!v.here) continue;
                std::vector<std::uint8_t> vector(64, 0xEE);
                row.out = vector.data();
                v.row(row);
                ASSERT_EQ(plain, vector) << v.name << " count " << row.count << " from " << walk.col << "," << walk.row;
            }
        }
}

}  // namespace
}  // namespace zn::runtime
