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

class CFxMatteLayer : public CFxPictureLayer {
public:
    // Reads a matte item into an 8-bit picture. Refused with 504 recorded (picture freed,
    // 0): no item, a type other than 15, a side outside 1..4096, data shorter than its
    // rows or a read that does not return them all.
    int LoadFromTag(CFxTagStream* item, std::uint32_t flags);

    int ResizePicture(const FxFrameDesc& source, FxFrameDesc* resized, int width, int height) override;
    void Rotate(const FxFrameDesc& destination, const FxFrameDesc& source, float angle) override;
    void Shift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy) override;
    void Refit() override;
    int DrawingFormat() const override { return FX_PIXFMT_GRAY8; }

    // The area average of one channel into an 8-bit destination: the first byte of each
    // source pixel (8-bit items and 32-bit bitmaps alike). ZRL_ERR code.
    static int Resample(FxFrameDesc* destination, const FxFrameDesc& source);
};
