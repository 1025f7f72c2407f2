#pragma once

// The per-frame passes of the layers, shared by the 32-bit picture and the 8-bit matte:
// a nearest-sample rotation and a shifted copy. The picture form copies 32-bit pixels
// into a 32-bit drawing, the matte form bytes into an 8-bit drawing.

#include <cstdint>

#include "runtime/FxFrameDesc.h"

enum class FxLayerPixels { kWhole32, kMatte8 };

// How the prepared format interlaces: none, or the field the drawing is for.
struct FxLayerFields {
    bool interlaced = false;
    bool second = false;  // the format's FX_RENDER_FIELD2 bit
};

// Turns source by angle (radians) about the centres of both frames. Destination pixel
// centres are mapped into the source in 16.16 fixed point, stepped per column; a sample
// outside the source leaves the destination pixel as it was. Interlaced: each destination
// row stands for every second row of a frame twice as high. The matte form may read up to
// 3 bytes past a source pixel: its source has a spare row.
void FxLayerRotate(const FxFrameDesc& destination, const FxFrameDesc& source, float angle, FxLayerFields fields,
                   FxLayerPixels pixels);

// Whether FxLayerRotate turns this destination on the caller alone: one processor, or too
// few pixels for the worker pool to gain.
bool FxLayerTurnOnCaller(const FxFrameDesc& destination, FxLayerPixels pixels);

// Rows [first, end) of the matte form of FxLayerRotate into a band: destination row i at
// out + (i - first) out_stride. Destination gives only the geometry; its pixels are not
// touched. The band's pixels that no sample reaches are left as they were.
void FxLayerRotateMatteRows(const FxFrameDesc& destination, const FxFrameDesc& source, float angle,
                            FxLayerFields fields, int first, int end, std::uint8_t* out, int out_stride);

// Copies source centred on destination, moved by (truncate(dx + 0.5), truncate(dy + 0.5))
// pixels; half_turn reads the source turned by pi. Only the overlap is written.
// Interlaced: the destination stands for every second row of a frame twice as high, dy
// counts in that frame's rows.
void FxLayerShift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy, bool half_turn,
                  FxLayerFields fields, FxLayerPixels pixels);

// A float from settings or tracks as a pixel count: not finite counts as 0, values beyond
// int are clamped before truncation.
int FxTruncToInt(double value);
