/*
 * Tests binding of an external GUI toolkit library through zn::kel::BindToolkit and the KEL
 * wrappers, using fake toolkit libraries whose file names carry a version string. One test checks
 * which versions are accepted. A second checks that calls reach the bound fake while names the
 * fake lacks keep their fallback. A third checks that after FxUnbindKel every wrapper answers
 * through the plain window system, with dialogs answered by scripts. TearDown unbinds, clears
 * pending dialog scripts and destroys the window made on demand, so each test starts unbound.
 */
#include <gtest/gtest.h>

#include <string>

#include "fxcore/KelToolkit.h"
#include "fxcore/tests/FakeKel.h"
#include "platform/kernel/Kernel.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"

namespace {

// Path of a fake toolkit in the test build folder, named by the eight hex digits of the version
// given.
std::string FakeToolkit(const char* version) {
    return (zn::testing::BinaryDir() / FXCORE_TEST_LIBS / (std::string("ZNTPGUI_") + version + ".so")).string();
}

class KelToolkitTest : public ::testing::Test {
protected:
    // Unbinding here keeps a bound toolkit from leaking into later tests, even when an assertion
    // ends a test early.
    void TearDown() override {
        FxUnbindKel();
        zn::user::ClearDialogScripts();
        if (m_window)
            DestroyWindow(m_window);
    }

    // The popup is made once per test, with a vertical scroll bar for the scroll wrapper checks.
    HWND Window() {
        if (!m_window)
            m_window = CreateWindowEx(0, "STATIC", "kel", WS_POPUP | WS_VSCROLL, 0, 0, 100, 80, nullptr, nullptr,
                                      nullptr, nullptr);
        return m_window;
    }

    HWND m_window = nullptr;
};

// Ends the dialog as soon as it starts, with the init parameter as its result, so a modal call
// returns that parameter.
INT_PTR EndAtInit(HWND dialog, UINT message, WPARAM, LPARAM param) {
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, param);
        return TRUE;
    }
    return FALSE;
}

