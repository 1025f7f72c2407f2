#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxWindow.h"
#include "ui/FxModeless.h"
#include "platform/res/Resources.h"
#include "ui/tests/UiTestIds.h"

namespace {

// A modeless dialog as the framework runs one: it registers at WM_INITDIALOG, closes on
// Cancel or OK, leaves the list at WM_DESTROY and goes with its window.
class ModelessDialog : public CFxWindow {
public:
    static HWND Open(int template_id, HWND parent = nullptr) {
        auto* dialog = new ModelessDialog;
        dialog->SetDeleteWithWindow();
        HWND hwnd = CreateDialogParam(nullptr, MAKEINTRESOURCE(template_id), parent, FxWindowProc,
                                      reinterpret_cast<LPARAM>(dialog));
        if (!hwnd) {
            delete dialog;
            return nullptr;
        }
        ShowWindow(hwnd, SW_SHOW);
        return hwnd;
    }

    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM) override {
        switch (message) {
        case WM_INITDIALOG:
            FxAddModelessDialog(hwnd);
            return 1;
        case WM_COMMAND:
            if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK) {
                DestroyWindow(hwnd);
                return 1;
            }
            return 0;
        case WM_DESTROY:
            FxRemoveModelessDialog(hwnd);
            return 0;
        default:
            return 0;
        }
    }
};

// Runs the calling thread's queue the way a host's loop does, without IsDialogMessage,
// until it is empty.
void RunHostLoop() {
    PostQuitMessage(0);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Posts one message and takes it from the queue as a loop would; what the hook left.
MSG TakeAfterPosting(HWND target, UINT message, WPARAM wparam, UINT remove = PM_REMOVE) {
    PostMessage(target, message, wparam, 0);
    MSG msg{};
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, remove));
    if (!(remove & PM_REMOVE)) {
        MSG taken;
        if (PeekMessage(&taken, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&taken);
    }
    return msg;
}

