#pragma once

// Frames compared as a person would see them: the colour bytes of each pixel (a 32-bit
// pixel's fourth byte carries no colour; a 4:2:2 pixel is its luma and chroma byte).

#include <cstdint>
#include <vector>

#include "runtime/FxFrameDesc.h"

namespace zn::effects::testing {

// A frame's colour bytes, top row first, `channels` a pixel.
struct FxPackedFrame {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> bytes;
};

FxPackedFrame FxPack(const FxFrameDesc& frame);

struct FxDifference {
    double mean = 0.0;     // mean absolute difference per channel
    double within = 1.0;   // share of pixels whose channels all lie within 10
};

// Over the pixels where inside(x, y) holds (all without it); frames of two shapes differ
// everywhere.
FxDifference FxCompare(const FxPackedFrame& x, const FxPackedFrame& y, bool (*inside)(int x, int y) = nullptr);

// x against y as a light of its own would show y: each channel of y scaled and shifted to
// fit x best over the pixels where inside(x, y) holds; a channel that y's picture varies in
// and whose fit dims it below half counts as another picture (255, 0).
FxDifference FxCompareLit(const FxPackedFrame& x, const FxPackedFrame& y, bool (*inside)(int x, int y));

// The share of the pixels in the frame's most common colour, colours told apart in steps of
// 16 per channel: near 1 for an RGB frame of one plain colour, which shows neither picture
// (a 4:2:2 frame's pixels alternate their chroma byte: a plain one gives two colours).
double FxLargestColourShare(const FxPackedFrame& frame);

// The same picture: a mean difference of at most 2 per channel, 99 % of the pixels within 10.
bool FxShowsSame(const FxDifference& d);
// Visibly another picture: over 5 % of the pixels beyond 10 in some channel; with a least
// share above 0, at least that share of the pixels (effects whose moving parts start small).
bool FxShowsOther(const FxDifference& d, double least = 0.0);

}  // namespace zn::effects::testing