TEST_F(KelToolkitTest, OnlyVersionsFrom1_10WithinMajor1AreBound) {
    struct Case {
        const char* version;
        int bound;
    };
    // Major and minor take four hex digits each: 1.9 and major 2 are refused, and 1.10, written
    // 0001000A, is bound.
    for (const Case& c : {Case{"00010009", 0}, Case{"0001000A", 1}, Case{"00020010", 0}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(zn::kel::BindToolkit(FakeToolkit(c.version).c_str()), c.bound);
        EXPECT_EQ(zn::kel::BoundToolkit() != nullptr, c.bound == 1);
        // KELGetVersion answers the bound version as a number, and 0 when nothing is bound.
        EXPECT_EQ(KELGetVersion(), c.bound ? 0x0001000Au : 0u);
        FxUnbindKel();
    }
    // A path that cannot be loaded binds nothing.
    EXPECT_EQ(zn::kel::BindToolkit("/nonexistent/ZNTPGUI.so"), 0);
    // The toolkit is never installed here: the default probe finds nothing.
    EXPECT_EQ(FxBindKel(), 0);
}

TEST_F(KelToolkitTest, BoundToolkitIsForwardedToAndMissingNamesKeepTheirFallback) {
    ASSERT_EQ(zn::kel::BindToolkit(FakeToolkit("0001000A").c_str()), 1);
    // FakeKel is built from the bound library, and Reset clears what it recorded before the calls
    // below.
    FakeKel fake(zn::kel::BoundToolkit());
    ASSERT_TRUE(fake.Ok());
    fake.Reset();

    // The values checked here come from the fake, so matching them shows that each call went
    // through the toolkit and not through a fallback.
    EXPECT_EQ(KELInitControls(7), 0x1A);
    EXPECT_EQ(fake.InitStyle(), 7);
    // The non-ASCII text and caption reach the fake unchanged.
    EXPECT_EQ(KELMessageBox(nullptr, "正文", "标题", MB_OK), IDOK);
    ASSERT_EQ(fake.Count(), 1);
    EXPECT_STREQ(fake.At(0).text, "正文");
    EXPECT_STREQ(fake.At(0).caption, "标题");
    EXPECT_EQ(KELDrawButton(nullptr, nullptr, 0, 0), 0xB7);
    EXPECT_EQ(KELGetSysColor(5, 7), 0xC005u);
    EXPECT_EQ(KELDrawText(nullptr, "x", 1, nullptr, 0, 0), 0);  // not in the toolkit

    HWND window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(FxIsKelWindow(window));
    EXPECT_FALSE(FxIsKelWindow(nullptr));
    // With the toolkit bound, control set and command calls on its window are answered by the
    // toolkit; after unbinding, the same calls answer 0.
    EXPECT_EQ(FxKelControlSet(window, 7, 3), 3007);
    EXPECT_EQ(FxKelControlCommand(window, 9), 5009);
}

TEST_F(KelToolkitTest, AfterUnbindingEveryCallReachesItsFallback) {
    ASSERT_EQ(zn::kel::BindToolkit(FakeToolkit("0001000A").c_str()), 1);
    FxUnbindKel();
    EXPECT_EQ(zn::kel::BoundToolkit(), nullptr);

    EXPECT_EQ(KELGetVersion(), 0u);
    EXPECT_EQ(KELInitControls(7), 1);  // binding fails: no toolkit installed
    EXPECT_EQ(KELSetStyle(7), 0);
    EXPECT_EQ(KELSetDefaultStyle(7), 0);
    EXPECT_EQ(KELCreateStyle(nullptr), 0u);
    KELReleaseStyle(0);
    KELSysColorChange();
    // The colour chooser is the window system's: OK answers the colour, Cancel 0.
    COLORREF custom[16] = {};
    CHOOSECOLOR record{};
    record.lStructSize = sizeof(record);
    record.rgbResult = 0x00FF8000;
    record.lpCustColors = custom;
    record.Flags = CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN;
    // Each script is handed the chooser window and posts one button press; the count afterwards
    // shows that both scripts were used.
    zn::user::SetDialogScript([](HWND chooser) { PostMessage(chooser, WM_COMMAND, IDOK, 0); });
    EXPECT_TRUE(KELDialogColor(&record));
    // With OK the result keeps the initial colour that CC_RGBINIT asked for.
    EXPECT_EQ(record.rgbResult, 0x00FF8000u);
    zn::user::SetDialogScript([](HWND chooser) { PostMessage(chooser, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(KELDialogColorEx(&record, 7));
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_EQ(KELDrawButton(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(KELDraw3DFrame(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(KELDrawText(nullptr, "x", 1, nullptr, 0, 0), 0);
    EXPECT_EQ(KELDrawBitmap(nullptr, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(KELDrawIcon(nullptr, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(KELFrameSizeEx(0, 0), 0);

    // Frame controls are drawn by the window system.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 16;
    // The negative height makes the 16x16 32-bit surface top-down, so the pixels read below use
    // the same rows as the rectangle.
    bmi.bmiHeader.biHeight = -16;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ old_surface = SelectObject(dc, surface);
    RECT arrow = {0, 0, 16, 16};
    EXPECT_TRUE(KELDrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLUP));
    // Centre pixel in button-text colour, left edge in highlight colour.
    EXPECT_EQ(GetPixel(dc, 8, 8), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(GetPixel(dc, 1, 8), GetSysColor(COLOR_BTNHIGHLIGHT));
    SelectObject(dc, old_surface);
    DeleteObject(surface);
    DeleteDC(dc);
    EXPECT_EQ(_KELPatchDialog(nullptr), 0);
    _KELSetStyleOverride(0);
    EXPECT_EQ(_KELTintBitmap(nullptr, 0), nullptr);
    EXPECT_EQ(_KELWindowControlMessageDispatch(nullptr, 0, 0, nullptr), 0);

    // The plain window system answers.
    EXPECT_EQ(KELGetSysColor(COLOR_WINDOW, 7), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(KELGetColor(COLOR_WINDOW, 7), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(KELSystemMetricsEx(SM_CXSCREEN, 7), GetSystemMetrics(SM_CXSCREEN));
    RECT expected = {10, 10, 110, 60};
    RECT rect = expected;
    // The expected rectangle comes from the system call itself, so the wrapper must match it
    // exactly.
    AdjustWindowRectEx(&expected, WS_POPUP | WS_CAPTION, FALSE, 0);
    EXPECT_TRUE(KELAdjustWindowRectEx(&rect, WS_POPUP | WS_CAPTION, FALSE, 0));
    EXPECT_EQ(rect.left, expected.left);
    EXPECT_EQ(rect.bottom, expected.bottom);

    HWND window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(FxIsKelWindow(window));
    EXPECT_EQ(FxKelControlSet(window, 7, 3), 0);
    EXPECT_EQ(FxKelControlCommand(window, 9), 0);
    // Range, position and SCROLLINFO set through the wrappers are read back from the window's own
    // scroll bar.
    EXPECT_TRUE(KELSetScrollRange(window, SB_VERT, 0, 50, FALSE));
    int low = -1;
    int high = -1;
    EXPECT_TRUE(KELGetScrollRange(window, SB_VERT, &low, &high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 50);
    KELSetScrollPos(window, SB_VERT, 20, FALSE);
    EXPECT_EQ(KELGetScrollPos(window, SB_VERT), 20);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = 30;
    KELSetScrollInfo(window, SB_VERT, &info, FALSE);
    info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    EXPECT_TRUE(KELGetScrollInfo(window, SB_VERT, &info));
    EXPECT_EQ(info.nPos, 30);

    // A standard message box with the type asked for: a YES/NO box can answer YES.
    std::string caption;
    // The script records the box's caption and presses YES, so the return value proves a YES/NO
    // box was shown.
    zn::user::SetDialogScript([&caption](HWND box) {
        char text[64] = {};
        GetWindowText(box, text, sizeof(text));
        caption = text;
        zn::user::ClickDlgItem(box, IDYES);
    });
    EXPECT_EQ(KELMessageBoxEx(nullptr, "正文", "标题", MB_YESNO, 7), IDYES);
    EXPECT_EQ(caption, "标题");

    // Dialogs from templates.
    zn::res::DialogTemplate dialog;
    dialog.style = WS_POPUP;
    dialog.cx = 50;
    dialog.cy = 30;
    EXPECT_EQ(KELDialogBoxIndirectParam(nullptr, &dialog, nullptr, EndAtInit, 44), 44);
    EXPECT_EQ(KELDialogBoxIndirectParamEx(nullptr, &dialog, nullptr, EndAtInit, 45, 7), 45);
    // The form without a parameter gives EndAtInit 0, so the dialog ends with 0.
    EXPECT_EQ(KELDialogBoxIndirect(nullptr, &dialog, nullptr, EndAtInit), 0);
    HWND modeless = KELCreateDialogIndirectParam(nullptr, &dialog, nullptr, EndAtInit, 0);
    // The modeless dialog is still a window after its init, so it is destroyed here.
    EXPECT_TRUE(IsWindow(modeless));
    DestroyWindow(modeless);
}

}  // namespace