std::string ClassOf(HWND hwnd) {
    char name[32] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

void DrainQueue() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

TEST(FxModelessTest, HookFilterOnKeyMessages) {
    ASSERT_EQ(FxGetModelessCount(), 0u);
    HWND outer = ModelessDialog::Open(IDD_TEST_NEWER);
    ASSERT_TRUE(outer);
    // The newer dialog lies inside the older one, so both would take its keys.
    HWND inner = ModelessDialog::Open(IDD_TEST_PAGE, outer);
    ASSERT_TRUE(inner);
    ASSERT_EQ(FxGetModelessCount(), 2u);
    ASSERT_TRUE(FxGetModelessHook());
    HWND edit = GetDlgItem(outer, IDC_TEST_NAME);
    HWND kel_edit = GetDlgItem(outer, IDC_TEST_NOTE);
    HWND check = GetDlgItem(outer, IDC_TEST_CHECK);
    HWND inner_edit = GetDlgItem(inner, IDC_TEST_NAME);
    ASSERT_EQ(ClassOf(edit), "Edit");
    ASSERT_EQ(ClassOf(kel_edit), "KELEdit");
    DrainQueue();

    struct Case {
        const char* name;
        HWND target;
        UINT message;
        WPARAM wparam;
        UINT remove;
        UINT left;           // the message number the loop gets
        int focus_after;     // control id of the focus afterwards; 0: not checked
    };
    const Case cases[] = {
        {"a character typed into an Edit reaches it", edit, WM_CHAR, 'x', PM_REMOVE, WM_CHAR, 0},
        {"a character typed into a KELEdit reaches it", kel_edit, WM_CHAR, 'y', PM_REMOVE, WM_CHAR, 0},
        {"a character for any other control is the dialog's", check, WM_CHAR, 'z', PM_REMOVE, WM_NULL, 0},
        {"Tab in an Edit moves the focus", edit, WM_KEYDOWN, VK_TAB, PM_REMOVE, WM_NULL, IDC_TEST_NOTE},
        {"a message only peeked at is left alone", edit, WM_KEYDOWN, VK_TAB, PM_NOREMOVE, WM_KEYDOWN, 0},
        {"messages outside the key range are left alone", edit, WM_USER, 0, PM_REMOVE, WM_USER, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(edit);
        MSG msg = TakeAfterPosting(c.target, c.message, c.wparam, c.remove);
        EXPECT_EQ(msg.message, c.left);
        if (c.left == WM_NULL) {
            EXPECT_EQ(msg.wParam, 0u);
            EXPECT_EQ(msg.lParam, 0);
        }
        if (c.focus_after) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus_after);
        }
        DispatchMessage(&msg);
        DrainQueue();
    }

    {
        SCOPED_TRACE("Escape in the newer dialog closes it, not the older one, and leaves 0x036A");
        MSG msg = TakeAfterPosting(inner_edit, WM_KEYDOWN, VK_ESCAPE);
        EXPECT_EQ(msg.message, FX_MSG_DIALOG_GONE);
        EXPECT_EQ(msg.wParam, 0u);
        EXPECT_EQ(msg.lParam, 0);
        EXPECT_FALSE(IsWindow(inner));
        EXPECT_TRUE(IsWindow(outer));
        EXPECT_EQ(FxGetModelessCount(), 1u);
        // What is left in the queue record is harmless wherever it is dispatched.
        EXPECT_EQ(DispatchMessage(&msg), 0);
        EXPECT_EQ(SendMessage(outer, FX_MSG_DIALOG_GONE, 0, 0), 0);
        EXPECT_EQ(SendMessage(edit, FX_MSG_DIALOG_GONE, 0, 0), 0);
        EXPECT_TRUE(IsWindow(outer));
    }

    HHOOK hook = FxGetModelessHook();
    EXPECT_EQ(FxRemoveModelessDialog(inner), 0) << "a handle no longer in the list";
    EXPECT_EQ(FxRemoveModelessDialog(reinterpret_cast<HWND>(0x1234)), 0);
    EXPECT_EQ(FxGetModelessHook(), hook);
    EXPECT_EQ(FxGetModelessCount(), 1u);
    DestroyWindow(outer);
    EXPECT_EQ(FxGetModelessCount(), 0u);
    EXPECT_EQ(FxGetModelessHook(), nullptr) << "removing the last dialog unhooks";
    EXPECT_EQ(FxRemoveModelessDialog(outer), 0);
}

TEST(FxModelessTest, ListKeepsEveryEntryAndRemovesTheNewestEqualOne) {
    HWND a = reinterpret_cast<HWND>(0x1000), b = reinterpret_cast<HWND>(0x2000);
    std::vector<HWND> added = {a, b, a};
    for (int i = 0; i < 12; ++i)
        added.push_back(b);
    for (HWND h : added)
        EXPECT_EQ(FxAddModelessDialog(h), 1);
    EXPECT_EQ(FxGetModelessCount(), added.size());
    HHOOK hook = FxGetModelessHook();
    ASSERT_TRUE(hook);
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(FxRemoveModelessDialog(added[added.size() - 1 - i]), 1);
        EXPECT_EQ(FxGetModelessHook(), i + 1 < added.size() ? hook : nullptr);
    }
}

