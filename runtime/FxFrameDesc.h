#pragma once

// The frame record every frame and picture of the system is described by, and the frame
// methods that allocate through the common library.
//
// The pixel pointer always addresses the top image row; row y starts at pixels + y * stride,
// so a bottom-up buffer has a negative stride. The record does not own its pixels: whoever
// filled it frees it by the matching routine (ZrlFreeImage for ZrlCreateImage,
// FxFrameDesc::Free for FxFrameDesc::Allocate, never crossed).

#include <cstdint>

#include "platform/base/WinTypes.h"

// Pixel formats. Byte orders: YUV 4:2:2 Y0, U, Y1, V per pixel pair; RGB32 blue, green,
// red, alpha; RGB24 blue, green, red; GRAY8 one byte.
enum FX_PIXFMT : std::int32_t {
    FX_PIXFMT_YUV422 = 0,
    FX_PIXFMT_RGB32 = 1,
    FX_PIXFMT_RESERVED32 = 2,  // a second 32-bit layout that nothing converts or mixes
    FX_PIXFMT_RGB24 = 3,
    FX_PIXFMT_GRAY8 = 4,
};

// Width and height packed into one word, width in the low half.
struct FxFrameSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    void Set(std::uint16_t w, std::uint16_t h) {
        width = w;
        height = h;
    }
    void Assign(const FxFrameSize& other) { *this = other; }
    std::uint32_t Packed() const { return static_cast<std::uint32_t>(width) | (static_cast<std::uint32_t>(height) << 16); }
    static FxFrameSize FromPacked(std::uint32_t packed) {
        return {static_cast<std::uint16_t>(packed & 0xFFFF), static_cast<std::uint16_t>(packed >> 16)};
    }
};
static_assert(sizeof(FxFrameSize) == 4);

struct FxFrameDesc {
    std::int32_t format = 0;  // FX_PIXFMT
    std::int32_t width = 0;   // pixels per row
    std::int32_t height = 0;  // rows
    std::int32_t stride = 0;  // bytes from one row to the next; negative for bottom-up memory
    std::int32_t bpp = 0;     // bits per pixel
    std::uint8_t* pixels = nullptr;  // top image row; null: no image

    // 16, 32, 32, 24, 8 for the five formats, 0 for any other value.
    static int BitsPerPixel(int format);

    // Stores the size and format and allocates height * stride bytes through the common
    // library (bpp 0 takes the format's). 1 on success, 0 on failure.
    int Allocate(int w, int h, int fmt, int bits);
    int AllocateSized(FxFrameSize size, int fmt, int bits) { return Allocate(size.width, size.height, fmt, bits); }
    // Gives the pixels back to the common library and clears the pointer.
    void Free();
    void SetSize(std::uint32_t packed) {
        const FxFrameSize size = FxFrameSize::FromPacked(packed);
        width = size.width;
        height = size.height;
    }
    // Allocates this frame at the bitmap's size (through the common library) and fills it
    // with ZrlImageFromBitmap. 1 on success, 0 on failure.
    int FromBitmap(HBITMAP bitmap, int fmt, int bits);
    // RGB32 only: alpha 255 in every pixel. 1, or 0 for another format (nothing changed).
    int SetOpaqueAlpha();

    std::uint8_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// The three frames of one render request: source A, source B, output. The host owns all
// three buffers; an effect writes only the output.
struct FxFrameSet {
    FxFrameDesc a;
    FxFrameDesc b;
    FxFrameDesc out;
};
