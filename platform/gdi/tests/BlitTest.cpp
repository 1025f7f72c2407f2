#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

using zn::gdi::testing::DibSurface;
using zn::gdi::testing::Quad;

TEST(GdiBlit, EachRasterOperationCombinesPatternSourceAndDestination) {
    const std::uint32_t S = 0x11A5C3F0, D = 0x225A0F33;
    const COLORREF brush = RGB(0x12, 0x34, 0x56);
    const std::uint32_t P = 0x00123456;
    struct Case {
        DWORD rop;
        std::uint32_t expected;
    } cases[] = {
        {SRCCOPY, S},          {SRCAND, S & D},     {SRCPAINT, S | D},   {SRCINVERT, S ^ D},
        {NOTSRCCOPY, ~S},      {SRCERASE, S & ~D},  {MERGEPAINT, ~S | D}, {PATCOPY, P},
        {PATINVERT, P ^ D},    {DSTINVERT, ~D},     {BLACKNESS, 0},      {WHITENESS, 0xFFFFFFFF},
        {MERGECOPY, P & S},    {NOTSRCERASE, ~(S | D)},
    };
    DibSurface src(3, 1), dst(3, 1);
    HBRUSH b = CreateSolidBrush(brush);
    HGDIOBJ old = SelectObject(dst.Dc(), b);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rop);
        src.Fill(S);
        dst.Fill(D);
        ASSERT_TRUE(BitBlt(dst.Dc(), 1, 0, 1, 1, src.Dc(), 0, 0, c.rop));
        EXPECT_EQ(dst.At(1, 0), c.expected);
        EXPECT_EQ(dst.At(0, 0), D);
        EXPECT_EQ(dst.At(2, 0), D);
    }
    dst.Fill(D);
    EXPECT_TRUE(PatBlt(dst.Dc(), 0, 0, 2, 1, PATCOPY));
    EXPECT_EQ(dst.At(0, 0), P);
    EXPECT_EQ(dst.At(2, 0), D);
    EXPECT_FALSE(PatBlt(dst.Dc(), 0, 0, 1, 1, SRCCOPY));
    EXPECT_FALSE(BitBlt(dst.Dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    SelectObject(dst.Dc(), old);
    DeleteObject(b);
}

TEST(GdiBlit, FillsAreExactAndFollowClipViewportAndSavedStates) {
    DibSurface s(8, 8);
    s.Fill(0x00FFFFFF);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{2, 3, 5, 6};
    FillRect(s.Dc(), &r, red);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
            EXPECT_EQ(s.At(x, y), inside ? 0x00FF0000u : 0x00FFFFFFu) << x << "," << y;
        }
    s.Fill(0);
    const int saved = SaveDC(s.Dc());
    SetViewportOrgEx(s.Dc(), 2, 2, nullptr);
    IntersectClipRect(s.Dc(), 0, 0, 3, 3);  // device (2,2)-(5,5)
    RECT all{-10, -10, 10, 10};
    FillRect(s.Dc(), &all, red);
    int filled = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (s.At(x, y)) {
                ++filled;
                EXPECT_TRUE(x >= 2 && x < 5 && y >= 2 && y < 5) << x << "," << y;
            }
    EXPECT_EQ(filled, 9);
    RECT box;
    EXPECT_EQ(GetClipBox(s.Dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 3);
    ASSERT_TRUE(RestoreDC(s.Dc(), saved));
    POINT org;
    GetViewportOrgEx(s.Dc(), &org);
    EXPECT_EQ(org.x, 0);
    FillRect(s.Dc(), &all, red);
    EXPECT_EQ(s.At(7, 7), 0x00FF0000u);  // the clip went with the restored state
    // A region clip in device coordinates; the region is copied.
    s.Fill(0);
    HRGN rgn = CreateRectRgn(6, 6, 8, 8);
    SelectClipRgn(s.Dc(), rgn);
    DeleteObject(rgn);
    FillRect(s.Dc(), &all, red);
    EXPECT_EQ(s.At(5, 5), 0u);
    EXPECT_EQ(s.At(6, 6), 0x00FF0000u);
    SelectClipRgn(s.Dc(), nullptr);
    // A system colour index + 1 works as a brush.
    FillRect(s.Dc(), &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(15 + 1)));
    EXPECT_EQ(s.At(0, 0), 0x00D4D0C8u);
    DeleteObject(red);
}

