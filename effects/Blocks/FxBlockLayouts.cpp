/*
 * Maps a grid width and row count to an index into packed layout tables and returns that layout's
 * codes as a span.
 */
#include "effects/Blocks/FxBlockLayouts.h"

int FxBlockLayoutIndex(int width, int rows) {
    if (width < kFxBlockFirstWidth || width > kFxBlockLastWidth)
        return -1;
    const int t = width * 3 / 4;
    if (rows < t - 1 || rows > t + 1)
        return -1;
    // Each width owns three neighbouring indices for rows t-1, t and t+1: for width 8, t = 6, so
    // rows 5..7 map to 12..14.
    return 3 * width + (rows - t) - 11;
}

std::span<const std::uint16_t> FxBlockLayout(int index) {
    if (index < 0 || index >= kFxBlockLayoutCount)
        return {};
    return {kFxBlockLayoutCodes + kFxBlockLayoutStarts[index],
            static_cast<std::size_t>(kFxBlockLayoutStarts[index + 1] - kFxBlockLayoutStarts[index])};
}