TEST(FxModelessTest, MoveChildrenMovesDirectChildrenAtOrBelowTheLine) {
    HWND parent = ModelessDialog::Open(IDD_TEST_OLDER);
    ASSERT_TRUE(parent);
    FxRemoveModelessDialog(parent);
    CFxWindow rows;
    HWND page = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_TEST_ROWS), parent, FxWindowProc,
                                  reinterpret_cast<LPARAM>(&rows));
    ASSERT_TRUE(page);
    // A grandchild: it moves with its parent, never by itself.
    HWND inner = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 2, 2, 10, 4, GetDlgItem(page, IDC_TEST_ROW2),
                                reinterpret_cast<HMENU>(IDC_TEST_INNER), nullptr, nullptr);
    ASSERT_TRUE(inner);
    auto top_left = [](HWND child) {
        RECT r;
        GetWindowRect(child, &r);
        POINT p{r.left, r.top};
        ScreenToClient(GetParent(child), &p);
        return p;
    };
    const int ids[] = {IDC_TEST_ROW1, IDC_TEST_ROW2, IDC_TEST_ROW3};
    std::vector<POINT> before;
    for (int id : ids)
        before.push_back(top_left(GetDlgItem(page, id)));
    POINT inner_before = top_left(inner);
    ASSERT_LT(before[0].y, before[1].y);

    // From the second row's top edge down: the first row stays, the second (top edge on
    // the line) and the third move.
    rows.MoveChildren(0, 40, 0, before[1].y);
    const int moved[] = {0, 40, 40};
    for (int i = 0; i < 3; ++i) {
        POINT after = top_left(GetDlgItem(page, ids[i]));
        EXPECT_EQ(after.x, before[i].x) << i;
        EXPECT_EQ(after.y, before[i].y + moved[i]) << i;
    }
    EXPECT_EQ(top_left(inner).y, inner_before.y);
    // A left edge before x0 keeps a control where it is.
    rows.MoveChildren(5, 0, before[2].x, 0);
    EXPECT_EQ(top_left(GetDlgItem(page, IDC_TEST_ROW1)).x, before[0].x);
    EXPECT_EQ(top_left(GetDlgItem(page, IDC_TEST_ROW3)).x, before[2].x + 5);

    // SendToChildren reaches grandchildren too.
    struct Counter : CFxWindow {
        int pings = 0;
        LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
            if (message == WM_USER + 9)
                ++pings;
            return CFxWindow::WindowProc(hwnd, message, wparam, lparam);
        }
    } counter;
    ASSERT_EQ(counter.Attach(inner), 1);
    rows.SendToChildren(WM_USER + 9, 0, 0);
    EXPECT_EQ(counter.pings, 1);
    counter.Detach();
    DestroyWindow(parent);

    // Without a window nothing happens.
    CFxWindow none;
    none.MoveChildren(0, 40, 0, 0);
    none.SendToChildren(WM_USER, 0, 0);
}

TEST(FxModelessTest, HostLoopWithoutDialogManagerNavigatesModelessDialogs) {
    HWND older = ModelessDialog::Open(IDD_TEST_OLDER);
    HWND newer = ModelessDialog::Open(IDD_TEST_NEWER);
    ASSERT_TRUE(older && newer);
    SetActiveWindow(newer);
    SetFocus(GetDlgItem(newer, IDC_TEST_NAME));
    RunHostLoop();
    ASSERT_EQ(FxGetModelessCount(), 2u);

    // Tab in the newer dialog moves on from the name to the note.
    zn::user::InjectKey(VK_TAB);
    RunHostLoop();
    EXPECT_EQ(GetFocus(), GetDlgItem(newer, IDC_TEST_NOTE));
    auto folder = zn::testing::BinaryDir() / "screens";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zn::user::SaveWindowPng(newer, folder / "ui-modeless.png"));

    // Further Tabs cycle through the dialog's tab stops and come back.
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        zn::user::InjectKey(VK_TAB);
        RunHostLoop();
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_TEST_CHECK, IDC_TEST_APPLY, IDOK, IDCANCEL, IDC_TEST_NAME}));

    // Characters typed into the edit arrive once.
    zn::user::InjectText("ab");
    RunHostLoop();
    char text[16] = {};
    GetDlgItemText(newer, IDC_TEST_NAME, text, sizeof text);
    EXPECT_STREQ(text, "ab");

    // Escape closes the newer dialog; the older one stays registered with the hook.
    zn::user::InjectKey(VK_ESCAPE);
    RunHostLoop();
    EXPECT_FALSE(IsWindow(newer));
    EXPECT_TRUE(IsWindow(older));
    EXPECT_EQ(FxGetModelessCount(), 1u);
    EXPECT_TRUE(FxGetModelessHook());

    // Closing the last one from inside the hook's walk removes the hook after it.
    SetActiveWindow(older);
    SetFocus(GetDlgItem(older, IDC_TEST_NAME));
    zn::user::InjectKey(VK_ESCAPE);
    RunHostLoop();
    EXPECT_FALSE(IsWindow(older));
    EXPECT_EQ(FxGetModelessCount(), 0u);
    EXPECT_EQ(FxGetModelessHook(), nullptr);
}

}  // namespace
