/*
 * Draws each kind of frame control with DrawFrameControl onto a fresh 40x40 memory surface and
 * reads its pixels back. A push button is light top-left and dark bottom-right unless pushed or
 * checked. Check and radio marks appear only when checked, and in gray text when inactive. Scroll
 * arrows narrow toward their direction, and the caption close glyph has a cross. Unsupported kinds
 * and null arguments return FALSE and leave the surface untouched. Canvas owns the DC, the DIB
 * section and the object it displaced, and restores and frees them in its destructor, so each case
 * starts from a surface filled only with kBackground.
 */
#include <gtest/gtest.h>

#include "platform/user/User.h"

namespace {

// A 32-bit memory surface filled with a colour no part of a control uses.
class Canvas {
public:
    Canvas() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kSize;
        // A negative height makes the DIB top-down.
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        // The displaced object is kept so the destructor can select it back; a bitmap still
        // selected into a DC cannot be deleted.
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, kSize, kSize};
        HBRUSH brush = CreateSolidBrush(kBackground);
        // Filling with kBackground lets tests tell pixels the control left alone from pixels it
        // drew.
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    // Counts the pixels of colour c in the half-open span [x0, x1) of row y.
    int CountInRow(int y, int x0, int x1, COLORREF c) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += At(x, y) == c;
        return n;
    }
    // Counts over the rectangle with its right and bottom edges excluded, matching RECT's
    // convention.
    int CountIn(const RECT& r, COLORREF c) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) n += CountInRow(y, r.left, r.right, c);
        return n;
    }

    static constexpr int kSize = 40;
    static constexpr COLORREF kBackground = RGB(1, 2, 3);

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The sum of the channels, from 0 to 765, is used only to compare light against dark.
int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

TEST(FrameControl, PushButtonEdgeIsRaisedAndSunkenWhenPushed) {
    for (UINT extra : {0u, DFCS_PUSHED, DFCS_CHECKED}) {
        SCOPED_TRACE(extra);
        Canvas c;
        RECT r{0, 0, 30, 20};
        ASSERT_TRUE(DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | extra));
        EXPECT_EQ(c.At(15, 10), GetSysColor(COLOR_BTNFACE));
        // (30, 20) lies just outside the half-open rectangle {0, 0, 30, 20}.
        EXPECT_EQ(c.At(30, 20), Canvas::kBackground);  // nothing outside the rectangle
        // (0, 0) and (29, 19) are the outermost pixels of the two opposite edges.
        int top_left = Brightness(c.At(0, 0)), bottom_right = Brightness(c.At(29, 19));
        if (extra == 0)
            EXPECT_GT(top_left, bottom_right);
        else
            EXPECT_LT(top_left, bottom_right);
    }
}

TEST(FrameControl, CheckBoxAndRadioShowTheirMarkOnlyWhenChecked) {
    struct Case {
        UINT state;
        bool marked;
    };
    for (Case k : {Case{DFCS_BUTTONCHECK, false}, Case{DFCS_BUTTONCHECK | DFCS_CHECKED, true},
                   Case{DFCS_BUTTONRADIO, false}, Case{DFCS_BUTTONRADIO | DFCS_CHECKED, true}}) {
        SCOPED_TRACE(k.state);
        Canvas c;
        RECT r{0, 0, 13, 13};
        ASSERT_TRUE(DrawFrameControl(c.dc(), &r, DFC_BUTTON, k.state));
        // The inner 7x7 square {3, 3, 10, 10} holds the mark; more than 4 pixels in text colour
        // count as marked, and none as unmarked.
        int mark = c.CountIn({3, 3, 10, 10}, GetSysColor(COLOR_WINDOWTEXT));
        if (k.marked)
            EXPECT_GT(mark, 4);
        else
            EXPECT_EQ(mark, 0);
        if (!k.marked) {
            // An unchecked box shows the window colour at its centre.
            EXPECT_EQ(c.At(6, 6), GetSysColor(COLOR_WINDOW));
        }
    }
    Canvas inactive;
    RECT r{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(inactive.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE));
    // An inactive checked box still draws its mark, but in gray text instead of window text.
    EXPECT_EQ(inactive.CountIn({3, 3, 10, 10}, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(inactive.CountIn({3, 3, 10, 10}, GetSysColor(COLOR_GRAYTEXT)), 4);
}

TEST(FrameControl, ScrollArrowsPointTheirWay) {
    // The tip is one pixel wide, the base seven: compare the rows (or columns) either side
    // of the centre.
    struct Case {
        UINT part;
        bool vertical;
        bool tip_first;  // tip above / left of the base
    };
    for (Case k : {Case{DFCS_SCROLLUP, true, true}, Case{DFCS_SCROLLDOWN, true, false},
                   Case{DFCS_SCROLLLEFT, false, true}, Case{DFCS_SCROLLRIGHT, false, false}}) {
        SCOPED_TRACE(k.part);
        Canvas c;
        RECT r{0, 0, 16, 16};
        ASSERT_TRUE(DrawFrameControl(c.dc(), &r, DFC_SCROLL, k.part));
        COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        EXPECT_GT(c.CountIn({5, 5, 11, 11}, ink), 6);
        auto line = [&](int i) {
            // For vertical arrows, line i is row i; for horizontal arrows, it is column i, counted
            // as a one-pixel-wide rectangle.
            return k.vertical ? c.CountInRow(i, 0, 16, ink) : c.CountIn({i, 0, i + 1, 16}, ink);
        };
        int before = line(6), after = line(9);
        if (k.tip_first)
            EXPECT_LT(before, after);
        else
            EXPECT_GT(before, after);
    }
}

TEST(FrameControl, CaptionCloseHasACrossAndOtherKindsAreRefused) {
    Canvas c;
    RECT r{0, 0, 16, 14};
    ASSERT_TRUE(DrawFrameControl(c.dc(), &r, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    // More than 4 black pixels in the central 6x4 area show the cross was drawn.
    EXPECT_GT(c.CountIn({5, 5, 11, 9}, RGB(0, 0, 0)), 4);

    Canvas untouched;
    EXPECT_FALSE(DrawFrameControl(untouched.dc(), &r, DFC_CAPTION, DFCS_CAPTIONHELP));
    EXPECT_FALSE(DrawFrameControl(untouched.dc(), &r, DFC_MENU, 0));
    EXPECT_FALSE(DrawFrameControl(untouched.dc(), &r, DFC_SCROLL, 5));
    EXPECT_FALSE(DrawFrameControl(untouched.dc(), nullptr, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_FALSE(DrawFrameControl(nullptr, &r, DFC_BUTTON, DFCS_BUTTONPUSH));
    // All 16 * 14 = 224 pixels of r are still background, so none of the refused calls drew
    // anything.
    EXPECT_EQ(untouched.CountIn(r, Canvas::kBackground), 16 * 14);
}

}  // namespace
