/*
 * Owns a DIB section selected into a memory DC. The constructor builds the header and optional
 * palette, creates the section, and selects it into a new DC. The destructor undoes these steps in
 * reverse order. Tests draw through Dc() and inspect pixels through Bits() or At().
 */
#pragma once

// A memory DC with a DIB section selected, for pixel checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace zn::gdi::testing {

class DibSurface {
public:
    // Top-down unless bottom_up; palette for depths up to 8.
    DibSurface(int width, int height, int bpp = 32, bool bottom_up = false, std::vector<RGBQUAD> palette = {})
        : m_width(width), m_height(height) {
        // Zero-filled room for the header plus a full 256-entry colour table, so any palette for
        // up to 8 bits fits in bmiColors.
        std::vector<BYTE> info_bytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
        auto* info = reinterpret_cast<BITMAPINFO*>(info_bytes.data());
        // A negative height asks for top-down rows. The colours-used count is the palette size, or
        // 0 when no palette is given.
        info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, bottom_up ? height : -height, 1,
                                           static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, static_cast<DWORD>(palette.size()), 0};
        for (std::size_t i = 0; i < palette.size(); ++i) info->bmiColors[i] = palette[i];
        // m_bits receives the pixel memory, which belongs to the bitmap.
        m_bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        // The previous object is kept so the destructor can select it back before deleting the DC
        // and the bitmap.
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~DibSurface() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // A copy would delete the same DC and bitmap a second time.
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    void* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The raw dword of a 32-bit top-down surface.
    std::uint32_t& At(int x, int y) const { return static_cast<std::uint32_t*>(m_bits)[y * m_width + x]; }
    // Writes width × height dwords, which matches the layout only for 32-bit surfaces.
    void Fill(std::uint32_t value) const {
        for (int i = 0; i < m_width * m_height; ++i) static_cast<std::uint32_t*>(m_bits)[i] = value;
    }

private:
    int m_width, m_height;
    HBITMAP m_bitmap = nullptr;
    void* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// RGBQUAD stores blue, green, red, then a reserved byte.
inline RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

}  // namespace zn::gdi::testing
