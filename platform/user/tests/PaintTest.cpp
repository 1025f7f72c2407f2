/*
 * Checks what dialogs actually put on screen. Two tests fill one dialog with standard and common
 * controls and another with tree, list, edit and custom controls, set their values and save PNG
 * pictures. Other tests read pixels either from a window capture or from SurfaceNow, which copies
 * the window DC without painting first. Every dialog uses ProcPaintTest, which fills owner-drawn
 * controls with RGB(200, 40, 40), so a red pixel shows where an owner-drawn control reached the
 * screen. The later tests repaint, invalidate or hide parts and check that the surface stays as it
 * was or that z-order holds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;

namespace {

// Reads one pixel of a 32-bit DIB section as a COLORREF.
COLORREF PixelAt(HBITMAP bitmap, int x, int y) {
    DIBSECTION ds{};
    // GetObject fills the whole DIBSECTION only for a DIB section, so any other bitmap gives
    // CLR_INVALID.
    if (GetObject(bitmap, sizeof(ds), &ds) != sizeof(ds)) return CLR_INVALID;
    // Rows are taken in memory order, so y = 0 is the top row when the section is top-down; the
    // width in bytes is used as the row stride.
    auto* row = static_cast<BYTE*>(ds.dsBm.bmBits) + static_cast<size_t>(y) * ds.dsBm.bmWidthBytes;
    BYTE* p = row + x * 4;
    // Bytes are stored blue, green, red, so they are swapped back into RGB.
    return RGB(p[2], p[1], p[0]);
}

// Builds one dialog holding one of each control kind, with ids 201 to 214 set up by the tests and
// a disabled Help button. The group box is id -1 and is never addressed. WS_GROUP on 202 starts
// the radio pair 202 and 203.
zn::res::DialogTemplate EveryControl() {
    TemplateBuilder b("全部控件 - 测试", 320, 200);
    b.Add("BUTTON", "选项", -1, BS_GROUPBOX, 5, 5, 120, 70)
        .Add("BUTTON", "复选框(&C)", 201, BS_AUTOCHECKBOX | WS_TABSTOP, 12, 17, 100, 10)
        .Add("BUTTON", "单选一", 202, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 31, 100, 10)
        .Add("BUTTON", "单选二", 203, BS_AUTORADIOBUTTON, 12, 45, 100, 10)
        .Add("BUTTON", "按下", 204, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 12, 58, 50, 13)
        .Add("STATIC", "", 205, SS_ICON, 135, 8, 20, 20)
        .Add("STATIC", "名称(&N):", -1, SS_LEFT, 160, 10, 40, 10)
        .Add("EDIT", "预设一", 206, WS_TABSTOP | ES_AUTOHSCROLL, 200, 8, 110, 12, WS_EX_CLIENTEDGE)
        .Add("STATIC", "", 207, SS_OWNERDRAW | SS_NOTIFY, 160, 25, 40, 12)
        .Add("EDIT", "只读", 208, WS_TABSTOP | ES_READONLY, 200, 25, 110, 12, WS_EX_CLIENTEDGE)
        .Add("LISTBOX", "", 209, WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL, 5, 80, 120, 60, WS_EX_CLIENTEDGE)
        .Add("COMBOBOX", "", 210, WS_TABSTOP | CBS_DROPDOWNLIST, 135, 45, 175, 80)
        .Add("msctls_trackbar32", "", 211, WS_TABSTOP | TBS_AUTOTICKS, 135, 62, 175, 20)
        .Add("msctls_progress32", "", 212, 0, 135, 85, 175, 10)
        .Add("SysTabControl32", "", 213, WS_TABSTOP, 135, 100, 175, 60)
        .Add("SCROLLBAR", "", 214, SBS_HORZ, 5, 145, 120, 10)
        .Add("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 178, 50, 14)
        .Add("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 205, 178, 50, 14)
        .Add("BUTTON", "帮助", IDHELP, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 260, 178, 50, 14);
    return b.Get();
}

// Returning TRUE from WM_INITDIALOG lets the dialog set the default focus.
INT_PTR ProcPaintTest(HWND dlg, UINT msg, WPARAM, LPARAM lparam) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        HBRUSH red = CreateSolidBrush(RGB(200, 40, 40));
        FillRect(dis->hDC, &dis->rcItem, red);
        DeleteObject(red);
        // WM_DRAWITEM is marked handled both through DWLP_MSGRESULT and through the return value.
        SetWindowLongPtr(dlg, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    return FALSE;
}

TEST(Paint, DialogWithEveryControlSavesAsPng) {
    auto tmpl = EveryControl();
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ProcPaintTest, 0);
    ASSERT_TRUE(dlg);
    // 205 is the SS_ICON static; a stock icon is set because the template gives it none.
    SendDlgItemMessage(dlg, 205, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_INFORMATION)), 0);
    for (const char* s : {"淡入淡出", "翻页", "立方体旋转", "百叶窗"}) {
        SendDlgItemMessage(dlg, 209, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dlg, 210, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    // Selections are set after the strings are added, since an index must exist to be selected.
    SendDlgItemMessage(dlg, 209, LB_SETCURSEL, 1, 0);
    SendDlgItemMessage(dlg, 210, CB_SETCURSEL, 2, 0);
    CheckDlgButton(dlg, 201, BST_CHECKED);
    CheckDlgButton(dlg, 202, BST_CHECKED);
    // With a range of 0 to 10 and position 3, the thumb sits three tenths along; TRUE redraws it.
    SendDlgItemMessage(dlg, 211, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    SendDlgItemMessage(dlg, 211, TBM_SETPOS, TRUE, 3);
    SendDlgItemMessage(dlg, 212, PBM_SETPOS, 60, 0);
    // Only the first tab shows an image, so one icon is enough; the tab control does not destroy
    // this list, so the test does it after the dialog is gone.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
    ImageList_ReplaceIcon(images, -1, LoadIcon(nullptr, IDI_WARNING));
    SendDlgItemMessage(dlg, 213, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    int index = 0;
    for (const char* s : {"常规", "背景", "关于"}) {
        // An image index of -1 means the tab has no image.
        TCITEM item{TCIF_TEXT | TCIF_IMAGE, 0, 0, const_cast<char*>(s), 0, index == 0 ? 0 : -1, 0};
        SendDlgItemMessage(dlg, 213, TCM_INSERTITEMA, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
    }
    SetScrollRange(GetDlgItem(dlg, 214), SB_CTL, 0, 100, FALSE);
    SetScrollPos(GetDlgItem(dlg, 214), SB_CTL, 30, FALSE);
    ShowWindow(dlg, SW_SHOW);
    zn::user::PumpMessages();

    // Coordinates in the capture are relative to the window's top-left corner, as in the sums
    // below.
    HBITMAP picture = zn::user::CaptureWindow(dlg);
    ASSERT_TRUE(picture);
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    GetClientRect(dlg, &cr);
    // The caption bar in the active colour, the body in the button face colour, the
    // owner-drawn static as its owner drew it.
    EXPECT_EQ(PixelAt(picture, (wr.right - wr.left) / 3, 8), GetSysColor(COLOR_ACTIVECAPTION));
    POINT body{cr.right - 3, cr.bottom - 3};
    // A client point 3 pixels in from the bottom-right is mapped to screen coordinates, then moved
    // relative to the window rectangle to index the capture.
    MapWindowPoints(dlg, nullptr, &body, 1);
    EXPECT_EQ(PixelAt(picture, body.x - wr.left, body.y - wr.top), GetSysColor(COLOR_BTNFACE));
    // The point from ScreenPoint for control 207 is moved relative to the window rectangle, like
    // the capture.
    POINT owner_drawn = zn::user::ScreenPoint(GetDlgItem(dlg, 207));
    EXPECT_EQ(PixelAt(picture, owner_drawn.x - wr.left, owner_drawn.y - wr.top), RGB(200, 40, 40));
    DeleteObject(picture);

    // Kept as a build artefact for a person to look at.
    auto folder = zn::testing::BinaryDir() / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zn::user::SaveWindowPng(dlg, folder / "user-every-control.png"));
    // More than 1000 bytes means a real picture was written and not an empty file.
    EXPECT_GT(std::filesystem::file_size(folder / "user-every-control.png"), 1000u);
    DestroyWindow(dlg);
    // Destroyed only after the dialog, so the tab control never draws with a freed list.
    ImageList_Destroy(images);
}

}  // namespace

namespace {

// A 16 x 16 (or 64 x 64) picture: a frame of one colour around another.
HBITMAP Swatch(int size, COLORREF outer, COLORREF inner) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The frame is size / 8 wide: 2 pixels for a 16 swatch, 8 pixels for a 64 swatch.
            bool edge = x < size / 8 || y < size / 8 || x >= size - size / 8 || y >= size - size / 8;
            COLORREF c = edge ? outer : inner;
            px[y * size + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    return bmp;
}

// Inserts a tree item sorted among its siblings. Its selected image is the next index, so images
// go in pairs (0 with 1, 2 with 3). The new handle goes to out when that is given.
void AddTreeItemPaintTest(HWND tree, HTREEITEM parent, const char* text, int image, HTREEITEM* out = nullptr) {
    TVINSERTSTRUCT ins{parent, TVI_SORT,
                       {TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, 0, 0, const_cast<char*>(text), 0, image,
                        image + 1, 0, 0}};
    auto h = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    if (out) *out = h;
}

}  // namespace

TEST(Paint, DialogWithTheNewControlsSavesAsPng) {
    TemplateBuilder b("组织器 - 新控件", 340, 230);
    // The KEL classes and their messages are registered by the user layer; the test only sets
    // values and saves the picture.
    b.Add("SysTreeView32", "", 301, WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 5, 5, 100, 120,
          WS_EX_CLIENTEDGE)
        .Add("SysListView32", "", 302, WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 110, 5, 225, 120,
             WS_EX_CLIENTEDGE)
        .Add("EDIT", "", 303, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, 5, 130, 100, 60, WS_EX_CLIENTEDGE)
        .Add("KELAngle", "", 304, WS_TABSTOP, 110, 130, 50, 50)
        .Add("KELAngle3D", "", 305, WS_TABSTOP, 165, 130, 70, 50)
        .Add("KELRange", "", 306, WS_TABSTOP, 240, 140, 95, 16)
        .Add("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 230, 210, 50, 14)
        .Add("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 285, 210, 50, 14);
    zn::res::DialogTemplate tmpl = b.Get();
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ProcPaintTest, 0);
    ASSERT_TRUE(dlg);

    // Four swatches in two pairs: a normal and a lighter selected image for each of the two tree
    // item kinds.
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32, 4, 2);
    for (auto [outer, inner] : {std::pair{RGB(150, 110, 20), RGB(240, 200, 80)}, {RGB(150, 110, 20), RGB(255, 235, 150)},
                                {RGB(90, 90, 90), RGB(180, 180, 180)}, {RGB(90, 90, 90), RGB(220, 220, 220)}}) {
        HBITMAP s = Swatch(16, outer, inner);
        ImageList_Add(small, s, nullptr);
        DeleteObject(s);
    }
    HWND tree = GetDlgItem(dlg, 301);
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(small));
    HTREEITEM factory = nullptr, mine = nullptr, chosen = nullptr;
    // Roots are 出厂预置 with images 2 and 3 and 我的分类 with images 0 and 1; their children reuse the
    // same pairs.
    AddTreeItemPaintTest(tree, TVI_ROOT, "出厂预置", 2, &factory);
    AddTreeItemPaintTest(tree, TVI_ROOT, "我的分类", 0, &mine);
    AddTreeItemPaintTest(tree, factory, "翻页", 2);
    AddTreeItemPaintTest(tree, factory, "立方体", 2);
    AddTreeItemPaintTest(tree, mine, "婚礼", 0, &chosen);
    AddTreeItemPaintTest(tree, mine, "旅行", 0);
    // Only the first root is expanded, while the selection is placed on a child of the second.
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(factory));
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(chosen));

    HIMAGELIST icons = ImageList_Create(64, 64, ILC_COLOR24, 20, 10);
    const COLORREF colours[] = {RGB(200, 60, 60), RGB(60, 140, 200), RGB(70, 170, 90), RGB(220, 170, 40)};
    for (COLORREF c : colours) {
        HBITMAP s = Swatch(64, RGB(30, 30, 30), c);
        ImageList_Add(icons, s, nullptr);
        DeleteObject(s);
    }
    HWND list = GetDlgItem(dlg, 302);
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
    int index = 0;
    for (const char* name : {"新设置", "淡入淡出", "翻页效果很长的名字", "百叶窗", "立方体旋转"}) {
        // index % 4 cycles through the four coloured images, so the fifth item reuses image 0.
        LVITEM item{LVIF_TEXT | LVIF_IMAGE, index, 0, 0, 0, const_cast<char*>(name), 0, index % 4, 0, 0};
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        ++index;
    }
    LVITEM sel{0, 0, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, nullptr, 0, 0, 0, 0};
    // Item 1 is selected and focused so the picture shows a highlighted item.
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));

    SetDlgItemText(dlg, 303, "第一行\r\n第二行是一行很长的文字，它会在编辑框的右边自动换行。\r\n第三行\r\n第四行");
    SendDlgItemMessage(dlg, 304, KELA_SETMARK, 0, 90);
    SendDlgItemMessage(dlg, 304, KELA_SETPOS, 1, 135);
    const float tilt[3] = {1.2566371f, 0, 0.19634955f};
    SendDlgItemMessage(dlg, 305, KELA3_SETANGLES, 1, reinterpret_cast<LPARAM>(tilt));
    SendDlgItemMessage(dlg, 306, KELR_SETMIN, 0, 10);
    SendDlgItemMessage(dlg, 306, KELR_SETMAX, 0, 90);
    SendDlgItemMessage(dlg, 306, KELR_SETSTART, 0, 20);
    SendDlgItemMessage(dlg, 306, KELR_SETLENGTH, 1, 60);
    ShowWindow(dlg, SW_SHOW);
    // Focus goes to the list after showing, so the saved picture shows it as the focused control.
    SetFocus(list);
    zn::user::PumpMessages();

    auto folder = zn::testing::BinaryDir() / "screens";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zn::user::SaveWindowPng(dlg, folder / "user-new-controls.png"));
    DestroyWindow(dlg);  // the list view destroys its image list
    // The tree view does not destroy its image list, so the test frees it after the dialog.
    ImageList_Destroy(small);
}

namespace {

// The window's surface as it stands, without painting anything first.
std::vector<uint32_t> SurfaceNow(HWND hwnd) {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    BITMAPINFO info{};
    // A top-down 32-bit DIB the size of the whole window, caption and frame included.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The window DC covers the non-client area too; BitBlt copies only what is already there and
    // asks for no painting.
    HDC src = GetWindowDC(hwnd);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dst, copy);
    BitBlt(dst, 0, 0, width, height, src, 0, 0, SRCCOPY);
    // Pixels are 0x00RRGGBB in rows of width, top row first; the copy is taken before the bitmap
    // is freed.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + width * height);
    SelectObject(dst, old);
    DeleteDC(dst);
    ReleaseDC(hwnd, src);
    DeleteObject(copy);
    return pixels;
}

}  // namespace

// What a screen shows is the surface: repainting a dialog (as when a modal loop enables it
// again) leaves its children's frames drawn.
TEST(Paint, RepaintedDialogKeepsItsChildrenFrames) {
    auto tmpl = EveryControl();
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ProcPaintTest, 0);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    zn::user::PumpMessages();
    std::vector<uint32_t> before = SurfaceNow(dlg);
    // Invalidating the whole dialog with erasing makes it and its children paint again through the
    // message loop.
    InvalidateRect(dlg, nullptr, TRUE);
    zn::user::PumpMessages();
    // The surface must match pixel for pixel, frames of the children included.
    EXPECT_TRUE(SurfaceNow(dlg) == before);
    DestroyWindow(dlg);
    zn::user::PumpMessages();
}

// Painting from the message loop goes up the z-order: a button lying over a background
// control (the last in the template, so the bottom) stays on top of it.
TEST(Paint, ButtonOverABackgroundControlStaysOnTop) {
    TemplateBuilder b("背景", 120, 60);
    // The owner-drawn static is added last, so it is lowest in the z-order; it covers the top half
    // of the dialog and the button lies on it.
    b.Add("BUTTON", "按钮", 301, BS_PUSHBUTTON, 10, 10, 40, 14)
        .Add("STATIC", "", 302, SS_OWNERDRAW, 0, 0, 120, 30);
    auto tmpl = b.Get();
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ProcPaintTest, 0);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    // True when the pixel at the button's centre shows the static's red instead of the button.
    const auto button_centre_is_background = [&] {
        RECT wr{}, br{};
        GetWindowRect(dlg, &wr);
        GetWindowRect(GetDlgItem(dlg, 301), &br);
        const std::vector<uint32_t> pixels = SurfaceNow(dlg);
        const int x = (br.left + br.right) / 2 - wr.left, y = (br.top + br.bottom) / 2 - wr.top;
        // 0xC82828 is RGB(200, 40, 40) in DIB order (red 0xC8, green and blue 0x28); the top byte
        // is masked off before comparing.
        return (pixels[static_cast<size_t>(y) * (wr.right - wr.left) + x] & 0xFFFFFF) == 0xC82828;
    };
    zn::user::PumpMessages();
    EXPECT_FALSE(button_centre_is_background());
    InvalidateRect(dlg, nullptr, TRUE);
    zn::user::PumpMessages();
    EXPECT_FALSE(button_centre_is_background());
    // The background alone painted again (as a tab control under a page whose tab changes):
    // the button over it is painted after it.
    InvalidateRect(GetDlgItem(dlg, 302), nullptr, TRUE);
    zn::user::PumpMessages();
    EXPECT_FALSE(button_centre_is_background());
    // RDW_UPDATENOW paints the static at once instead of waiting for the message loop, and the
    // button must still end up on top.
    RedrawWindow(GetDlgItem(dlg, 302), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    zn::user::PumpMessages();
    EXPECT_FALSE(button_centre_is_background());
    DestroyWindow(dlg);
    zn::user::PumpMessages();
}

// A child that is hidden, itself or through its parent (a page of another tab), draws
// nothing where it lies: the window shown there keeps its picture.
TEST(Paint, HiddenChildrenDrawNothing) {
    TemplateBuilder b("隐藏", 120, 60);
    b.Add("STATIC", "", 401, SS_LEFT, 0, 0, 120, 60);
    auto tmpl = b.Get();
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ProcPaintTest, 0);
    ASSERT_TRUE(dlg);
    // No WS_VISIBLE, so this child is hidden while its own child below is marked visible.
    HWND hidden = CreateWindowEx(0, "STATIC", "", WS_CHILD | SS_LEFT, 0, 0, 100, 50, dlg, nullptr, nullptr, nullptr);
    // Visible in itself but hidden through its parent, so it must still draw nothing.
    HWND inside = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, 0, 100, 50, hidden, nullptr,
                                 nullptr, nullptr);
    ShowWindow(dlg, SW_SHOW);
    zn::user::PumpMessages();
    const std::vector<uint32_t> before = SurfaceNow(dlg);
    // Drawn on through a DC, and painted at once.
    HBRUSH red = CreateSolidBrush(RGB(200, 40, 40));
    // Paints red through the hidden window's DC, outside any paint cycle.
    HDC dc = GetDC(hidden);
    RECT r{0, 0, 100, 50};
    FillRect(dc, &r, red);
    ReleaseDC(hidden, dc);
    DeleteObject(red);
    // Forces the grandchild to paint immediately, not through the message loop.
    RedrawWindow(inside, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    zn::user::PumpMessages();
    // Neither the DC drawing nor the forced paint may change what the dialog shows.
    EXPECT_TRUE(SurfaceNow(dlg) == before);
    DestroyWindow(dlg);
    zn::user::PumpMessages();
}
