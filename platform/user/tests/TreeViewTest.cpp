/*
 * Exercises a tree view opened by ItemViewFixture through its messages and through injected mouse
 * and keyboard input. The tests cover sorted and positional inserts, every TVGN walk, and
 * selection notifications with their cause and a veto. They also cover label editing that commits,
 * cancels or is refused, custom-draw colours read back from pixels, and hit-testing, button
 * expansion and scrolling to the caret. The fixture's small helpers wrap the TVM_ messages. Answer
 * sets what the parent replies to notifications, and Notes and Codes read back what it received.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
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

class TreeViewTest : public ItemViewFixture {
protected:
    void SetUp() override {
        // TVS_LINESATROOT gives root items buttons, which the hit-test and button-click checks
        // rely on. TVS_EDITLABELS allows TVM_EDITLABEL.
        Open(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
    }
    // The default insertion point is TVI_SORT, so items land in sorted order unless TVI_FIRST,
    // TVI_LAST or a sibling is given.
    HTREEITEM Add(HTREEITEM parent, const char* text, HTREEITEM after = TVI_SORT, LPARAM param = 0) {
        // The inner braces fill TVITEM in field order: mask, hItem, state, stateMask, pszText,
        // cchTextMax, iImage, iSelectedImage, cChildren, lParam.
        TVINSERTSTRUCT ins{parent, after, {TVIF_TEXT | TVIF_PARAM, nullptr, 0, 0, const_cast<char*>(text), 0, 0, 0, 0, param}};
        return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    HTREEITEM Next(UINT how, HTREEITEM from = nullptr) {
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
    }
    std::string Text(HTREEITEM h) {
        char buf[128] = {};
        // Labels longer than the 128-byte buffer come back cut to fit.
        TVITEM item{TVIF_TEXT, h, 0, 0, buf, sizeof buf, 0, 0, 0, 0};
        Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        return buf;
    }
    RECT Label(HTREEITEM h) {
        RECT r{};
        // TVM_GETITEMRECT reads the item handle from the start of the RECT and then overwrites it
        // with the rectangle. Passing TRUE asks for the label's rectangle only.
        std::memcpy(&r, &h, sizeof h);  // the item goes in, as the message wants it
        EXPECT_TRUE(Send(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    POINT LabelPoint(HTREEITEM h) {
        RECT r = Label(h);
        // The label's centre is in client coordinates and is converted to screen coordinates for
        // InjectClick.
        return ScreenPoint(View(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
};

TEST_F(TreeViewTest, SortedInsertsAndEveryWalk) {
    HTREEITEM beta = Add(TVI_ROOT, "beta");
    HTREEITEM alpha = Add(TVI_ROOT, "Alpha");
    HTREEITEM chinese = Add(TVI_ROOT, "分类");
    HTREEITEM alpha2 = Add(TVI_ROOT, "alpha2");
    HTREEITEM last = Add(TVI_ROOT, "aaa", TVI_LAST);
    HTREEITEM first = Add(TVI_ROOT, "zzz", TVI_FIRST);
    HTREEITEM c2 = Add(alpha, "c2");
    HTREEITEM c1 = Add(alpha, "C1");
    HTREEITEM c3 = Add(alpha, "c3", c1);  // right after c1
    EXPECT_EQ(Send(TVM_GETCOUNT), 9);
    std::vector<std::string> roots;
    for (HTREEITEM h = Next(TVGN_ROOT); h; h = Next(TVGN_NEXT, h)) roots.push_back(Text(h));
    // "aaa" stays last because TVI_LAST bypasses sorting, and "zzz" was forced first. The sorted
    // items fall between them, with "Alpha" before "alpha2" and "beta" before "分类". Alpha's
    // children end up C1, c3, c2.
    EXPECT_EQ(roots, (std::vector<std::string>{"zzz", "Alpha", "alpha2", "beta", "分类", "aaa"}));
    Send(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(alpha));
    Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(c3));
    Send(TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(beta));
    struct Case {
        UINT how;
        HTREEITEM from, expected;
    };
    // The visible walks depend on alpha having been expanded above. TVGN_LASTVISIBLE gives "aaa"
    // because it is the final root and has no children.
    const Case cases[] = {
        {TVGN_ROOT, nullptr, first},        {TVGN_NEXT, alpha, alpha2},         {TVGN_NEXT, last, nullptr},
        {TVGN_PREVIOUS, alpha, first},      {TVGN_PREVIOUS, first, nullptr},    {TVGN_PARENT, c2, alpha},
        {TVGN_PARENT, alpha, nullptr},      {TVGN_CHILD, alpha, c1},            {TVGN_CHILD, beta, nullptr},
        {TVGN_NEXT, c1, c3},                {TVGN_NEXT, c3, c2},                {TVGN_NEXTVISIBLE, alpha, c1},
        {TVGN_NEXTVISIBLE, c2, alpha2},     {TVGN_PREVIOUSVISIBLE, alpha2, c2}, {TVGN_FIRSTVISIBLE, nullptr, first},
        {TVGN_LASTVISIBLE, nullptr, last},  {TVGN_CARET, nullptr, c3},          {TVGN_DROPHILITE, nullptr, beta},
    };
    // The pointer difference prints the failing case's index.
    for (const Case& c : cases) EXPECT_EQ(Next(c.how, c.from), c.expected) << "walk " << (&c - cases);
    (void)chinese;
    // Collapsed, the children are no longer rows, and the caret moves up to their parent.
    Send(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(alpha));
    EXPECT_EQ(Next(TVGN_NEXTVISIBLE, alpha), alpha2);
    EXPECT_EQ(Next(TVGN_CARET), alpha);
    // Deleting a parent deletes its children, each announced.
    Notes().clear();
    EXPECT_TRUE(Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(alpha)));
    // Removing alpha and its three children leaves 9 - 4 = 5 items, with one TVN_DELETEITEM for
    // each of the four.
    EXPECT_EQ(Send(TVM_GETCOUNT), 5);
    EXPECT_EQ(Count(TVN_DELETEITEM), 4);
    // The caret was moved onto alpha by the collapse, so it went with the deletion.
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
}

TEST_F(TreeViewTest, SelectionNotifiesWithCauseAndCanBeVetoed) {
    HTREEITEM a = Add(TVI_ROOT, "甲");
    HTREEITEM b = Add(TVI_ROOT, "乙");
    Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
    Notes().clear();
    InjectClick(LabelPoint(b));
    PumpMessages();
    // The click produces both selection notifications before NM_CLICK.
    ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}));
    EXPECT_EQ(Notes()[1].action, TVC_BYMOUSE);
    EXPECT_EQ(Notes()[1].old_item, reinterpret_cast<LPARAM>(a));
    EXPECT_EQ(Notes()[1].new_item, reinterpret_cast<LPARAM>(b));
    Notes().clear();
    Key(VK_DOWN);  // "乙" sorts before "甲"
    ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}));
    // Index 2 is TVN_SELCHANGED, which follows TVN_KEYDOWN and TVN_SELCHANGING.
    EXPECT_EQ(Notes()[2].action, TVC_BYKEYBOARD);
    EXPECT_EQ(Next(TVGN_CARET), a);
    // A parent that answers TRUE to the change keeps the old caret.
    Answer([](const ItemNote& n) { return n.code == TVN_SELCHANGING ? TRUE : FALSE; });
    // Up would move the caret to 乙, the first row, but TVN_SELCHANGING is answered TRUE.
    Key(VK_UP);
    EXPECT_EQ(Next(TVGN_CARET), a);
    // The Delete key reaches the parent (which decides what to delete).
    Notes().clear();
    Key(VK_DELETE);
    ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_KEYDOWN}));
    EXPECT_EQ(Notes()[0].key, VK_DELETE);
}

TEST_F(TreeViewTest, LabelEditCommitsCancelsAndCanBeRefused) {
    HTREEITEM h = Add(TVI_ROOT, "旧名");
    HTREEITEM other = Add(TVI_ROOT, "其他");
    struct Case {
        const char* name;
        std::function<void()> finish;  // after typing "新分类"
        LRESULT answer;                // to TVN_ENDLABELEDIT
        bool ends_with_text;
        const char* label_after;
    };
    const Case cases[] = {
        {"Enter", [] { InjectKey(VK_RETURN); }, TRUE, true, "新分类"},
        {"refused", [] { InjectKey(VK_RETURN); }, FALSE, true, "旧名"},
        {"Escape", [] { InjectKey(VK_ESCAPE); }, TRUE, false, "旧名"},
        {"focus loss", [&] { SetFocus(GetDlgItem(Dialog(), kOtherId)); }, TRUE, true, "新分类"},
    };
    for (const Case& c : cases) {
        // The label is reset to "旧名" before each case. The TVITEM is static so that its address
        // stays valid after the lambda returns.
        Send(TVM_SETITEM, 0, [&] {
            static TVITEM item{};
            item = {TVIF_TEXT, h, 0, 0, const_cast<char*>("旧名"), 0, 0, 0, 0, 0};
            return reinterpret_cast<LPARAM>(&item);
        }());
        // Everything except TVN_ENDLABELEDIT gets FALSE, which includes letting TVN_BEGINLABELEDIT
        // open the edit.
        Answer([&](const ItemNote& n) { return n.code == TVN_ENDLABELEDIT ? c.answer : FALSE; });
        Notes().clear();
        // TVM_EDITLABEL returns the edit window it opened, and the checks below expect it to hold
        // focus.
        auto edit = reinterpret_cast<HWND>(Send(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(h)));
        ASSERT_TRUE(edit) << c.name;
        EXPECT_EQ(reinterpret_cast<HWND>(Send(TVM_GETEDITCONTROL)), edit);
        EXPECT_EQ(GetFocus(), edit);
        InjectText("新分类");
        PumpMessages();
        c.finish();
        PumpMessages();
        // Every way of finishing destroys the edit window and sends exactly one TVN_ENDLABELEDIT.
        EXPECT_FALSE(IsWindow(edit)) << c.name;
        EXPECT_EQ(Send(TVM_GETEDITCONTROL), 0) << c.name;
        ASSERT_EQ(Count(TVN_ENDLABELEDIT), 1) << c.name;
        const ItemNote& end = *Last(TVN_ENDLABELEDIT);
        // Escape ends the edit with no text. "refused" sends the text but answers FALSE, so the
        // old label stays.
        EXPECT_EQ(end.has_text, c.ends_with_text) << c.name;
        if (c.ends_with_text) {
            EXPECT_EQ(end.text, "新分类") << c.name;
        }
        EXPECT_EQ(end.new_item, reinterpret_cast<LPARAM>(h));
        EXPECT_EQ(Text(h), c.label_after) << c.name;
    }
    // The program may limit the edit; a refused begin opens none.
    auto edit = reinterpret_cast<HWND>(Send(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(other)));
    // The limit of 3 characters lets only "abc" of the typed "abcdef" through.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    SetFocus(edit);
    // Selecting all the text makes the typing replace the current label.
    SendMessage(edit, EM_SETSEL, 0, -1);
    InjectText("abcdef");
    InjectKey(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(Text(other), "abc");
    Answer([](const ItemNote& n) { return n.code == TVN_BEGINLABELEDIT ? TRUE : FALSE; });
    // Answering TRUE to TVN_BEGINLABELEDIT refuses the edit, so TVM_EDITLABEL returns no window.
    EXPECT_EQ(Send(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(other)), 0);
}

TEST_F(TreeViewTest, CustomDrawColoursReachThePixels) {
    HTREEITEM a = Add(TVI_ROOT, "甲甲甲");
    HTREEITEM b = Add(TVI_ROOT, "乙乙乙");
    const COLORREF kText = RGB(255, 255, 0), kBack = RGB(0, 96, 0);
    // CDRF_NOTIFYITEMDRAW at prepaint asks for per-item stages. Only the selected item gets yellow
    // text on dark green; everything else is drawn by default.
    Answer([&](const ItemNote& n) -> LRESULT {
        if (n.code != NM_CUSTOMDRAW) return 0;
        if (n.stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (n.stage == CDDS_ITEMPREPAINT && (n.item_state & CDIS_SELECTED)) {
            n.custom->clrText = kText;
            n.custom->clrTextBk = kBack;
        }
        return CDRF_DODEFAULT;
    });
    Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b));
    RECT sel = Label(b), plain = Label(a);
    // One pixel in from the selected label's left edge, at mid-height, shows the custom
    // background. The same point on the unselected label shows the window colour.
    EXPECT_EQ(Pixel({sel.left + 1, (sel.top + sel.bottom) / 2}), kBack);
    EXPECT_TRUE(HasColour(sel, kText));
    EXPECT_EQ(Pixel({plain.left + 1, (plain.top + plain.bottom) / 2}), GetSysColor(COLOR_WINDOW));
}

TEST_F(TreeViewTest, HitTestsExpandAndScrollToTheCaret) {
    HTREEITEM parent = Add(TVI_ROOT, "父");
    // The children are labelled 子100 through 子139.
    for (int i = 0; i < 40; ++i) Add(parent, ("子" + std::to_string(100 + i)).c_str());
    RECT label = Label(parent);
    struct Case {
        POINT at;
        UINT flags;
        bool hits;
    };
    // The parent is still collapsed, so there is a single row. Points below it hit nothing, and y
    // = -5 reports TVHT_ABOVE.
    const Case cases[] = {
        {{(label.left + label.right) / 2, (label.top + label.bottom) / 2}, TVHT_ONITEMLABEL, true},
        {{kIndentForTest / 2, (label.top + label.bottom) / 2}, TVHT_ONITEMBUTTON, true},
        {{label.right + 30, (label.top + label.bottom) / 2}, TVHT_ONITEMRIGHT, true},
        {{10, label.bottom + 40}, TVHT_NOWHERE, false},
        {{10, -5}, TVHT_ABOVE, false},
    };
    for (const Case& c : cases) {
        TVHITTESTINFO info{c.at, 0, nullptr};
        auto hit = reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        EXPECT_EQ(info.flags, c.flags) << (&c - cases);
        EXPECT_EQ(hit, c.hits ? parent : nullptr) << (&c - cases);
    }
    // A click on the button expands, announced before and after.
    Notes().clear();
    // This is the same point as the TVHT_ONITEMBUTTON case, so the click lands on the expand
    // button.
    InjectClick(ScreenPoint(View(), POINT{kIndentForTest / 2, (label.top + label.bottom) / 2}));
    PumpMessages();
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    // Walking down with the keys scrolls the caret into view.
    Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(parent));
    SetFocus(View());
    // Starting from the parent, 30 Down presses land on the 30th child, 子129.
    for (int i = 0; i < 30; ++i) InjectKey(VK_DOWN);
    PumpMessages();
    HTREEITEM caret = Next(TVGN_CARET);
    EXPECT_EQ(Text(caret), "子129");
    HTREEITEM top = Next(TVGN_FIRSTVISIBLE);
    EXPECT_NE(top, parent);
    int visible = static_cast<int>(Send(TVM_GETVISIBLECOUNT));
    int rows_to_caret = 0;
    // The count of rows from the top row to the caret must stay below the visible count for the
    // caret to be on screen.
    for (HTREEITEM h = top; h && h != caret; h = Next(TVGN_NEXTVISIBLE, h)) ++rows_to_caret;
    EXPECT_LT(rows_to_caret, visible);
    // The caret is row index 30, counting the parent as 0. Scrolled just enough, the top row is 30
    // - visible + 1 = 31 - visible; for example, with 10 visible rows the position is 21.
    EXPECT_EQ(GetScrollPos(View(), SB_VERT), 31 - visible);
    Key(VK_HOME);
    // Home selects the first item and scrolls back to the top.
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), parent);
}

}  // namespace
