#pragma once

#include <cstdint>

namespace zn {

// The most pixels a picture read from outside may have (8192 x 8192, 256 MB at 32 bits):
// image files, bitmaps and video frames beyond it are refused before anything is allocated.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 26;

inline bool ImageWithinLimit(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && (width == 0 || height <= kMaxImagePixels / width);
}

}  // namespace zn
