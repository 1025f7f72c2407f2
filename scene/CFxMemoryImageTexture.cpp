/*
 * Makes a texture from an image tag that is read once, during construction.
 */
#include "scene/CFxMemoryImageTexture.h"

#include "fxcore/CFxTagStream.h"
#include "platform/gdi/Gdi.h"
#include "scene/FxObjectTags.h"

CFxMemoryImageTexture::CFxMemoryImageTexture(CFxTagStream* image_tag) : m_tag(image_tag) {
    Load("", 0);
    // Clearing the tag makes any later LoadBitmap return null.
    m_tag = nullptr;
}

HBITMAP CFxMemoryImageTexture::LoadBitmap(const char*) {
    if (!m_tag || !m_tag->IsOpen())
        return nullptr;
    const FxImageTag image = FxImageTag::From(m_tag->GetEntry());
    if (!image.Fits(m_tag->GetSize()))
        return nullptr;
    void* bits = nullptr;
    HBITMAP bitmap = zn::gdi::CreateTopDownDib32(static_cast<int>(image.width), static_cast<int>(image.height), &bits);
    if (!bitmap)
        return nullptr;
    const DWORD bytes = static_cast<DWORD>(image.DataBytes());
    // The pixel data is read from offset 0 of the tag into the DIB; a short read frees the bitmap
    // and gives null.
    if (m_tag->ReadAt(0, bits, bytes) != bytes) {
        DeleteObject(bitmap);
        return nullptr;
    }
    m_format_b = static_cast<std::uint16_t>(image.alpha_format);
    ReadBitmapSize(bitmap);
    m_converted = 0;
    return bitmap;
}
