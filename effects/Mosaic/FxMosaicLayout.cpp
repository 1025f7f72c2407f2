/*
 * Derives from Mosaic's settings the camera distance, the antialias choice and each checkerboard
 * parity's turn and back window; turn and window both match the parity against FxMosaicFirstAxis.
 */
#include "effects/Mosaic/FxMosaicLayout.h"

#include <cmath>
#include <numbers>

// With Perspective 90, f = 0.1818 and f² × 400 + 1 = 14.2231.
float FxMosaicCameraDistance(float perspective) {
    const float f = 1.0f - perspective * 0.009090909f;
    return f * f * 400.0f + 1.0f;
}

// A 5.9 × 5.9 grid truncates to 25 tiles, so it gets no antialiasing.
bool FxMosaicWantsAntialias(float tiles_x, float tiles_y) {
    return std::trunc(tiles_x) * std::trunc(tiles_y) > 25.0f;
}

std::uint32_t FxMosaicFirstAxis(const FxMosaicParams& p) { return p.first_axis == 1 ? 1u : 0u; }

FxMosaicTurn FxMosaicTurnOfSlot(const FxMosaicParams& p, int slot) {
    // Whole extra turns only: a fractional count would end the tile on its front.
    const float r = (2.0f * std::trunc(p.rotations) + 1.0f) * std::numbers::pi_v<float>;
    // With Rotations 2.5, r = (2·2 + 1)π = 5π.
    if (static_cast<std::uint32_t>(slot) == FxMosaicFirstAxis(p))
        return {FxMosaicTurnAxis::kHorizontal, p.sense_horizontal ? -r : r};
    return {FxMosaicTurnAxis::kVertical, p.sense_vertical ? -r : r};
}

FxMosaicWindow FxMosaicBackWindow(std::uint32_t first_axis, int parity) {
    if (static_cast<std::uint32_t>(parity) == first_axis)
        return {{0.0f, 1.0f}, {1.0f, -1.0f}};
    return {{1.0f, 0.0f}, {-1.0f, 1.0f}};
}