TEST(GdiBlit, PaletteAndMonochromeConversions) {
    // 8-bit source with its own palette into 32 bits.
    DibSurface pal(2, 1, 8, false, {Quad(0, 0, 0), Quad(10, 20, 30), Quad(200, 100, 50)});
    static_cast<BYTE*>(pal.Bits())[0] = 2;
    static_cast<BYTE*>(pal.Bits())[1] = 1;
    DibSurface dst(2, 1);
    BitBlt(dst.Dc(), 0, 0, 2, 1, pal.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), 0x00C86432u);
    EXPECT_EQ(dst.At(1, 0), 0x000A141Eu);

    // Colour into a 1-bit device bitmap: the source's background colour becomes 1.
    DibSurface colour(3, 1);
    colour.At(0, 0) = 0x00FF00FF;
    colour.At(1, 0) = 0x00123456;
    colour.At(2, 0) = 0x00FF00FF;
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mask);
    SetBkColor(colour.Dc(), RGB(255, 0, 255));
    BitBlt(mdc, 0, 0, 3, 1, colour.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(0, 0, 0));
    // ... and back: 0 takes the destination's text colour, 1 its background colour.
    DibSurface out(3, 1);
    SetTextColor(out.Dc(), RGB(1, 2, 3));
    SetBkColor(out.Dc(), RGB(4, 5, 6));
    BitBlt(out.Dc(), 0, 0, 3, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.At(0, 0), 0x00040506u);
    EXPECT_EQ(out.At(1, 0), 0x00010203u);
    SelectObject(mdc, old);
    DeleteDC(mdc);
    DeleteObject(mask);

    // 32 bits into a 4-bit palette picks the nearest entry.
    DibSurface four(1, 1, 4, false, {Quad(0, 0, 0), Quad(250, 250, 250)});
    DibSurface grey(1, 1);
    grey.At(0, 0) = 0x00E0E0E0;
    BitBlt(four.Dc(), 0, 0, 1, 1, grey.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(static_cast<BYTE*>(four.Bits())[0] >> 4, 1);
}

TEST(GdiBlit, AlphaBlendFollowsThePremultipliedFormula) {
    DibSurface src(1, 1), dst(1, 1);
    auto blend = [&](std::uint32_t s, std::uint32_t d, BYTE constant, BYTE format) {
        src.At(0, 0) = s;
        dst.At(0, 0) = d;
        EXPECT_TRUE(AlphaBlend(dst.Dc(), 0, 0, 1, 1, src.Dc(), 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, constant, format}));
        return dst.At(0, 0);
    };
    // D = S + D * (255 - Sa) / 255, rounded: r 64 + 200*127/255, g 0 + 100*127/255, b 128 + 50*127/255.
    EXPECT_EQ(blend(0x80400080, 0x00C86432, 255, AC_SRC_ALPHA), 0x80A43299u);
    EXPECT_EQ(blend(0xFF102030, 0x00C86432, 255, AC_SRC_ALPHA), 0xFF102030u);  // opaque source
    EXPECT_EQ(blend(0x00000000, 0x00C86432, 255, AC_SRC_ALPHA), 0x00C86432u);  // transparent source
    // Constant alpha scales the source first: S' = S * 128 / 255 = (0x80, 0x80, 0, 0), then as above.
    EXPECT_EQ(blend(0xFFFF0000, 0xFF0000FF, 128, AC_SRC_ALPHA), 0xFF80007Fu);
    // Without per-pixel alpha: D = (S * C + D * (255 - C)) / 255 on every byte.
    EXPECT_EQ(blend(0x00FF0000, 0x000000FF, 51, 0), 0x003300CCu);
    // Invalid requests.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, 1, 1, src.Dc(), 0, 0, 2, 1, bf));  // leaves the source
    DibSurface rgb(1, 1, 24);
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, 1, 1, rgb.Dc(), 0, 0, 1, 1, bf));  // per-pixel alpha needs 32 bits
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, -1, 1, src.Dc(), 0, 0, 1, 1, bf));
}

