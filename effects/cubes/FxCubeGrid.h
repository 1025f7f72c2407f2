#pragma once

// The grid of boxes of the cube effects in the enlarged view: the active area is W x 480
// units, the frame V2 around it with the active area's centre at C2, the camera k x h / ah
// units away. nx x ny boxes of W / HortSlider x 480 / VertSlider cover the active area;
// column 0 is the left one and row 0 the bottom one.

#include "effects/shared/FxViewUnits.h"

struct FxCubeGrid {
    FxVec2 area;         // W x 480
    FxVec2 view;         // V2
    FxVec2 centre;       // C2
    FxPixelRect pixels;  // the active area in pixels (the crop)
    float distance = 0;  // d
    float across = 1, down = 1;  // HortSlider, VertSlider
    int nx = 1, ny = 1;
    float width = 0, height = 0;  // w_c, h_c

    float X(int column) const { return (2.0f * column + 1.0f - nx) * width / 2.0f; }
    float Y(int row) const { return (2.0f * row + 1.0f - ny) * height / 2.0f; }
    // The window of a cell on the active area, fractions from the bottom left.
    FxVec2 CellOrigin(float column, float row) const { return {column / across, row / down}; }
    FxVec2 CellSize() const { return {1.0f / across, 1.0f / down}; }
};

// across and down are the sliders' values, already held to 1..10; k: the camera distance
// with the active area filling the frame.
FxCubeGrid FxCubeGridOf(const FxVideoFormat& format, float across, float down, float k);
