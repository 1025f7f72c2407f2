#pragma once

// Colours of the stage's interface are floats; the device takes ARGB words.

#include <algorithm>
#include <cstdint>

// Each component is clamped to 0..1 before it is scaled by 255 and truncated, so an
// over-bright or negative value never spills into the neighbouring byte.
inline std::uint32_t FxPackArgb(float r, float g, float b, float a) {
    auto byte = [](float c) -> std::uint32_t {
        // NaN compares false and ends at 0.
        const float clamped = c > 0.0f ? std::min(c, 1.0f) : 0.0f;
        return static_cast<std::uint32_t>(clamped * 255.0f);
    };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}
