/*
 * Builds a dialog holding one of each standard control, drives it with injected mouse and key
 * input, and checks both the controls' state and the notifications the dialog receives. The
 * dialog's procedure, RecordingDialogProc, records each notification into Notes() as a control id,
 * a message and a code. Tests clear that list, act, pump messages so the input is delivered, then
 * filter the list with Codes. Drawing checks capture a window to a bitmap and read its 32-bit
 * pixels directly. A few tests build their own dialog or drive a control by messages instead of
 * input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>
#include <string>

#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;
using zn::user::InjectClick;
using zn::user::InjectKey;
using zn::user::PumpMessages;
using zn::user::ScreenPoint;

namespace {

// Control ids run consecutively from 10 through kScroll at 25, so none clashes with IDOK or
// IDCANCEL.
enum : int {
    kPush = 10, kCheckControlsTest, kRadioA, kRadioB, kGroup, kLabel, kNotifyLabel, kEdit, kNumber, kReadOnly, kList, kCombo,
    kTrack, kProgress, kTab, kScroll
};

// Each Add gives class, text, id, style, then position and size. WS_GROUP on radio A starts the
// radio group and WS_GROUP on the plain label ends it, so A and B form one group.
zn::res::DialogTemplate Controls() {
    TemplateBuilder b("控件", 300, 200);
    b.Add("BUTTON", "Push", kPush, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14)
        .Add("BUTTON", "Check", kCheckControlsTest, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 22, 60, 10)
        .Add("BUTTON", "Group", kGroup, BS_GROUPBOX, 70, 2, 80, 40)
        .Add("BUTTON", "A", kRadioA, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 75, 12, 40, 10)
        .Add("BUTTON", "B", kRadioB, BS_AUTORADIOBUTTON, 75, 25, 40, 10)
        .Add("STATIC", "plain", kLabel, SS_LEFT | WS_GROUP, 5, 45, 40, 10)
        .Add("STATIC", "notify", kNotifyLabel, SS_LEFT | SS_NOTIFY, 50, 45, 40, 10)
        .Add("EDIT", "", kEdit, WS_TABSTOP | WS_BORDER, 5, 60, 80, 12)
        .Add("EDIT", "", kNumber, WS_TABSTOP | WS_BORDER | ES_NUMBER, 90, 60, 40, 12)
        .Add("EDIT", "fixed", kReadOnly, WS_TABSTOP | WS_BORDER | ES_READONLY, 135, 60, 40, 12)
        .Add("LISTBOX", "", kList, WS_TABSTOP | WS_BORDER | LBS_NOTIFY | WS_VSCROLL, 5, 78, 80, 50)
        .Add("COMBOBOX", "", kCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 90, 78, 80, 60)
        .Add("msctls_trackbar32", "", kTrack, WS_TABSTOP | TBS_AUTOTICKS, 180, 5, 100, 20)
        .Add("msctls_progress32", "", kProgress, 0, 180, 30, 100, 10)
        .Add("SysTabControl32", "", kTab, WS_TABSTOP, 180, 45, 110, 60)
        .Add("SCROLLBAR", "", kScroll, SBS_HORZ | WS_TABSTOP, 5, 140, 120, 10);
    return b.Get();
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tmpl = Controls();
        m_dlg = CreateDialogIndirectParam(nullptr, &m_tmpl, nullptr, RecordingDialogProc, 0);
        ASSERT_TRUE(m_dlg);
        ShowWindow(m_dlg, SW_SHOW);
        PumpMessages();
        // Notes are cleared after the dialog is shown and pumped, so notifications from creation
        // and first focus reach no test.
        Notes().clear();
    }
    void TearDown() override {
        DestroyWindow(m_dlg);
        // Pumping after DestroyWindow delivers what destruction queues before the next test builds
        // its dialog.
        PumpMessages();
    }
    HWND Item(int id) { return GetDlgItem(m_dlg, id); }
    void Click(int id) {
        // Click and Key pump after injecting, so the control's state and Notes are up to date when
        // they return.
        InjectClick(ScreenPoint(Item(id)));
        PumpMessages();
    }
    void Key(int vk) {
        InjectKey(vk);
        PumpMessages();
    }
    // Codes of the notifications of one control, in order.
    std::vector<int> Codes(int id, UINT msg = WM_COMMAND) {
        // msg defaults to WM_COMMAND; pass WM_NOTIFY, WM_HSCROLL or WM_HELP for controls that
        // report another way. An id with no matching notes gives an empty vector.
        std::vector<int> out;
        for (auto& n : Notes()) {
            if (n.id == id && n.msg == msg) out.push_back(n.code);
        }
        return out;
    }
    zn::res::DialogTemplate m_tmpl;
    HWND m_dlg = nullptr;
};

TEST_F(ControlsTest, ButtonsClickCheckAndGroupRadios) {
    Click(kPush);
    // One click gives exactly one BN_CLICKED.
    EXPECT_EQ(Codes(kPush), std::vector<int>{BN_CLICKED});
    Click(kCheckControlsTest);
    EXPECT_EQ(SendMessage(Item(kCheckControlsTest), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Space toggles an auto check box just as the click did, and each toggle sends its own
    // BN_CLICKED, hence two codes.
    Key(VK_SPACE);  // the check box has the focus now
    EXPECT_EQ(SendMessage(Item(kCheckControlsTest), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Codes(kCheckControlsTest), (std::vector<int>{BN_CLICKED, BN_CLICKED}));

    Click(kRadioA);
    // Auto radio buttons in one group clear each other: clicking B unchecks A.
    Click(kRadioB);
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, kRadioA), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, kRadioB), BST_CHECKED);

    // A press dragged off the button before release is no click.
    Notes().clear();
    POINT inside = ScreenPoint(Item(kPush));
    // The press lands on the button but the release comes 200 pixels to the right, so no
    // BN_CLICKED may follow.
    zn::user::InjectMouseDown(VK_LBUTTON, inside);
    zn::user::InjectMouseMove(POINT{inside.x + 200, inside.y});
    zn::user::InjectMouseUp(VK_LBUTTON, POINT{inside.x + 200, inside.y});
    PumpMessages();
    EXPECT_TRUE(Codes(kPush).empty());

    // The group box lets clicks through and is never a tab stop.
    EXPECT_EQ(WindowFromPoint(ScreenPoint(Item(kGroup), POINT{70, 5})), m_dlg);
    EXPECT_EQ(SendMessage(Item(kGroup), WM_GETDLGCODE, 0, 0), DLGC_STATIC);

    // An arbitrary handle value, never a real icon. The test checks that BM_SETIMAGE returns the
    // previous image, none at first, and that BM_GETIMAGE returns exactly what was set.
    HICON fake = reinterpret_cast<HICON>(static_cast<intptr_t>(0x1234));
    EXPECT_EQ(SendMessage(Item(kPush), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(fake)), 0);
    EXPECT_EQ(SendMessage(Item(kPush), BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(fake));
    SendMessage(Item(kPush), BM_SETIMAGE, IMAGE_ICON, 0);
}

// The colour at the centre of a window's picture.
COLORREF CentreColour(HWND hwnd) {
    // The capture is read as 32-bit pixels in blue, green, red byte order at the middle row and
    // column; a 50 by 20 capture gives row 10, byte 100 of that row. The result is CLR_INVALID
    // when the capture fails or has no readable bits.
    HBITMAP shot = zn::user::CaptureWindow(hwnd);
    DIBSECTION dib{};
    COLORREF colour = CLR_INVALID;
    if (shot && GetObject(shot, sizeof(dib), &dib) && dib.dsBm.bmBits) {
        const auto* row = static_cast<const std::uint8_t*>(dib.dsBm.bmBits) +
                          static_cast<size_t>(dib.dsBm.bmHeight / 2) * dib.dsBm.bmWidthBytes;
        const std::uint8_t* px = row + (dib.dsBm.bmWidth / 2) * 4;
        colour = RGB(px[2], px[1], px[0]);
    }
    if (shot) DeleteObject(shot);
    return colour;
}

TEST_F(ControlsTest, DefaultIconButtonKeepsItsIconAndGreysItWhenDisabled) {
    // 256 pixels of pure red with full alpha, in 0xAARRGGBB order.
    std::vector<std::uint32_t> red(16 * 16, 0xFFFF0000u);
    // One bit per pixel makes each 16-pixel row two bytes, so sixteen rows take 32.
    std::vector<std::uint8_t> mask(16 * 2, 0);  // opaque everywhere
    // Fields: TRUE for an icon, hotspot 0,0, then the mask and colour bitmaps.
    ICONINFO info{TRUE, 0, 0, CreateBitmap(16, 16, 1, 1, mask.data()), CreateBitmap(16, 16, 1, 32, red.data())};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    ASSERT_TRUE(icon);
    HWND push = Item(kPush);
    // With BS_ICON set, the centre of the button must show the icon's red.
    SetWindowLongPtr(push, GWL_STYLE, GetWindowLongPtr(push, GWL_STYLE) | BS_ICON);
    SendMessage(push, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    // BM_SETSTYLE must change only the type bits: the check below requires BS_ICON to survive
    // alongside BS_DEFPUSHBUTTON.
    SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongPtr(push, GWL_STYLE) & (BS_ICON | BS_TYPEMASK), BS_ICON | BS_DEFPUSHBUTTON);
    EXPECT_EQ(CentreColour(push), RGB(255, 0, 0));
    EnableWindow(push, FALSE);
    // Disabled, the centre must be a grey with equal channels no darker than 128, so the red is
    // neither kept nor blacked out.
    const COLORREF grey = CentreColour(push);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_GE(GetRValue(grey), 128);
    // The button lets go of the icon before DestroyIcon frees it.
    SendMessage(push, BM_SETIMAGE, IMAGE_ICON, 0);
    DestroyIcon(icon);
}

TEST_F(ControlsTest, StaticsNotifyOnlyWithSsNotify) {
    // Without SS_NOTIFY a click yields nothing; with it, one STN_CLICKED.
    Click(kLabel);
    EXPECT_TRUE(Codes(kLabel).empty());
    Click(kNotifyLabel);
    EXPECT_EQ(Codes(kNotifyLabel), std::vector<int>{STN_CLICKED});
    // Moving the clock past the double-click time keeps the earlier click from pairing with the
    // double click's first click. That first click therefore gives its own STN_CLICKED before
    // STN_DBLCLK.
    zn::user::AdvanceTestClock(GetDoubleClickTime() + 1);  // not a double click with the first
    zn::user::InjectDoubleClick(ScreenPoint(Item(kNotifyLabel)));
    PumpMessages();
    EXPECT_EQ(Codes(kNotifyLabel), (std::vector<int>{STN_CLICKED, STN_CLICKED, STN_DBLCLK}));
    // Puts the real clock back so later tests do not run on the advanced test clock.
    zn::user::UseRealClock();
}

TEST_F(ControlsTest, EditsLimitFilterAndNotify) {
    Click(kEdit);
    // The limit counts bytes: "ab" takes 2 and 中 takes 3, for 5 in all. 文 would bring the total to
    // 8, over 7, so it is refused.
    SendMessage(Item(kEdit), EM_LIMITTEXT, 7, 0);
    zn::user::InjectText("ab中文");  // 2 + 3 + 3 bytes: the last character does not fit
    PumpMessages();
    char text[32];
    GetDlgItemText(m_dlg, kEdit, text, sizeof(text));
    EXPECT_STREQ(text, "ab中");
    // Focus comes first, then one EN_CHANGE each for a, b and 中, and the refused 文 ends the list
    // with EN_MAXTEXT.
    auto codes = Codes(kEdit);
    EXPECT_EQ(codes.front(), EN_SETFOCUS);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 3);
    EXPECT_EQ(codes.back(), EN_MAXTEXT);
    // Backspace takes the whole three-byte 中, not one byte of it.
    Key(VK_BACK);
    GetDlgItemText(m_dlg, kEdit, text, sizeof(text));
    EXPECT_STREQ(text, "ab");

    Click(kNumber);
    // Moving the focus to the number edit ends the first edit's notes with EN_KILLFOCUS.
    EXPECT_EQ(Codes(kEdit).back(), EN_KILLFOCUS);
    // ES_NUMBER drops the x, keeping 42, which GetDlgItemInt reads as unsigned and reports as a
    // success.
    zn::user::InjectText("4x2");
    PumpMessages();
    GetDlgItemText(m_dlg, kNumber, text, sizeof(text));
    EXPECT_STREQ(text, "42");
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(m_dlg, kNumber, &ok, FALSE), 42u);
    EXPECT_TRUE(ok);

    // Neither typing nor Delete changes a read-only edit, and it sends no EN_CHANGE.
    Click(kReadOnly);
    zn::user::InjectText("zz");
    Key(VK_DELETE);
    GetDlgItemText(m_dlg, kReadOnly, text, sizeof(text));
    EXPECT_STREQ(text, "fixed");
    auto read_only = Codes(kReadOnly);
    EXPECT_EQ(std::count(read_only.begin(), read_only.end(), EN_CHANGE), 0);
}

TEST_F(ControlsTest, ListBoxSelectsByMouseAndKeys) {
    HWND list = Item(kList);
    for (const char* s : {"一", "二", "三"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    RECT r;
    // Item 1's rectangle is in the list's client coordinates; clicking its middle selects the
    // second string.
    ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
    InjectClick(ScreenPoint(list, POINT{5, (r.top + r.bottom) / 2}));
    PumpMessages();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // Down on the last item neither moves nor notifies.
    Key(VK_DOWN);  // already last: nothing changes
    zn::user::InjectDoubleClick(ScreenPoint(list, POINT{5, (r.top + r.bottom) / 2}));
    PumpMessages();
    // Expected: focus from the click, then one change each for the click, the first Down, and the
    // double click reselecting item 1, then LBN_DBLCLK.
    EXPECT_EQ(Codes(kList), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
    char text[16];
    // LB_GETTEXT returns the length in bytes, and 二 takes three.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_STREQ(text, "二");
    // Selecting in code does not notify.
    Notes().clear();
    SendMessage(list, LB_SETCURSEL, 0, 0);
    EXPECT_TRUE(Codes(kList).empty());
}

TEST_F(ControlsTest, ListBoxOwnScrollBarScrollsByArrowsAndThumb) {
    HWND list = Item(kList);
    // Thirty rows overflow the list, so its vertical bar has room to scroll.
    for (int i = 0; i < 30; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
    RECT wr;
    GetWindowRect(list, &wr);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    // The down arrow is the bar-wide square at the window's bottom-right corner, and this point is
    // its centre. Two clicks scroll one row each, to top index 2.
    POINT down_arrow{wr.right - bar / 2 - 1, wr.bottom - bar / 2 - 1};
    InjectClick(down_arrow);
    InjectClick(down_arrow);
    PumpMessages();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2);
    // The bar shows arrows and a thumb: the pixels at the thumb's place differ from the track.
    HBITMAP picture = zn::user::CaptureWindow(list);
    ASSERT_TRUE(picture);
    BITMAP bm{};
    GetObject(picture, sizeof(bm), &bm);
    // Reads the capture as tightly packed 32-bit pixels with row 0 at the top.
    auto* px = static_cast<const DWORD*>(bm.bmBits);
    auto at = [&](int x, int y) { return px[y * bm.bmWidth + x] & 0xFFFFFF; };
    // The column through the middle of the bar; y runs from below the up arrow to above the down
    // arrow.
    int x = bm.bmWidth - bar / 2 - 1;
    std::set<DWORD> colours;
    for (int y = bar; y < bm.bmHeight - bar; ++y) colours.insert(at(x, y));
    EXPECT_GE(colours.size(), 3u) << "track, thumb face and thumb edges";
    DeleteObject(picture);
    // Dragging the thumb to the bottom shows the last rows.
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    // The range and page read here give the expected top index after the drag.
    GetScrollInfo(list, SB_VERT, &si);
    // The thumb (at least 8 pixels) starts 3 pixels below the arrow at position 2 of 25.
    zn::user::InjectMouseDown(VK_LBUTTON, POINT{down_arrow.x, wr.top + bar + 7});
    zn::user::InjectMouseMove(POINT{down_arrow.x, wr.bottom});
    zn::user::InjectMouseUp(VK_LBUTTON, POINT{down_arrow.x, wr.bottom});
    PumpMessages();
    // The last full page starts at nMax - nPage + 1: with nMax 29 and a page of 5 rows, top index
    // 25 shows rows 25 to 29.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), si.nMax - static_cast<int>(si.nPage) + 1);
}

TEST_F(ControlsTest, ComboBoxDropDownListNotifiesInWindowsOrder) {
    HWND combo = Item(kCombo);
    for (const char* s : {"Alpha", "Beta", "Gamma"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    Click(kCombo);
    // A click on a drop-down list first takes the focus, then opens the list.
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Codes(kCombo), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
    RECT dropped, box;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    GetWindowRect(combo, &box);
    int h = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    Notes().clear();
    // One pixel below the box, then two and a half item heights down, lands in the middle of the
    // third row.
    InjectClick(POINT{box.left + 5, box.bottom + 1 + 2 * h + h / 2});  // "Gamma"
    PumpMessages();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // A mouse choice reports SELENDOK, then CLOSEUP as the list shuts, then SELCHANGE.
    EXPECT_EQ(Codes(kCombo), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

    // Keys on the closed list change the selection at once.
    Notes().clear();
    // Up on the closed list moves from Gamma to Beta at once, with SELENDOK and SELCHANGE but no
    // drop-down or close-up.
    Key(VK_UP);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(kCombo), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}));

    // Escape closes the dropped list without choosing, and does not cancel the dialog.
    Notes().clear();
    // Alt+Down opens the list, Down then only moves the highlight, and Escape discards it, so the
    // selection stays at 1 and the text stays Beta.
    zn::user::InjectKeyWith({VK_MENU}, VK_DOWN);
    PumpMessages();
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(kCombo), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    // Escape is taken by the combo box, so no IDCANCEL reaches the dialog.
    EXPECT_TRUE(Codes(IDCANCEL).empty());
    char text[16];
    GetWindowText(combo, text, sizeof(text));
    EXPECT_STREQ(text, "Beta");
}

TEST_F(ControlsTest, TrackbarScrollsByKeysAndThumb) {
    HWND track = Item(kTrack);
    SendMessage(track, TBM_SETRANGEMIN, FALSE, 0);
    SendMessage(track, TBM_SETRANGEMAX, FALSE, 10);
    SendMessage(track, TBM_SETPOS, TRUE, 5);
    SetFocus(track);
    PumpMessages();
    // Each key sends its own code followed by TB_ENDTRACK: Right gives TB_LINEDOWN and 6, and Home
    // gives TB_TOP and 0.
    Key(VK_RIGHT);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 6);
    Key(VK_HOME);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(Codes(kTrack, WM_HSCROLL), (std::vector<int>{TB_LINEDOWN, TB_ENDTRACK, TB_TOP, TB_ENDTRACK}));

    Notes().clear();
    RECT thumb, channel;
    // Thumb and channel rectangles are in the trackbar's client coordinates, hence
    // ScreenPoint(track, ...) when injecting.
    SendMessage(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessage(track, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    zn::user::InjectMouseDown(VK_LBUTTON, ScreenPoint(track, grab));
    zn::user::InjectMouseMove(ScreenPoint(track, POINT{channel.right, grab.y}));
    // The release lands 30 pixels past the channel's end, and the position is clamped to the
    // maximum, 10.
    zn::user::InjectMouseUp(VK_LBUTTON, ScreenPoint(track, POINT{channel.right + 30, grab.y}));
    PumpMessages();
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 10);
    EXPECT_EQ(Codes(kTrack, WM_HSCROLL), (std::vector<int>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
}

// A drop-down list's scroll bar style is its list's: the box has no scroll bar beside it.
TEST(ComboBoxStyleTest, ScrollStyleDrawsNoBarBesideTheBox) {
    TemplateBuilder b("组合框", 160, 80);
    // Both boxes ask for scroll bars; the loop checks that neither has any non-client area and
    // that both style bits are gone.
    b.Add("COMBOBOX", "", 301, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 5, 5, 100, 60)
        .Add("COMBOBOX", "", 302, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL | WS_HSCROLL, 5, 25, 100, 60);
    auto tmpl = b.Get();
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, RecordingDialogProc, 0);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    PumpMessages();
    for (int id : {301, 302}) {
        HWND combo = GetDlgItem(dlg, id);
        RECT window, client;
        GetWindowRect(combo, &window);
        GetClientRect(combo, &client);
        // A client rectangle equal to the window's size means nothing is drawn beside the box.
        EXPECT_EQ(client.right, window.right - window.left) << id;
        EXPECT_EQ(client.bottom, window.bottom - window.top) << id;
        EXPECT_EQ(GetWindowLongPtr(combo, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0) << id;
    }
    DestroyWindow(dlg);
    PumpMessages();
}

// A drag whose last move came with the release: the thumb ends where the button came up,
// the far end (or beyond) giving the range's maximum.
TEST_F(ControlsTest, TrackbarDragEndsAtTheReleasePoint) {
    HWND track = Item(kTrack);
    SendMessage(track, TBM_SETRANGEMIN, FALSE, 0);
    SendMessage(track, TBM_SETRANGEMAX, FALSE, 100);
    struct Case {
        int release_dx;  // from the channel's right end
        int expected;
    };
    // Each case starts from 50 in 0 to 100; releasing at the channel's right end or 25 pixels past
    // it must both give 100.
    for (const Case c : {Case{0, 100}, Case{25, 100}}) {
        SendMessage(track, TBM_SETPOS, TRUE, 50);
        PumpMessages();
        RECT thumb, channel;
        SendMessage(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        SendMessage(track, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
        POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        zn::user::InjectMouseDown(VK_LBUTTON, ScreenPoint(track, grab));
        PumpMessages();
        // Only the press is injected. The release is sent straight to the trackbar, with client
        // coordinates in lParam and no move before it, so the release point alone must set the
        // final position.
        SendMessage(track, WM_LBUTTONUP, 0, MAKELPARAM(channel.right + c.release_dx, grab.y));
        PumpMessages();
        EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), c.expected) << c.release_dx;
    }
}

// Disabled, the trackbar shows it: no raised thumb, grey where the enabled one is black or white.
TEST_F(ControlsTest, DisabledTrackbarIsDrawnGrey) {
    HWND track = Item(kTrack);
    SendMessage(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    SendMessage(track, TBM_SETPOS, TRUE, 5);
    RECT thumb;
    SendMessage(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // Collects every colour inside the thumb rectangle, taken once while enabled. It returns an
    // empty set if the capture fails or is not a DIB section, so the checks below then fail.
    auto thumb_colours = [&] {
        PumpMessages();
        std::set<COLORREF> seen;
        HBITMAP picture = zn::user::CaptureWindow(track);
        DIBSECTION ds{};
        if (!picture || GetObject(picture, sizeof(ds), &ds) != sizeof(ds)) return seen;
        for (int y = thumb.top; y < thumb.bottom; ++y) {
            for (int x = thumb.left; x < thumb.right; ++x) {
                const BYTE* p = static_cast<BYTE*>(ds.dsBm.bmBits) + y * ds.dsBm.bmWidthBytes + x * 4;
                seen.insert(RGB(p[2], p[1], p[0]));
            }
        }
        DeleteObject(picture);
        return seen;
    };
    const std::set<COLORREF> enabled = thumb_colours();
    // The enabled thumb shows the highlight colour of its raised edge.
    EXPECT_TRUE(enabled.count(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EnableWindow(track, FALSE);
    const std::set<COLORREF> disabled = thumb_colours();
    // Disabled, neither the highlight nor the dark shadow may appear, and the grey-text colour
    // must.
    EXPECT_FALSE(disabled.count(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_FALSE(disabled.count(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_TRUE(disabled.count(GetSysColor(COLOR_GRAYTEXT)));
}

TEST_F(ControlsTest, ProgressBarClampsAndSteps) {
    HWND bar = Item(kProgress);
    // The default range is 0 to 100: 130 is clamped to 100, and PBM_SETPOS returns the previous
    // position, 0.
    EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 130, 0), 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 100);
    // Narrowing the range to 0 to 50 pulls the position down from 100 to 50.
    SendMessage(bar, PBM_SETRANGE32, 0, 50);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 50);
    SendMessage(bar, PBM_SETSTEP, 20, 0);
    SendMessage(bar, PBM_SETPOS, 40, 0);
    // Stepping 40 by 20 gives 60, past the maximum of 50, so it wraps by the range: 60 - 50 = 10.
    SendMessage(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10);  // past the end it starts over
}

TEST_F(ControlsTest, TabControlSelectsByMouseWithVeto) {
    HWND tab = Item(kTab);
    for (const char* s : {"常规", "背景", "关于"}) {
        // Fields in order: mask, state, state mask, text, text size, image, lParam.
        TCITEM item{TCIF_TEXT | TCIF_IMAGE, 0, 0, const_cast<char*>(s), 0, 0, 0};
        SendMessage(tab, TCM_INSERTITEMA, static_cast<WPARAM>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
    RECT r;
    SendMessage(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    InjectClick(ScreenPoint(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    PumpMessages();
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 2);
    auto codes = Codes(kTab, WM_NOTIFY);
    // Index of a code's first appearance, or codes.size() when it never appears, so the second
    // check proves TCN_SELCHANGE was sent.
    auto at = [&](int code) { return std::find(codes.begin(), codes.end(), code) - codes.begin(); };
    EXPECT_LT(at(static_cast<int>(TCN_SELCHANGING)), at(static_cast<int>(TCN_SELCHANGE)));
    EXPECT_LT(at(static_cast<int>(TCN_SELCHANGE)), static_cast<long>(codes.size()));
    // Key: to the left.
    Key(VK_LEFT);
    // Left moves the selection from 2 to 1.
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);

    // The display area and the window rectangle convert both ways.
    RECT area{0, 0, 200, 100};
    // FALSE turns the display area into a window rectangle and TRUE turns it back; left and bottom
    // must return to 0 and 100.
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.bottom, 100);
    char text[16];
    // A cchTextMax of 16 bounds what TCM_GETITEMA writes; 背景 takes six bytes plus its terminator.
    TCITEM get{TCIF_TEXT, 0, 0, text, sizeof(text), 0, 0};
    SendMessage(tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&get));
    EXPECT_STREQ(text, "背景");
}

// A row of tabs wider than the control: arrows at its right end scroll it, one tab a click,
// and a tab chosen otherwise scrolls into view.
TEST_F(ControlsTest, TabControlScrollsARowWiderThanItself) {
    HWND tab = Item(kTab);
    for (const char* s : {"常规", "背景内容", "光照效果", "扭曲方式", "阴影", "材质纹理", "高级选项"}) {
        TCITEM item{TCIF_TEXT, 0, 0, const_cast<char*>(s), 0, 0, 0};
        SendMessage(tab, TCM_INSERTITEMA, static_cast<WPARAM>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<LPARAM>(&item));
    }
    // Once the tabs overflow, the tab control's first child is an up-down control.
    HWND arrows = GetWindow(tab, GW_CHILD);
    ASSERT_TRUE(arrows);
    char cls[32] = {};
    GetClassName(arrows, cls, sizeof cls);
    EXPECT_STREQ(cls, UPDOWN_CLASS);
    RECT client, box;
    GetClientRect(tab, &client);
    GetWindowRect(arrows, &box);
    // Maps the arrows' screen rectangle into the tab control's client coordinates so it can be
    // compared with the client and tab rectangles.
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.right, client.right);
    EXPECT_TRUE(IsWindowVisible(arrows));
    auto rect = [&](int i) {
        RECT r{};
        SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    EXPECT_GT(rect(6).right, box.left);  // the last tab is cut off
    // The points are taken at three quarters and one quarter of the arrows' width, so forward hits
    // the right half and back hits the left half.
    const POINT forward = ScreenPoint(arrows, POINT{(box.right - box.left) * 3 / 4, (box.bottom - box.top) / 2});
    const POINT back = ScreenPoint(arrows, POINT{(box.right - box.left) / 4, (box.bottom - box.top) / 2});
    int clicks = 0;
    // Clicks forward until the last tab ends left of the arrows, at most seven times, and each
    // click must move the first tab further left.
    for (; clicks < 7 && rect(6).right > box.left; ++clicks) {
        const LONG left = rect(0).left;
        InjectClick(forward);
        PumpMessages();
        EXPECT_LT(rect(0).left, left);
    }
    EXPECT_LE(rect(6).right, box.left);
    // Scrolling with the arrows must send no WM_NOTIFY of any kind to the dialog.
    EXPECT_EQ(std::count_if(Notes().begin(), Notes().end(), [](const auto& n) { return n.msg == WM_NOTIFY; }), 0)
        << "scrolling chooses no tab";
    const LONG scrolled = rect(0).left;
    InjectClick(forward);  // at the end: nothing moves
    PumpMessages();
    EXPECT_EQ(rect(0).left, scrolled);
    const RECT last = rect(6);
    // The last tab, now in view, is clicked and must become the selection.
    InjectClick(ScreenPoint(tab, POINT{(last.left + last.right) / 2, (last.top + last.bottom) / 2}));
    PumpMessages();
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 6);
    InjectClick(back);
    PumpMessages();
    EXPECT_GT(rect(0).left, scrolled);
    // The first tab chosen by key scrolls back into view.
    SendMessage(tab, TCM_SETCURSEL, 1, 0);
    Key(VK_LEFT);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(rect(0).left, 2);
    // Tabs that fit again take the arrows away.
    while (SendMessage(tab, TCM_GETITEMCOUNT, 0, 0) > 2) SendMessage(tab, TCM_DELETEITEM, 2, 0);
    EXPECT_FALSE(GetWindow(tab, GW_CHILD));
}

// F1 asks for help on the focused control of every kind, whatever the control does with
// its keys: the dialog hears WM_HELP naming the control.
TEST_F(ControlsTest, F1AsksForHelpOnEveryKindOfControl) {
    for (int id : {kPush, kCheckControlsTest, kRadioA, kEdit, kList, kCombo, kTrack, kTab, kScroll}) {
        SCOPED_TRACE(id);
        Notes().clear();
        // Focus is set directly and Notes cleared for each control, so each pass expects exactly
        // one WM_HELP note carrying that control's id.
        SetFocus(Item(id));
        Key(VK_F1);
        EXPECT_EQ(Codes(id, WM_HELP).size(), 1u);
    }
}

TEST_F(ControlsTest, ScrollBarReportsArrowClicks) {
    HWND bar = Item(kScroll);
    // The range is 0 to 10, so SetScrollPos returns the old position, 0, and clamps 20 to 10.
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 20, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    RECT r;
    GetClientRect(bar, &r);
    // Two pixels in from the right end lies inside the right arrow. The bar must report
    // SB_LINEDOWN then SB_ENDSCROLL, even though it is already at its maximum.
    InjectClick(ScreenPoint(bar, POINT{r.right - 2, r.bottom / 2}));
    PumpMessages();
    EXPECT_EQ(Codes(kScroll, WM_HSCROLL), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
}

}  // namespace
