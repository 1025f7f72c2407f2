/*
 * Writes B, G, R and a keyed alpha for each source pixel, stepping rows by signed strides and
 * pixels by bytes_per_pixel.
 */
#include "scene/FxColorKey.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

void FxColorKeyToAlpha(const FxColorKeyParams& params, int width, int height, const std::uint8_t* source,
                       int bytes_per_pixel, std::ptrdiff_t source_stride, std::uint8_t* destination,
                       std::ptrdiff_t destination_stride) {
    const int kr = static_cast<int>(params.r * 255.0f);
    const int kg = static_cast<int>(params.g * 255.0f);
    const int kb = static_cast<int>(params.b * 255.0f);
    // Percent tolerances become 0..255 integers by truncation; for example, 30% gives 76.
    const int level = static_cast<int>(params.level * 2.55f);
    const int spread = static_cast<int>(params.spread * 2.55f);
    const std::uint8_t opaque = params.invert ? 0 : 255;
    const std::uint8_t clear = params.invert ? 255 : 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source + y * source_stride;
        std::uint8_t* out = destination + y * destination_stride;
        for (int x = 0; x < width; ++x, in += bytes_per_pixel, out += 4) {
            const int db = in[0] - kb;
            const int dg = in[1] - kg;
            const int dr = in[2] - kr;
            const int high = std::max({dr, dg, db});
            const int low = std::min({dr, dg, db});
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            // For example, with key (R 0, G 255, B 0) and pixel (10, 240, 5), dr = 10, dg = -15
            // and db = 5. The spread is 10 - (-15) = 25 and |high| = 10. With spread 76 and level
            // 76, neither test passes, so the pixel gets the transparent value.
            out[3] = (high - low > spread || std::abs(high) > level) ? opaque : clear;
        }
    }
}
