#pragma once

// How Pane Peel cuts the picture and times the panes: a spiral of strips round the
// picture, ring by ring from the border inward, four panes a ring (bottom, right, top,
// left), each peeling for the same time, one after the other.

#include "scene/FxMath.h"

// The picture's window of one pane in texture fractions from the bottom left.
struct FxPaneWindow {
    float ox, oy;  // offset
    float sx, sy;  // size
};

struct FxPaneTiming {
    float start, middle, end;
};

// The number of panes for a stored value: the nearest multiple of 4 within 4..32, the only
// counts whose windows tile the picture.
int FxPanePeelCount(float panes);

// Pane i (0..n-1) of n: ring i / 4, side i mod 4, on a grid of (n + 2) / 2 columns and
// n / 2 rows.
FxPaneWindow FxPanePeelWindow(int n, int i);

// Pane i of n for Frequency 0..100: each lasts the same time and the last one ends at 1;
// inside_first reverses the order of the starts.
FxPaneTiming FxPanePeelTiming(int n, int i, float frequency, bool inside_first);

// Where the centre of a pane leaves the picture along the direction a: on the line through
// its centre, the pane just touching the picture's border. Texture fractions about the
// picture's centre.
FxVec2 FxPanePeelExit(const FxPaneWindow& window, float a);
