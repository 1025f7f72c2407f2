/*
 * Fills an FxCubeGrid from the video format in frame units 480 high, then derives the camera
 * distance and each cell's size from the slider values.
 */
#include "effects/cubes/FxCubeGrid.h"

namespace {

constexpr float kCubeFrameHeight = 480.0f;

}  // namespace

FxCubeGrid FxCubeGridOf(const FxVideoFormat& format, float across, float down, float k) {
    FxCubeGrid g;
    g.area = FxFrameViewUnits(format, kCubeFrameHeight).view;
    const FxViewUnits e = FxActiveViewUnits(format, g.area);
    g.view = e.view;
    g.centre = e.centre;
    g.pixels = e.pixels;
    g.distance = FxEnlargedViewDistance(e, k);
    g.across = across;
    g.down = down;
    // Counts truncate but cell sizes divide by the raw values, so across 2.5 gives nx 2 with cells
    // 1/2.5 of the width.
    g.nx = static_cast<int>(across);
    g.ny = static_cast<int>(down);
    g.width = g.area.x / across;
    g.height = kCubeFrameHeight / down;
    return g;
}
