/*
 * Works out Pane Peel's geometry in texture fractions: the pane count from the stored value, each
 * pane's rectangle on a grid wound ring by ring, its peel times and the point where its centre
 * leaves the picture. Starts are staggered by one fixed step, so every pane peels for the same
 * length and the latest one ends at 1. The functions are pure and share no state.
 */
#include "effects/PanePeel/FxPanePeelLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinPanes = 4;
constexpr int kMaxPanes = 32;

}  // namespace

int FxPanePeelCount(float panes) {
    if (!std::isfinite(panes))
        return 8;
    const float clamped = std::clamp(panes, static_cast<float>(kMinPanes), static_cast<float>(kMaxPanes));
    // 5.9 gives 1.475 + 0.5, truncated to 1, so 4; 14 gives exactly 4 rings, so 16.
    return static_cast<int>(clamped / 4.0f + 0.5f) * 4;
}

FxPaneWindow FxPanePeelWindow(int n, int i) {
    const int cols = (n + 2) / 2, rows = n / 2;
    const float cw = 1.0f / static_cast<float>(cols), ch = 1.0f / static_cast<float>(rows);
    const int r = i / 4;
    const float a = static_cast<float>(cols), b = static_cast<float>(rows), rf = static_cast<float>(r);
    switch (i % 4) {
    case 0:
        return {rf * cw, (b - rf - 1) * ch, (a - 2 * rf - 1) * cw, ch};
    case 1:
        return {(a - rf - 1) * cw, (rf + 1) * ch, cw, (b - 2 * rf - 1) * ch};
    case 2:
        return {(rf + 1) * cw, rf * ch, (a - 2 * rf - 1) * cw, ch};
    default:
        return {rf * cw, rf * ch, cw, (b - 2 * rf - 1) * ch};
    }
}

FxPaneTiming FxPanePeelTiming(int n, int i, float frequency, bool inside_first) {
    const float count = static_cast<float>(n);
    // Frequency 50 with n = 8 gives step 0.09375 and length 1 - 7 x 0.09375 = 0.34375.
    const float step = (200.0f - frequency) * 0.005f / count;
    const float length = 1.0f - (count - 1.0f) * step;
    const float start = static_cast<float>(inside_first ? n - 1 - i : i) * step;
    const float end = start + length;
    return {start, (start + end) / 2.0f, end};
}

FxVec2 FxPanePeelExit(const FxPaneWindow& w, float a) {
    const FxVec2 m{w.ox + w.sx / 2.0f - 0.5f, w.oy + w.sy / 2.0f - 0.5f};
    const float c = std::cos(a), s = std::sin(a);
    FxVec2 e{};
    if (std::abs(m.y - s) > std::abs(m.x - c)) {
        e.y = (0.5f - w.sy / 2.0f) * (s < 0.0f ? 1.0f : -1.0f);
        e.x = (e.y - m.y) * c / s + m.x;
    } else {
        e.x = (0.5f - w.sx / 2.0f) * (c < 0.0f ? 1.0f : -1.0f);
        e.y = (e.x - m.x) * s / c + m.y;
    }
    return e;
}
