#pragma once

// The layer that gives the alpha matte stage its grey matte. It keeps an 8-bit picture
// and an 8-bit drawing (nothing outside the stage sees the matte, and the mixers' 8-bit
// forms give the bytes of their 32-bit forms); outside the active area it draws grey
// ramps, rising from 0 at the frame's edge toward 255 at the active area.

#include <cstdint>

#include "effects/alpha/CFxPictureLayer.h"

class CFxTagStream;

// Tag type of a matte item in a tagged file: attribute 0 width, attribute 1 height; data
// = height rows of grey bytes, each padded to a multiple of 4, top row first.
inline constexpr std::uint16_t kFxMatteTagType = 15;

// The sides of a matte item and the bytes its rows take.
struct FxMatteTagSize {
    std::uint32_t width = 0, height = 0;
    std::uint32_t bytes = 0;  // ((width + 3) & ~3) x height
};

class CFxMatteLayer : public CFxPictureLayer {
public:
    // Reads a matte item into an 8-bit picture. Refused with 504 recorded (picture freed,
    // 0): no item, a type other than 15, a side outside 1..4096, data shorter than its
    // rows or a read that does not return them all.
    int LoadFromTag(CFxTagStream* item, std::uint32_t flags);

    // The checks of LoadFromTag, for every reader of matte items: the item's sides when it
    // is of type 15, its sides lie in 1..4096 and it holds their rows; false otherwise.
    static bool MeasureTag(CFxTagStream* item, FxMatteTagSize* size);
    // The item's rows into buffer (size.bytes long); false unless read in full.
    static bool ReadTag(CFxTagStream* item, const FxMatteTagSize& size, void* buffer);

    int ResizePicture(const FxFrameDesc& source, FxFrameDesc* resized, int width, int height) override;
    void Rotate(const FxFrameDesc& destination, const FxFrameDesc& source, float angle) override;
    void Shift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy) override;
    void Refit() override;
    int DrawingFormat() const override { return FX_PIXFMT_GRAY8; }

    // Whether DrawRows stands for Render at time t, and its angle: an animated turn drawn
    // over the whole frame on the caller alone (no worker pool), every pixel of which its
    // picture covers.
    bool RowsAngle(float t, float* angle) const;
    // Rows [first, end) of the drawing turned by angle into a band, row first at out; the
    // layer's own drawing is left as it was.
    void DrawRows(float angle, int first, int end, std::uint8_t* out, int out_stride) const;

    // The area average of one channel into an 8-bit destination: the first byte of each
    // source pixel (8-bit items and 32-bit bitmaps alike). ZRL_ERR code.
    static int Resample(FxFrameDesc* destination, const FxFrameDesc& source);
};
