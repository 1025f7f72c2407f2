/*
 * Builds each line's landing places: every line starts in order, gets ten passes of random swaps,
 * then fix-up passes reswap any cell that keeps its own place or matches the same place in the
 * previous line, up to kFxShuffleMaxPasses. If the last pass still swapped, every line takes a
 * fixed cyclic shift instead. Swaps only reorder a line, so each line stays a permutation of
 * 0..length-1.
 */
#include "effects/CubeSpin/FxCubeSpinShuffle.h"

#include <utility>

namespace {

constexpr int kShufflePasses = 10;

// The grid seen along the moving direction: line k (a column for m = 0, a row for m = 1),
// place n along it.
struct Lines {
    FxCubeLanding& s;
    int m;
    int& At(int line, int place) const { return m == 0 ? s[line][place] : s[place][line]; }
};

// Scales a draw to an index; a draw of 1.0 would give count, so it is clamped to count - 1 (count
// 5: 0.999 gives 4, 1.0 gives 4).
int Pick(int count, const FxCubeDraw& draw) {
    const int k = static_cast<int>(static_cast<float>(count) * draw());
    return k < count ? k : count - 1;
}

}  // namespace

FxCubeShuffle FxCubeSpinShuffle(int m, int nx, int ny, const FxCubeDraw& draw) {
    FxCubeShuffle out;
    const Lines lines{out.landing, m};
    const int line_count = m == 0 ? nx : ny;
    const int length = m == 0 ? ny : nx;
    for (int k = 0; k < line_count; ++k)
        for (int n = 0; n < length; ++n)
            lines.At(k, n) = n;
    for (int pass = 0; pass < kShufflePasses; ++pass)
        for (int k = 0; k < line_count; ++k)
            for (int n = 0; n < length; ++n)
                std::swap(lines.At(k, n), lines.At(k, Pick(length, draw)));

    bool swapped = true;
    while (swapped && out.passes < kFxShuffleMaxPasses) {
        swapped = false;
        ++out.passes;
        for (int k = 0; k < line_count; ++k)
            for (int n = 0; n < length; ++n)
                if (lines.At(k, n) == n || (k > 0 && lines.At(k, n) == lines.At(k - 1, n))) {
                    std::swap(lines.At(k, n), lines.At(k, Pick(length, draw)));
                    swapped = true;
                }
    }
    if (swapped)
        for (int k = 0; k < line_count; ++k)
            for (int n = 0; n < length; ++n)
                lines.At(k, n) = (n + (k % 2 == 0 ? 1 : 2)) % length;
    return out;
}
