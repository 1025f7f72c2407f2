#pragma once

// Reading and writing single pixels of any supported depth, and conversions between a
// bitmap's own pixel values ("native": palette index, packed 16-bit value, 0x00RRGGBB for
// 24 bits, the whole dword for 32 bits) and 32-bit BGRA values (0xAARRGGBB in memory order
// B, G, R, A). Internal to platform/gdi.

#include <cstdint>

#include "platform/gdi/GdiObjects.h"

namespace zn::gdi {

constexpr std::uint32_t ColorToBgra(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF BgraToColor(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

inline std::uint32_t ReadNative(const Bitmap& b, const BYTE* row, int x) {
    switch (b.bpp) {
    case 32: return reinterpret_cast<const std::uint32_t*>(row)[x];
    case 24: {
        const BYTE* p = row + 3 * x;
        return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    }
    case 16: return reinterpret_cast<const std::uint16_t*>(row)[x];
    case 8: return row[x];
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default: return 0;
    }
}

inline void WriteNative(const Bitmap& b, BYTE* row, int x, std::uint32_t v) {
    switch (b.bpp) {
    case 32: reinterpret_cast<std::uint32_t*>(row)[x] = v; break;
    case 24: {
        BYTE* p = row + 3 * x;
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
        break;
    }
    case 16: reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(v); break;
    case 8: row[x] = static_cast<BYTE>(v); break;
    case 4: {
        BYTE& p = row[x >> 1];
        p = (x & 1) ? static_cast<BYTE>((p & 0xF0) | (v & 0x0F)) : static_cast<BYTE>((p & 0x0F) | ((v & 0x0F) << 4));
        break;
    }
    case 1: {
        BYTE& p = row[x >> 3];
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        p = (v & 1) ? (p | bit) : (p & ~bit);
        break;
    }
    default: break;
    }
}

// The bits a native value of this depth may hold.
constexpr std::uint32_t NativeMask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }

// The BGRA value of a native pixel; the alpha byte is kept for 32 bits, else 0.
std::uint32_t NativeToBgra(const Bitmap& b, std::uint32_t native);
// The native value closest to a BGRA value (palette depths: the nearest table entry;
// 32 bits keep the alpha byte as given).
std::uint32_t BgraToNative(const Bitmap& b, std::uint32_t bgra);
// True when the bitmap's 32-bit pixels are plain BGRA (BI_RGB or the standard masks).
bool IsPlainBgra(const Bitmap& b);
// The nearest colour-table entry.
std::uint32_t NearestIndex(const std::vector<RGBQUAD>& table, std::uint32_t bgra);

}  // namespace zn::gdi
