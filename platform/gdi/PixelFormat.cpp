/*
 * Converts single pixels between a bitmap's stored value and a common word with blue in the low
 * byte, then green, then red, with alpha on top. NativeToBgra and BgraToNative pick the route by
 * depth. Plain 32-bit values pass through, while 16-bit and bit-field 32-bit values go channel by
 * channel through the masks that Masks chooses. 24-bit values keep their low three bytes, and
 * lower depths go through the palette, or black and white for one-bit device bitmaps. Mask routes
 * carry no alpha.
 */
#include "platform/gdi/PixelFormat.h"

#include <bit>

namespace zn::gdi {
namespace {

// Expands a masked channel to 8 bits.
std::uint32_t Extract(std::uint32_t value, DWORD mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    std::uint32_t v = (value & mask) >> shift;
    // Wide channels keep their top 8 bits.
    if (width >= 8) return v >> (width - 8);
    // Replicate the high bits so that full scale maps to 255.
    std::uint32_t out = v << (8 - width);
    // For a 5-bit channel, 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132.
    for (int filled = width; filled < 8; filled += width) out |= out >> width;
    return out & 0xFF;
}

std::uint32_t Insert(std::uint32_t channel, DWORD mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    // Narrow channels keep the high bits: 255 into 5 bits is 31.
    const std::uint32_t v = width >= 8 ? (channel << (width - 8)) : (channel >> (8 - width));
    return (v << shift) & mask;
}

void Masks(const Bitmap& b, DWORD& r, DWORD& g, DWORD& bl) {
    if (b.compression == BI_BITFIELDS) {
        r = b.masks[0];
        g = b.masks[1];
        bl = b.masks[2];
    } else if (b.bpp == 16) {
        // 16-bit without bit fields is 5-5-5 and leaves the top bit unused.
        r = 0x7C00;
        g = 0x03E0;
        bl = 0x001F;
    } else {
        r = 0xFF0000;
        g = 0x00FF00;
        bl = 0x0000FF;
    }
}

}  // namespace

bool IsPlainBgra(const Bitmap& b) {
    return b.bpp == 32 && (b.compression != BI_BITFIELDS ||
                           (b.masks[0] == 0xFF0000 && b.masks[1] == 0xFF00 && b.masks[2] == 0xFF));
}

std::uint32_t NearestIndex(const std::vector<RGBQUAD>& table, std::uint32_t bgra) {
    const int b = bgra & 0xFF, g = (bgra >> 8) & 0xFF, r = (bgra >> 16) & 0xFF;
    std::uint32_t best = 0;
    int best_distance = 1 << 30;
    // Squared RGB distance. The first of equal distances wins, and an empty table gives index 0.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int db = table[i].rgbBlue - b, dg = table[i].rgbGreen - g, dr = table[i].rgbRed - r;
        const int distance = db * db + dg * dg + dr * dr;
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<std::uint32_t>(i);
            if (distance == 0) break;
        }
    }
    return best;
}

std::uint32_t NativeToBgra(const Bitmap& b, std::uint32_t native) {
    switch (b.bpp) {
    case 32:
        if (IsPlainBgra(b)) return native;
        [[fallthrough]];
    case 16: {
        DWORD r, g, bl;
        Masks(b, r, g, bl);
        return Extract(native, bl) | (Extract(native, g) << 8) | (Extract(native, r) << 16);
    }
    case 24: return native & 0xFFFFFF;
    default: {
        // In a one-bit device bitmap, any nonzero value reads as white.
        if (b.mono_ddb && b.bpp == 1) return native ? 0xFFFFFF : 0;
        // An index past the palette reads as black.
        if (native >= b.colors.size()) return 0;
        const RGBQUAD& q = b.colors[native];
        return q.rgbBlue | (q.rgbGreen << 8) | (static_cast<std::uint32_t>(q.rgbRed) << 16);
    }
    }
}

std::uint32_t BgraToNative(const Bitmap& b, std::uint32_t bgra) {
    switch (b.bpp) {
    case 32:
        if (IsPlainBgra(b)) return bgra;
        [[fallthrough]];
    case 16: {
        DWORD r, g, bl;
        Masks(b, r, g, bl);
        return Insert(bgra & 0xFF, bl) | Insert((bgra >> 8) & 0xFF, g) | Insert((bgra >> 16) & 0xFF, r);
    }
    case 24: return bgra & 0xFFFFFF;
    default:
        if (b.mono_ddb && b.bpp == 1) {
            // Device bitmaps of one bit: anything but black counts as white, as a mono device maps it.
            const int sum = (bgra & 0xFF) + ((bgra >> 8) & 0xFF) + ((bgra >> 16) & 0xFF);
            // The channel sum must reach 384: 128,128,128 becomes 1 and 127,127,127 becomes 0.
            return sum >= 3 * 128 ? 1u : 0u;
        }
        return NearestIndex(b.colors, bgra);
    }
}

}  // namespace zn::gdi