TEST(GdiBlit, StretchNearestAndHalftone) {
    DibSurface src(4, 4), dst(2, 2), big(8, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.At(x, y) = static_cast<std::uint32_t>((x * 40) | (y * 40) << 8);
    // COLORONCOLOR upscaling replicates each source pixel into a 2 x 2 block.
    SetStretchBltMode(big.Dc(), COLORONCOLOR);
    StretchBlt(big.Dc(), 0, 0, 8, 8, src.Dc(), 0, 0, 4, 4, SRCCOPY);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(big.At(x, y), src.At(x / 2, y / 2)) << x << "," << y;
    // HALFTONE downscaling averages each 2 x 2 block, rounded.
    src.At(0, 0) = 0x00000001;
    src.At(1, 0) = 0x00000002;
    src.At(0, 1) = 0x00000002;
    src.At(1, 1) = 0x00000002;
    SetStretchBltMode(dst.Dc(), HALFTONE);
    StretchBlt(dst.Dc(), 0, 0, 2, 2, src.Dc(), 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), 0x00000002u);  // (1+2+2+2)/4 = 1.75
    EXPECT_EQ(dst.At(1, 1), static_cast<std::uint32_t>(100 | (100 << 8)));  // (80+120)/2 in both channels
    // COLORONCOLOR downscaling samples pixel centres.
    SetStretchBltMode(dst.Dc(), COLORONCOLOR);
    StretchBlt(dst.Dc(), 0, 0, 2, 2, src.Dc(), 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(dst.At(1, 1), src.At(3, 3));
    // A negative width mirrors.
    StretchBlt(dst.Dc(), 1, 0, -2, 1, src.Dc(), 2, 3, 2, 1, SRCCOPY);  // covers x = 1 and 0
    EXPECT_EQ(dst.At(0, 0), src.At(3, 3));
    EXPECT_EQ(dst.At(1, 0), src.At(2, 3));
}

TEST(GdiBlit, PackedDibsDrawUpright) {
    // A bottom-up 24-bit DIB of 2 x 2: stored rows are bottom first.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE bits[16] = {0, 0, 255, 0, 0, 255, 0, 0,      // bottom row: red, red
                           255, 0, 0, 0, 255, 0, 0, 0};      // top row: blue, green
    DibSurface dst(4, 4);
    EXPECT_EQ(SetDIBitsToDevice(dst.Dc(), 1, 1, 2, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(dst.At(1, 1), 0x000000FFu);
    EXPECT_EQ(dst.At(2, 1), 0x0000FF00u);
    EXPECT_EQ(dst.At(1, 2), 0x00FF0000u);
    EXPECT_EQ(dst.At(0, 0), 0u);
    // Stretched to 4 x 4 with averaging: the top-left quarter is the blue pixel.
    SetStretchBltMode(dst.Dc(), HALFTONE);
    EXPECT_EQ(StretchDIBits(dst.Dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(dst.At(0, 0), 0x000000FFu);
    EXPECT_EQ(dst.At(3, 3), 0x00FF0000u);
    // A top-down 32-bit frame is drawn as it is.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biHeight = -1;
    const std::uint32_t frame[2] = {0x00010203, 0x00040506};
    EXPECT_EQ(SetDIBitsToDevice(dst.Dc(), 0, 0, 2, 1, 0, 0, 0, 1, frame, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(dst.At(1, 0), 0x00040506u);
    EXPECT_EQ(SetDIBitsToDevice(dst.Dc(), 0, 0, 2, 1, 0, 0, 0, 1, nullptr, &info, DIB_RGB_COLORS), 0);
}

}  // namespace
