/*
 * Turns the frame and settings into the tile grid, then into one motion record per tile.
 * FxConfettiGridOf takes R from the granularity and C from the shape and the capped aspect.
 * FxConfettiTiles walks one quadrant and mirrors each tile into all four, reading the table in
 * strict building order. FxExplosionDistance gives each tile the outward distance that sets its
 * speed and spin.
 */
#include "effects/Confetti/FxConfettiGrid.h"

#include <algorithm>
#include <cmath>

#include "effects/shared/FxViewUnits.h"

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kMaxAspect = 4.0f;

}  // namespace

FxConfettiGrid FxConfettiGridOf(const FxVideoFormat& format, const FxConfettiParams& p) {
    const float aspect = std::min(FxDisplayAspect(format), kMaxAspect);
    // Example: granularity 0 gives R = 24; shape 100 and aspect 16/9 give s = 10.67, ceil 11,
    // raised to the even 12, so C = 24.
    const float r = (p.granularity * 2.0f + 12.0f) * 2.0f;
    const float s = ((100.0f - p.shape) * 0.005f + 0.5f) * aspect * r * 0.5f;
    float a = std::ceil(s);
    if (std::fmod(a, 2.0f) != 0.0f)
        a += 1.0f;
    const float c = 2.0f * a;
    // The active area is the grid, C x R units; the frame surrounds it.
    const FxViewUnits units = FxActiveViewUnits(format, {c, r});
    FxConfettiGrid grid{};
    grid.rows_height = r;
    grid.cols_width = c;
    grid.frame_w = units.view.x;
    grid.frame_h = units.view.y;
    grid.cx = units.centre.x;
    grid.cy = units.centre.y;
    return grid;
}

float FxExplosionDistance(float x, float y, float w, float h) {
    // b scales (x, y) out to the grid's nearer edge; the result is the distance from (xb + 1, yb +
    // 1) to the centre minus the tile's own. For (1, 1) with half extents 12 x 12: 18.38 - 1.41 =
    // 16.97.
    const float b = std::min(w / x, h / y);
    return std::sqrt((y * b + 1.0f) * (y * b + 1.0f) + (x * b + 1.0f) * (x * b + 1.0f)) - std::sqrt(y * y + x * x);
}

std::vector<FxConfettiTile> FxConfettiTiles(const FxConfettiGrid& grid, const FxConfettiParams& p, float duration,
                                            CFxLcgTable& table) {
    const float w = grid.cols_width / 2.0f, h = grid.rows_height / 2.0f;
    const float diagonal = std::sqrt(w * w + h * h);
    const float step = diagonal / (w * h * 0.25f);
    const float k = p.spreading_delay * 0.006f / diagonal;
    const float seconds = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    // n is the duration in minutes, or 1/60 when no duration is known, and it scales the spin.
    const float n = seconds != 0.0f ? seconds * 0.016666668f : 0.016666668f;
    const bool spins = p.no_rotation == 0;
    std::vector<FxConfettiTile> tiles;
    tiles.reserve(static_cast<std::size_t>(w * h) + 4);
    float d = 0.0f;
    for (float row = 1.0f; row <= h; row += 2.0f) {
        for (float col = 1.0f; col <= w; col += 2.0f) {
            d = std::max(d - step, FxExplosionDistance(col, row, w, h));
            const float spin = n * p.rotation_speedup * d;
            const float r = std::sqrt((row - 1.0f) * (row - 1.0f) + (col - 1.0f) * (col - 1.0f));
            const float delay = r * k;
            for (auto [x, y] : {std::pair{col, row}, {-col, row}, {col, -row}, {-col, -row}}) {
                const std::uint32_t at = table.Counter();
                const float g0 = table.At(at), g1 = table.At(at + 1), g2 = table.At(at + 2), g3 = table.At(at + 3);
                table.SetCounter(at + (spins ? 5u : 3u));
                FxConfettiTile tile{};
                tile.x = x;
                tile.y = y;
                tile.start = delay + (g0 * delay * 0.2f - 0.06f);
                // Dividing by 1 - start makes the tile cover g1 x r + d by t' = 1; the centre
                // tile, with r = 0 and start -0.06, gets speed d / 1.06.
                const float v = (g1 * r + d) / (1.0f - tile.start);
                const float length = std::sqrt(x * x + y * y);
                tile.velocity[0] = v * x / length;
                tile.velocity[1] = v * y / length;
                tile.velocity[2] = g2 * delay * -800.0f;
                tile.spin = spins ? (g3 - 0.5f) * spin * kFullTurn : 0.0f;
                tiles.push_back(tile);
            }
        }
    }
    return tiles;
}
