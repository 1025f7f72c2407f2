/*
 * Tests a list view in icon mode through the shared item-view fixture: grid placement, hit testing
 * and finding, selection notices and vetoes, label editing, colours and custom draw, and
 * scrolling. SetUp opens the view and gives it a two-image list, red at index 0 and blue at index
 * 1. The helpers below then read the view back with list-view messages. Clicks and keys are
 * injected and PumpMessages runs them. Notes() records the notices the view sends, and Answer()
 * decides what the view is told in reply; Answer(nullptr) drops that handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/ItemViewFixture.h"

using namespace zn::user::testing;
using zn::user::InjectClick;
using zn::user::InjectKey;
using zn::user::InjectText;
using zn::user::PumpMessages;
using zn::user::ScreenPoint;

namespace {

// A 64 x 64 image of one colour.
HBITMAP Solid(COLORREF colour) {
    BITMAPINFO bi{};
    // A negative height makes the DIB top-down: 64 rows of 32-bit pixels, with row 0 first in
    // memory.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    // DIB pixels hold 0x00RRGGBB while a COLORREF holds 0x00BBGGRR, so the channels are moved;
    // RGB(200, 0, 0) is written as 0x00C80000.
    for (int i = 0; i < 64 * 64; ++i) px[i] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    return bmp;
}

// Adds helpers that wrap list-view messages so each test reads as item indexes, text and
// rectangles.
class ListViewTest : public ItemViewFixture {
protected:
    // The view has to exist before the image list is handed to it, so Open comes first; the image
    // order fixes index 0 as red and index 1 as blue.
    void SetUp() override {
        Open(WC_LISTVIEW, LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS);
        // The list starts with room for 20 images and grows by 10.
        m_images = ImageList_Create(64, 64, ILC_COLOR24, 20, 10);
        for (COLORREF c : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
            HBITMAP b = Solid(c);
            ImageList_Add(m_images, b, nullptr);
            DeleteObject(b);
        }
        Send(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    }
    // An index past the item count makes the view append, so the default of 1 << 20 adds at the
    // end; the returned index is where the item landed.
    int Add(const char* text, int image = 0, int at = 1 << 20) {
        LVITEM item{LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, at, 0, 0, 0, const_cast<char*>(text), 0, image, 0, 0};
        return static_cast<int>(Send(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // Reads at most 127 characters plus the terminator into a zeroed buffer, so an unknown index
    // gives an empty string.
    std::string Text(int i) {
        char buf[128] = {};
        LVITEM item{LVIF_TEXT, i, 0, 0, 0, buf, sizeof buf, 0, 0, 0};
        Send(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        return buf;
    }
    // LVM_GETITEMRECT takes the part (LVIR_ICON, LVIR_LABEL, LVIR_BOUNDS) in the left field and
    // returns client coordinates.
    RECT Rect(int i, int part) {
        RECT r{part, 0, 0, 0};
        Send(LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The middle of the icon, passed through ScreenPoint with the view so it can be used for
    // injected clicks.
    POINT IconPoint(int i) {
        RECT r = Rect(i, LVIR_ICON);
        return ScreenPoint(View(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Searching from -1 starts at the first item; -1 comes back when nothing is selected.
    int Selected() { return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); }
    HIMAGELIST m_images = nullptr;  // the view destroys it
};

TEST_F(ListViewTest, GridPlacementFindAndHitTest) {
    for (int i = 0; i < 12; ++i) Add(("预置" + std::to_string(i)).c_str(), i % 2);
    EXPECT_EQ(Send(LVM_GETITEMCOUNT), 12);
    // Rows fill left to right at the icon spacing; labels sit under their icons.
    DWORD spacing = static_cast<DWORD>(Send(LVM_GETITEMSPACING));
    int cx = LOWORD(spacing), cy = HIWORD(spacing);
    RECT client;
    GetClientRect(View(), &client);
    // Whole icon cells that fit across the client area; at least two are needed so that item 1
    // stays on the first row.
    int columns = client.right / cx;
    ASSERT_GE(columns, 2);
    // With 4 columns, item 4 starts the second row at (0, cy) and item 11 sits at (3 * cx, 2 *
    // cy).
    for (int i : {0, 1, columns, 11}) {
        POINT p{};
        Send(LVM_GETITEMPOSITION, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&p));
        EXPECT_EQ(p.x, (i % columns) * cx) << i;
        EXPECT_EQ(p.y, (i / columns) * cy) << i;
        RECT icon = Rect(i, LVIR_ICON), label = Rect(i, LVIR_LABEL);
        // The icon rectangle is the 64-pixel image plus 4.
        EXPECT_EQ(icon.right - icon.left, 64 + 4);
        EXPECT_GE(label.top, icon.bottom);
        // Fields are point, flags, item and subitem; the item field starts at -1 so the test sees
        // what the hit test writes.
        LVHITTESTINFO hit{{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}, 0, -1, 0};
        EXPECT_EQ(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), i);
        EXPECT_EQ(hit.flags, LVHT_ONITEMICON);
    }
    // The bottom-right corner of the client area lies past every item cell, so nothing is hit
    // there.
    LVHITTESTINFO miss{{client.right - 2, client.bottom - 2}, 0, 0, 0};
    EXPECT_EQ(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&miss)), -1);
    EXPECT_EQ(miss.flags, LVHT_NOWHERE);
    struct Case {
        UINT flags;
        const char* text;
        int start, expected;
    };
    // An exact search for "预置" matches nothing because every label has a number after it. A
    // partial search from item 1 begins after it, so the first "预置1…" it reaches is 10. A search
    // starting at 3 begins at 4 and misses 3 unless LVFI_WRAP sends it round again.
    const Case cases[] = {
        {LVFI_STRING, "预置3", -1, 3}, {LVFI_STRING, "预置", -1, -1},   {LVFI_PARTIAL | LVFI_STRING, "预置1", 1, 10},
        {LVFI_STRING, "预置3", 3, -1}, {LVFI_STRING | LVFI_WRAP, "预置3", 3, 3},
    };
    for (const Case& c : cases) {
        LVFINDINFO f{c.flags, c.text, 0, {}, 0};
        EXPECT_EQ(Send(LVM_FINDITEM, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(&f)), c.expected) << c.text;
    }
    // Goes in as item 12; the search in upper case still finds it, so string matching ignores
    // case.
    Add("Preset");
    LVFINDINFO f{LVFI_STRING, "PRESET", 0, {}, 0};
    EXPECT_EQ(Send(LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&f)), 12);
}

TEST_F(ListViewTest, ItemChangedCarriesOldAndNewStates) {
    for (const char* t : {"甲", "乙", "丙"}) Add(t);
    // Item 0 starts out selected and focused, so the click on item 2 has to take both away from
    // it.
    LVITEM state{0, 0, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, nullptr, 0, 0, 0, 0};
    Send(LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    // Cleared so that only the notices caused by the click are counted.
    Notes().clear();
    InjectClick(IconPoint(2));
    PumpMessages();
    // Item 0 loses selection and focus, item 2 gains both: each change asked, then told.
    std::vector<std::tuple<UINT, LPARAM, UINT, UINT>> changes;
    for (const ItemNote& n : Notes()) {
        if (n.code == LVN_ITEMCHANGED) changes.emplace_back(n.code, n.new_item, n.old_state, n.new_state);
    }
    EXPECT_EQ(changes, (std::vector<std::tuple<UINT, LPARAM, UINT, UINT>>{
                           {LVN_ITEMCHANGED, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_FOCUSED},
                           {LVN_ITEMCHANGED, 0, LVIS_FOCUSED, 0},
                           {LVN_ITEMCHANGED, 2, 0, LVIS_SELECTED | LVIS_FOCUSED}}));
    // One changing notice comes before each of the three changed notices.
    EXPECT_EQ(Count(LVN_ITEMCHANGING), 3);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 1);
    // Keys move the selection along the row; a veto keeps it.
    Key(VK_LEFT);
    EXPECT_EQ(Selected(), 1);
    // Answering TRUE to LVN_ITEMCHANGING vetoes the change, so the second Left key leaves item 1
    // selected.
    Answer([](const ItemNote& n) { return n.code == LVN_ITEMCHANGING ? TRUE : FALSE; });
    Key(VK_LEFT);
    EXPECT_EQ(Selected(), 1);
    Answer(nullptr);
    Notes().clear();
    Key(VK_DELETE);
    // Delete is only reported as a key; the view removes nothing by itself.
    ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_KEYDOWN}));
    EXPECT_EQ(Notes()[0].key, VK_DELETE);
}

TEST_F(ListViewTest, LabelEditCommitsCancelsAndCanBeRefused) {
    int i = Add("旧预置");
    struct Case {
        int finish_key;
        LRESULT answer;
        bool has_text;
        const char* after;
    };
    const Case cases[] = {
        {VK_RETURN, TRUE, true, "新预置"}, {VK_RETURN, FALSE, true, "旧预置"}, {VK_ESCAPE, TRUE, false, "旧预置"}};
    for (const Case& c : cases) {
        // The text is reset before each case so every edit starts from "旧预置".
        LVITEM text{0, 0, 0, 0, 0, const_cast<char*>("旧预置"), 0, 0, 0, 0};
        Send(LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
        // The answer to LVN_ENDLABELEDIT decides the outcome: TRUE keeps the typed text and FALSE
        // throws it away.
        Answer([&](const ItemNote& n) { return n.code == LVN_ENDLABELEDIT ? c.answer : FALSE; });
        Notes().clear();
        auto edit = reinterpret_cast<HWND>(Send(LVM_EDITLABEL, static_cast<WPARAM>(i)));
        ASSERT_TRUE(edit);
        EXPECT_EQ(reinterpret_cast<HWND>(Send(LVM_GETEDITCONTROL)), edit);
        InjectText("新预置");
        InjectKey(c.finish_key);
        PumpMessages();
        // Finishing the edit by either key destroys the edit control.
        EXPECT_FALSE(IsWindow(edit));
        ASSERT_TRUE(Last(LVN_ENDLABELEDIT));
        // Escape cancels, so the end notice carries no text and the item keeps its old label
        // whatever the answer.
        EXPECT_EQ(Last(LVN_ENDLABELEDIT)->has_text, c.has_text);
        EXPECT_EQ(Text(i), c.after);
    }
    // Answering TRUE to LVN_BEGINLABELEDIT refuses the edit, so LVM_EDITLABEL returns no edit
    // window.
    Answer([](const ItemNote& n) { return n.code == LVN_BEGINLABELEDIT ? TRUE : FALSE; });
    EXPECT_EQ(Send(LVM_EDITLABEL, static_cast<WPARAM>(i)), 0);
}

TEST_F(ListViewTest, ColoursCustomDrawAndAReplacedImageReachThePixels) {
    const COLORREF kBack = RGB(40, 40, 48), kText = RGB(250, 250, 250);
    Send(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(kBack));
    Send(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(kBack));
    Send(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(kText));
    Add("红", 0);
    Add("蓝", 1);
    RECT client;
    GetClientRect(View(), &client);
    // The bottom-right client corner is outside both items, so it shows the background colour.
    EXPECT_EQ(Pixel({client.right - 2, client.bottom - 2}), kBack);
    EXPECT_TRUE(HasColour(Rect(0, LVIR_LABEL), kText));
    RECT icon = Rect(1, LVIR_ICON);
    POINT middle{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    // Item 1 uses image 1, blue, so the middle of its icon is blue.
    EXPECT_EQ(Pixel(middle), RGB(0, 0, 200));
    // The program replaces the image and asks for a redraw.
    HBITMAP green = Solid(RGB(0, 180, 0));
    ImageList_Replace(m_images, 1, green, nullptr);
    DeleteObject(green);
    // wParam and lParam are the first and last item to redraw, so only item 1 is painted again
    // with the replaced image.
    Send(LVM_REDRAWITEMS, 1, 1);
    EXPECT_EQ(Pixel(middle), RGB(0, 180, 0));
    // Custom draw recolours one item's label.
    Answer([](const ItemNote& n) -> LRESULT {
        if (n.code != NM_CUSTOMDRAW) return 0;
        // Asking for item notices at prepaint makes the view call back once per item; every other
        // call sets the colours and lets the default drawing use them.
        if (n.stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        n.custom->clrText = RGB(255, 255, 0);
        n.custom->clrTextBk = RGB(128, 0, 128);
        return CDRF_DODEFAULT;
    });
    InvalidateRect(View(), nullptr, TRUE);
    EXPECT_TRUE(HasColour(Rect(0, LVIR_LABEL), RGB(128, 0, 128)));
    EXPECT_TRUE(HasColour(Rect(0, LVIR_LABEL), RGB(255, 255, 0)));
}

TEST_F(ListViewTest, EnsureVisibleAndKeysScroll) {
    for (int i = 0; i < 40; ++i) Add(("项" + std::to_string(i)).c_str());
    // Forty items do not fit in the view, so it shows a vertical scroll bar.
    EXPECT_EQ(GetWindowLongPtr(View(), GWL_STYLE) & WS_VSCROLL, WS_VSCROLL);
    RECT client;
    GetClientRect(View(), &client);
    // FALSE asks for the whole item to be visible, not only part of it.
    Send(LVM_ENSUREVISIBLE, 39, FALSE);
    RECT last = Rect(39, LVIR_BOUNDS);
    EXPECT_GE(last.top, 0);
    // Eight pixels of slack are allowed below the client area.
    EXPECT_LE(last.bottom, client.bottom + 8);
    POINT origin{};
    Send(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
    EXPECT_GT(origin.y, 0);
    // In icon mode the vertical origin and the scroll position are the same number.
    EXPECT_EQ(GetScrollPos(View(), SB_VERT), origin.y);
    // Home selects item 0 and scrolls back to the top, returning the origin to 0.
    Key(VK_HOME);
    EXPECT_EQ(Selected(), 0);
    Send(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
    EXPECT_EQ(origin.y, 0);
    Key(VK_END);
    EXPECT_EQ(Selected(), 39);
    EXPECT_LE(Rect(39, LVIR_BOUNDS).bottom, client.bottom + 8);
}

}  // namespace
