#pragma once

// The image library behind FXSLoadImageBuffer, kept apart because its header declares
// Windows type names of its own. A decoded picture owns its pixels; after Normalize it
// has 24 or 32 bits per pixel in the frame byte order (blue, green, red, alpha).

#include <cstdint>

namespace zn::common {

class FxDecodedImage {
public:
    FxDecodedImage() = default;
    ~FxDecodedImage();
    FxDecodedImage(FxDecodedImage&& other) noexcept;
    FxDecodedImage& operator=(FxDecodedImage&& other) noexcept;
    FxDecodedImage(const FxDecodedImage&) = delete;
    FxDecodedImage& operator=(const FxDecodedImage&) = delete;

    explicit operator bool() const { return m_bitmap != nullptr; }
    int Width() const;
    int Height() const;
    int BitsPerPixel() const;
    // The top row; rows follow at Stride() bytes (negative: stored bottom-up).
    std::uint8_t* TopRow() const;
    int Stride() const;
    bool HasAlpha() const { return m_alpha; }

    // Standard 24- and 32-bit pictures stay as they are (only 32 bits count as alpha);
    // pictures of fewer bits become 24 bits when want24, else 32 bits, opaque; deeper
    // channel types are reduced the same way and keep an alpha channel they have.
    bool Normalize(bool want24);

private:
    friend class FxImageDecoderAccess;
    void* m_bitmap = nullptr;
    bool m_alpha = false;
};

enum class FxDecodeResult {
    kDecoded,
    kFailed,      // unknown type, unreadable, damaged or truncated file
    kBmpRefused,  // a file with the BMP signature that the image library would not read
};

// Type from the extension (tga, koa, pcd, psd, iff, tif, tiff, jng, mng, bmp, ras, cut,
// pcx, wbmp, jpg, jpeg; compared in lower case), else from the first 16 bytes.
FxDecodeResult DecodeImageFile(const char* path, FxDecodedImage& out);

// Pixel rows of a device-independent bitmap as a picture: 1, 4, 8 bits with a palette of
// blue-green-red-x words, 16 bits with masks, 24 or 32 bits.
struct FxRawDib {
    const void* bits;
    int width;
    int height;
    int pitch;
    int bits_per_pixel;
    bool top_down;
    unsigned masks[3];
    const std::uint32_t* palette;
    int palette_size;
};
FxDecodedImage ImageFromRawDib(const FxRawDib& dib);

void InitImageDecoder();
void ReleaseImageDecoder();

}  // namespace zn::common
