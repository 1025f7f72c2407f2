#pragma once

// When each box of Rolling Cube starts and how fast every box rolls: the start times
// drawn column by column from the random table, the distance the boxes roll until they
// leave the view (along the tilted roll direction when the scene is tilted) and the
// duration of a unit of roll progress.

#include <array>
#include <cstdint>

#include "effects/cubes/FxRandomTable.h"
#include "effects/shared/FxGroupParams.h"
#include "scene/FxMath.h"

// (cos a cos b, cos a sin b, sin a).
FxVec3 FxAngleDirection(float a, float b);

// Start times T[column][row] (10 x 10, 0 where unused). RollDirection 2 marks the boxes of
// the run from the right by 5 added to their start time.
using FxCubeStartTable = std::array<std::array<float, 10>, 10>;
inline constexpr float kFxRightRun = 5.0f;

// nx, ny in 1..10; across = HortSlider; spread: D = min(0.45, 1 - p).
FxCubeStartTable FxCubeStartTimes(std::uint16_t direction, int nx, int ny, float across, float spread,
                                  const FxCubeDraw& draw);

// The latest start (RollDirection 0 over the last column, 1 over the first, 2 the largest
// below 5) and for RollDirection 2 the largest above 5 (0 when there are none).
struct FxCubeLatestStart {
    float first = 0.0f, second = 0.0f;
};
FxCubeLatestStart FxCubeLatestStarts(const FxCubeStartTable& t, std::uint16_t direction, int nx, int ny);

// What the roll distance is measured in: the frame V2, its active centre C2, the camera
// distance d and the box width w_c.
struct FxCubeRollView {
    FxVec2 view, centre;
    float distance = 0.0f, width = 0.0f;
};

// The box widths to roll and whether the tilt must fade out after the end. opposite: the
// second distance of RollDirection 2 (towards the left).
struct FxCubeReach {
    float widths = 0.0f;
    bool fade = false;
};
FxCubeReach FxCubeRollReach(const FxCubeRollView& view, const FxTiltParams& tilt, std::uint16_t direction,
                            bool opposite);

// The duration of a unit of roll progress when the latest box starts at `latest` (p
// included) and must roll `widths` box widths; across = HortSlider, nx its whole part.
struct FxCubeRollTiming {
    int rolls = 0;        // n
    float end = 0.0f;     // e
    float rem = 0.0f;     // the time left after the latest start, at least 0.01
    float needed = 0.0f;  // Dn
    float Duration() const { return rem / needed; }
};
FxCubeRollTiming FxCubeTiming(float latest, float widths, float across, int nx);
