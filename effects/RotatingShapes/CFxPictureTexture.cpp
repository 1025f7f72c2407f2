/*
 * Texture built from one matte item of a tag stream. The constructor reads the 8-bit rows, records
 * the item's aspect, shrinks a matte whose side exceeds kFxMaxImageSide, and converts it at once.
 * ConvertBitmap writes a black 32-bit picture whose alpha is each byte or its complement. A failed
 * read leaves the pixels empty, and then no picture is made.
 */
#include "effects/RotatingShapes/CFxPictureTexture.h"

#include <algorithm>
#include <cmath>

#include "effects/alpha/CFxMatteLayer.h"
#include "platform/gdi/GdiPort.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/Resize.h"

namespace {

// The matte as the stage can take it: at most kFxMaxImageSide a side (as loaded pictures
// are limited), area-averaged when it is larger. False when it cannot be made.
bool LimitMatte(std::vector<std::uint8_t>& pixels, std::uint32_t& width, std::uint32_t& height,
                std::uint32_t& stride) {
    if (width <= kFxMaxImageSide && height <= kFxMaxImageSide)
        return true;
    // One scale for both sides keeps the aspect: with a limit of 1024, a 2048 by 512 matte scales
    // by 0.5 to 1024 by 256.
    const float scale = std::min(static_cast<float>(kFxMaxImageSide) / static_cast<float>(width),
                                 static_cast<float>(kFxMaxImageSide) / static_cast<float>(height));
    // Each side stays at least 1 pixel, so a very thin matte does not vanish.
    const auto new_width = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(width * scale)));
    const auto new_height = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(height * scale)));
    // Rows are padded to a multiple of 4 bytes, like the source rows: a width of 1023 gets a
    // stride of 1024.
    const std::uint32_t new_stride = (new_width + 3) & ~3u;
    std::vector<std::uint8_t> resized(static_cast<std::size_t>(new_stride) * new_height);
    if (zn::runtime::ResizeFirstByte(resized.data(), static_cast<int>(new_width), static_cast<int>(new_height),
                                     static_cast<int>(new_stride), pixels.data(), static_cast<int>(width),
                                     static_cast<int>(height), static_cast<int>(stride), 1) != ZRL_OK)
        return false;
    // The inputs change only after a successful resize, so a failure leaves them as they were.
    pixels = std::move(resized);
    width = new_width;
    height = new_height;
    stride = new_stride;
    return true;
}

}  // namespace

CFxPictureTexture::CFxPictureTexture(CFxTagStream* item, std::uint32_t invert) : m_invert(invert) {
    FxMatteTagSize size;
    // Any early return leaves m_pixels empty, so IsLoaded reports false.
    if (!CFxMatteLayer::MeasureTag(item, &size))
        return;
    std::vector<std::uint8_t> pixels(size.bytes);
    if (!CFxMatteLayer::ReadTag(item, size, pixels.data()))
        return;
    // The aspect is the item's, whatever size the stage gets.
    m_picture_aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
    std::uint32_t width = size.width, height = size.height, stride = (size.width + 3) & ~3u;
    if (!LimitMatte(pixels, width, height, stride))
        return;
    m_pixels = std::move(pixels);
    m_stride = stride;
    m_width = static_cast<std::uint16_t>(width);
    m_height = static_cast<std::uint16_t>(height);
    m_format_b = 8;
    m_bits = 32;
    m_aspect = m_picture_aspect;
    // The picture is made now, so that the stage finds it as a loaded image's.
    m_bitmap = ConvertBitmap(nullptr);
    m_converted = 1;
}

std::uint32_t CFxPictureTexture::GetFlags() { return IsTiled() ? 36u : 20u; }

HBITMAP CFxPictureTexture::LoadBitmap(const char*) { return nullptr; }

HBITMAP CFxPictureTexture::ConvertBitmap(HBITMAP) {
    if (m_pixels.empty())
        return nullptr;
    void* bits = nullptr;
    HBITMAP picture = zn::gdi::CreateTopDownDib32(m_width, m_height, &bits);
    if (!picture)
        return nullptr;
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::uint32_t y = 0; y < m_height; ++y) {
        // Each row starts at y times the padded stride; only the first m_width bytes of it are
        // read.
        const std::uint8_t* row = m_pixels.data() + static_cast<std::size_t>(y) * m_stride;
        for (std::uint32_t x = 0; x < m_width; ++x, out += 4) {
            // Colour channels are zero, so only alpha carries the matte. With invert, a byte of
            // 200 gives alpha 55.
            out[0] = out[1] = out[2] = 0;
            out[3] = m_invert ? static_cast<std::uint8_t>(255 - row[x]) : row[x];
        }
    }
    return picture;
}
