#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Eight rows of a turn about the picture's centre, as the layers draw them: every angle's
// quarter, steep and shallow, rows one or two apart (fields), pictures that fill the
// blocks' 16 x 16 bytes and that do not. Each row against the plain row over the columns
// every row keeps inside the picture; the other bytes stay as they were.
TEST(TurnTest, EightRowsGiveThePlainRowsBytes) {
    struct Case {
        int picture_width, picture_height;
        double angle, row_apart, first_row;
    };
    const Case cases[] = {{131, 97, 0.0, 1, 20},    {131, 97, 0.1, 1, 44},     {131, 97, 0.5236, 1, 3},
                          {131, 97, 0.7854, 1, 40}, {131, 97, 1.5708, 1, 30},  {131, 97, 2.3562, 1, 50},
                          {131, 97, 3.1416, 1, 60}, {131, 97, -1.0472, 1, 10}, {131, 97, 4.0, 1, 35},
                          {131, 97, 0.3, 2, 10},    {131, 97, 1.2, 2, 20},     {40, 17, 0.2, 1, 4},
                          {12, 12, 0.4, 1, 2}};
    std::vector<TurnRows8Func> kernels = {TurnRows8ByRow};
    if (CpuHasAvx512()) kernels.push_back(TurnRows8Avx512);
    if (CpuHasAvx512Vbmi()) kernels.push_back(TurnRows8Avx512Vbmi);
    const int width = 77, stride = 80;
    for (const Case& c : cases) {
        const int w = c.picture_width, h = c.picture_height;
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(w) * (h + 1));  // a spare row
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
        TurnRows8 rows{picture.data(), w, w, h, nullptr, stride, {}, {}, 0, 0, 0, width};
        const double cosine = std::cos(c.angle), sine = std::sin(c.angle);
        auto fixed = [](double v) { return static_cast<std::int32_t>(std::floor(v * 65536.0 + 0.5)); };
        rows.step_col = fixed(cosine);
        rows.step_row = fixed(sine);
        for (int k = 0; k < 8; ++k) {
            const double x = 0.5 - width / 2.0, y = (c.first_row + k * c.row_apart) - h / 2.0;
            rows.col[k] = fixed(w / 2.0 + cosine * x - sine * y);
            rows.row[k] = fixed(h / 2.0 + sine * x + cosine * y);
        }
        // The columns every row keeps inside the picture.
        auto inside = [&](int k, int j) {
            const std::int64_t cc = rows.col[k] + static_cast<std::int64_t>(j) * rows.step_col;
            const std::int64_t rr = rows.row[k] + static_cast<std::int64_t>(j) * rows.step_row;
            return cc >= 0 && rr >= 0 && (cc >> 16) < w && (rr >> 16) < h;
        };
        rows.lo = width;
        rows.hi = 0;
        for (int j = 0; j < width; ++j) {
            bool all = true;
            for (int k = 0; k < 8; ++k) all = all && inside(k, j);
            if (all) {
                rows.lo = std::min(rows.lo, j);
                rows.hi = std::max(rows.hi, j + 1);
            }
        }
        ASSERT_LT(rows.lo, rows.hi) << "angle " << c.angle;
        std::vector<std::uint8_t> plain(static_cast<std::size_t>(stride) * 8, 0xEE);
        for (int k = 0; k < 8; ++k)
            TurnRow8Plain({picture.data(), w, plain.data() + k * stride + rows.lo, rows.col[k] + rows.lo * rows.step_col,
                           rows.row[k] + rows.lo * rows.step_row, rows.step_col, rows.step_row, rows.hi - rows.lo});
        for (const TurnRows8Func kernel : kernels) {
            std::vector<std::uint8_t> eight(plain.size(), 0xEE);
            rows.out = eight.data();
            kernel(rows);
            ASSERT_EQ(plain, eight) << "angle " << c.angle << " rows " << c.row_apart << " apart, picture " << w << "x" << h
                                    << ", columns " << rows.lo << "-" << rows.hi;
        }
    }
}

}  // namespace
}  // namespace zn::runtime
