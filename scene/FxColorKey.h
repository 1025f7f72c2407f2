#pragma once

// Colour keying: pixels near the key colour become transparent.

#include <cstdint>

struct FxColorKeyParams {
    float r, g, b;         // the key colour, 0..1
    float level;           // level tolerance in percent
    float spread;          // spread tolerance in percent
    std::uint32_t invert;  // non-zero: the key colour is what stays opaque
};

// Converts height rows of width source pixels (B, G, R[, A]: bytes_per_pixel 3 or 4;
// strides may be negative) into B, G, R, alpha destination pixels. With d the channel
// differences from the key (R - kr, G - kg, B - kb), a pixel is opaque when
// max(d) - min(d) > spread or |max(d)| > level (tolerances as 0..255 integers), else
// transparent; invert swaps the two.
void FxColorKeyToAlpha(const FxColorKeyParams& params, int width, int height, const std::uint8_t* source,
                       int bytes_per_pixel, std::ptrdiff_t source_stride, std::uint8_t* destination,
                       std::ptrdiff_t destination_stride);
