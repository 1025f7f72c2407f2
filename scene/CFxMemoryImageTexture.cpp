#include "scene/CFxMemoryImageTexture.h"

#include "fxcore/CFxTagStream.h"
#include "platform/gdi/Gdi.h"
#include "scene/FxObjectTags.h"

CFxMemoryImageTexture::CFxMemoryImageTexture(CFxTagStream* image_tag) : m_tag(image_tag) {
    Load("", 0);
    m_tag = nullptr;
}

HBITMAP CFxMemoryImageTexture::LoadBitmap(const char*) {
    if (!m_tag || !m_tag->IsOpen())
        return nullptr;
    const FxImageTag image = FxImageTag::From(m_tag->GetEntry());
    if (!image.Fits(m_tag->GetSize()))
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(image.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(image.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    const DWORD bytes = static_cast<DWORD>(image.DataBytes());
    if (m_tag->ReadAt(0, bits, bytes) != bytes) {
        DeleteObject(bitmap);
        return nullptr;
    }
    m_format_b = static_cast<std::uint16_t>(image.alpha_format);
    ReadBitmapSize(bitmap);
    m_converted = 0;
    return bitmap;
}
