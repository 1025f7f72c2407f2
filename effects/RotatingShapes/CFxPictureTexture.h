#pragma once

// A matte of the shape library as a texture: the item's 8-bit rows copied when it is made
// (area-averaged down to 1024 a side at most, as loaded pictures are), turned into a black 32-bit picture whose alpha is the matte (or its complement, the other
// shape) whenever the stage needs the texture.

#include <cstdint>
#include <vector>

#include "scene/CFxImageTexture.h"

class CFxTagStream;

class CFxPictureTexture : public CFxImageTexture {
public:
    // Reads the item (checked as the alpha family's matte layer checks it). IsLoaded tells
    // whether it held a matte.
    CFxPictureTexture(CFxTagStream* item, std::uint32_t invert);
    // The pixel copy goes with the object; the image texture frees the picture.
    ~CFxPictureTexture() override = default;

    // As a shared texture's: 20, 36 when tiled.
    std::uint32_t GetFlags() override;
    // A matte has no file to load.
    HBITMAP LoadBitmap(const char* source) override;
    // A new 32-bit picture of the matte, first row on top, black, alpha the byte (255 - byte
    // with the invert flag); null when it cannot be made. The argument is not used.
    HBITMAP ConvertBitmap(HBITMAP bitmap) override;

    bool IsLoaded() const { return !m_pixels.empty(); }
    std::uint32_t GetInvert() const { return m_invert; }

private:
    std::uint32_t m_invert;
    std::uint32_t m_stride = 0;  // the width rounded up to a multiple of 4
    std::vector<std::uint8_t> m_pixels;
};
