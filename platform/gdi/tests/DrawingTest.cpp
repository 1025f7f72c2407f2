/*
 * Checks pen, brush, edge and pixel drawing, plus DCs for windows, by drawing into a DibSurface
 * and reading its raw dwords back. A DIB dword holds red in bits 16 to 23, while a COLORREF holds
 * red in the low byte, so colours are compared through constants or a converting lambda. The last
 * test installs FakeWindows process-wide through SetWindowDcSource and must reset it to nullptr
 * before the fake is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

using zn::gdi::testing::DibSurface;

// Raw 32-bit DIB value of white, in 0x00RRGGBB order.
constexpr std::uint32_t kWhiteDrawingTest = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0;

TEST(GdiDrawing, LinesLeaveOutTheirLastPoint) {
    DibSurface s(6, 6);
    s.Fill(kWhiteDrawingTest);
    // LineTo leaves out its end point. (4,1) is black only because the second line starts there,
    // and (4,4) stays white.
    MoveToEx(s.Dc(), 1, 1, nullptr);
    LineTo(s.Dc(), 4, 1);  // stock black pen
    LineTo(s.Dc(), 4, 4);
    EXPECT_EQ(s.At(1, 1), kBlack);
    EXPECT_EQ(s.At(3, 1), kBlack);
    EXPECT_EQ(s.At(4, 1), kBlack);  // drawn as the start of the second line
    EXPECT_EQ(s.At(4, 3), kBlack);
    EXPECT_EQ(s.At(4, 4), kWhiteDrawingTest);
    EXPECT_EQ(s.At(0, 1), kWhiteDrawingTest);
    POINT at;
    // The out parameter receives the previous current position, which is the end of the last
    // LineTo.
    MoveToEx(s.Dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 4);
    EXPECT_EQ(at.y, 4);
}

TEST(GdiDrawing, RectangleHasPenBorderAndBrushInside) {
    DibSurface s(8, 8);
    s.Fill(kWhiteDrawingTest);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old_pen = SelectObject(s.Dc(), pen);
    HGDIOBJ old_brush = SelectObject(s.Dc(), brush);
    // The right and bottom edges are exclusive, so the box covers x 1..4 and y 1..5. The one-pixel
    // pen draws its outer ring and the brush fills the rest.
    Rectangle(s.Dc(), 1, 1, 5, 6);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint32_t expected = kWhiteDrawingTest;
            if (x >= 1 && x < 5 && y >= 1 && y < 6) expected = (x == 1 || x == 4 || y == 1 || y == 5) ? 0xFF0000u : 0x0000FFu;
            EXPECT_EQ(s.At(x, y), expected) << x << "," << y;
        }
    // An ellipse stays inside its box and is symmetric.
    s.Fill(kWhiteDrawingTest);
    // The box is 8 x 6 with exclusive edges, so (x,y) mirrors to (7-x, 5-y) and row 6 must stay
    // white.
    Ellipse(s.Dc(), 0, 0, 8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(s.At(x, y), s.At(7 - x, 5 - y)) << x << "," << y;
    EXPECT_EQ(s.At(0, 0), kWhiteDrawingTest);
    EXPECT_EQ(s.At(4, 3), 0x0000FFu);
    EXPECT_EQ(s.At(4, 0), 0xFF0000u);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s.At(x, 6), kWhiteDrawingTest);
    SelectObject(s.Dc(), old_pen);
    SelectObject(s.Dc(), old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiDrawing, EdgesFocusRectanglesAndPixels) {
    DibSurface s(6, 6);
    s.Fill(kWhiteDrawingTest);
    RECT r{0, 0, 6, 6};
    // The sunken edge draws two one-pixel rings, and BF_ADJUST shrinks r past both: 0..6 becomes
    // 2..4.
    EXPECT_TRUE(DrawEdge(s.Dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right, 4);
    // Converts a COLORREF (red in the low byte) into the DIB dword layout (red in bits 16 to 23).
    const auto color = [](int index) {
        const COLORREF c = zn::gdi::DefaultSysColor(index);
        return static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    EXPECT_EQ(s.At(0, 2), color(16));  // outer top-left: shadow
    EXPECT_EQ(s.At(5, 2), color(20));  // outer bottom-right: highlight
    EXPECT_EQ(s.At(1, 2), color(21));  // inner top-left: dark shadow
    EXPECT_EQ(s.At(4, 2), color(22));  // inner bottom-right: light
    EXPECT_EQ(s.At(2, 2), kWhiteDrawingTest);

    s.Fill(kWhiteDrawingTest);
    RECT f{0, 0, 4, 4};
    // Drawing the focus rectangle a second time restores every pixel, and (1,0) is a gap in its
    // dotted line.
    DrawFocusRect(s.Dc(), &f);
    EXPECT_EQ(s.At(0, 0), kBlack & 0xFFFFFF);
    EXPECT_EQ(s.At(1, 0), kWhiteDrawingTest);
    EXPECT_EQ(s.At(1, 1), kWhiteDrawingTest);  // inside untouched
    DrawFocusRect(s.Dc(), &f);  // twice: gone
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(s.At(x, y) & 0xFFFFFF, kWhiteDrawingTest);

    RECT inv{0, 0, 1, 1};
    InvertRect(s.Dc(), &inv);
    EXPECT_EQ(s.At(0, 0) & 0xFFFFFF, kBlack);
    // SetPixel returns the colour it set. x = 6 lies outside the 6 x 6 surface, so GetPixel gives
    // CLR_INVALID.
    EXPECT_EQ(SetPixel(s.Dc(), 2, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(s.Dc(), 2, 3), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(s.Dc(), 6, 0), CLR_INVALID);
}

}  // namespace

namespace {

// Reports one window whose surface is the given bitmap, with origin (2,3) and visible rectangle
// (2,3)-(7,8), and counts the DrawingDone calls.
class FakeWindows : public zn::gdi::WindowDcSource {
public:
    explicit FakeWindows(HBITMAP surface) : m_surface(surface) {}
    bool Surface(HWND window, zn::gdi::WindowSurface& surface) override {
        // Any other handle is refused, so GetDC fails for it.
        if (window != Window()) return false;
        surface = zn::gdi::WindowSurface{m_surface, POINT{2, 3}, RECT{2, 3, 7, 8}};
        return true;
    }
    // Adds 1 for the known window and 100 for any other, so done == 1 means exactly one release,
    // for the right window.
    void DrawingDone(HWND window) override { done += window == Window() ? 1 : 100; }
    // Index 15 is overridden so the test can tell this source's colour from the defaults.
    COLORREF SysColor(int index) override { return index == 15 ? RGB(1, 2, 3) : zn::gdi::DefaultSysColor(index); }
    static HWND Window() { return reinterpret_cast<HWND>(0x1000); }
    int done = 0;

private:
    HBITMAP m_surface;
};

TEST(GdiDrawing, WindowDcsDrawAtTheWindowOriginInsideItsVisiblePart) {
    DibSurface surface(10, 10);
    FakeWindows windows(surface.Bitmap());
    zn::gdi::SetWindowDcSource(&windows);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x2000)), nullptr);
    HDC dc = GetDC(FakeWindows::Window());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(zn::gdi::WindowOfDc(dc), FakeWindows::Window());
    RECT all{-5, -5, 20, 20};
    // The brush index + 1 is resolved through the installed source's SysColor, so RGB(1,2,3)
    // appears as 0x00010203.
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(15 + 1)));  // the window system's colour
    int filled = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (surface.At(x, y)) {
                ++filled;
                EXPECT_TRUE(x >= 2 && x < 7 && y >= 3 && y < 8) << x << "," << y;
                EXPECT_EQ(surface.At(x, y), 0x00010203u);
            }
    // The rectangle -5..20 is clipped to the 5 x 5 visible part, which gives 25 pixels.
    EXPECT_EQ(filled, 25);
    // Logical (0,0) maps to device (2,3) through the window origin.
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(9, 9, 9)), RGB(9, 9, 9));
    EXPECT_EQ(surface.At(2, 3), 0x00090909u);
    // A child painted through an offset origin.
    OffsetViewportOrgEx(dc, 1, 1, nullptr);
    SetPixel(dc, 0, 0, RGB(7, 7, 7));
    EXPECT_EQ(surface.At(3, 4), 0x00070707u);
    EXPECT_EQ(ReleaseDC(FakeWindows::Window(), dc), 1);
    EXPECT_EQ(windows.done, 1);
    // Reset here so that no later DC reaches this stack object after the test returns.
    zn::gdi::SetWindowDcSource(nullptr);
    // Without a window system the screen DC still makes bitmaps.
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // With no source, the screen DC reports 32 bits per pixel, and bitmaps made compatible with it
    // share that depth.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    HBITMAP compatible = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP bm{};
    GetObject(compatible, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(compatible);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
