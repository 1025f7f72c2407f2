/*
 * Tests keyboard navigation, default-button handling, mnemonics, subclassing and modal loops
 * against one form built from a template. The fixture creates a modeless dialog with
 * RecordingDialogProc, shows it and pumps. It clears Notes() before and after that, so each test
 * sees only the notes its own input causes. Commanded scans those notes for a WM_COMMAND with a
 * given id and code. Each test injects keys, then PumpMessages runs them through the dialog before
 * focus, check state or styles are read. The ModalDialog tests use DialogBoxIndirectParam instead:
 * SetDialogScript supplies the input that drives each modal loop, and EndingProc ends it with a
 * known result.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Thread.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;
using zn::user::InjectKey;
using zn::user::InjectKeyWith;
using zn::user::PumpMessages;

namespace {

// Every id is distinct. kDisabled names the edit created with WS_DISABLED, which Tab must pass
// over.
constexpr int kName = 101, kDisabled = 102, kCheckDialogTest = 103, kApply = 104, kRadio1 = 105, kRadio2 = 106, kRadio3 = 107;

// Template order is the tab order. kRadio1's WS_GROUP starts the radio group and kApply's WS_GROUP
// closes it, so arrows wrap among the three radios. Only kRadio1 of the radios is a tab stop. The
// static's "&Name:" mnemonic leads to the control after it, kName.
zn::res::DialogTemplate Form() {
    TemplateBuilder b("表单", 200, 120);
    b.Add("STATIC", "&Name:", IDC_STATIC, SS_LEFT, 5, 5, 40, 10)
        .Add("EDIT", "", kName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 5, 100, 12)
        .Add("EDIT", "", kDisabled, WS_TABSTOP | WS_BORDER | WS_DISABLED, 50, 20, 100, 12)
        .Add("BUTTON", "&Check", kCheckDialogTest, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 35, 80, 10)
        .Add("BUTTON", "One", kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 50, 50, 10)
        .Add("BUTTON", "Two", kRadio2, BS_AUTORADIOBUTTON, 5, 62, 50, 10)
        .Add("BUTTON", "Three", kRadio3, BS_AUTORADIOBUTTON, 5, 74, 50, 10)
        .Add("BUTTON", "&Apply", kApply, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 5, 100, 50, 14)
        .Add("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 100, 50, 14)
        .Add("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 145, 100, 50, 14);
    return b.Get();
}

class DialogTest : public ::testing::Test {
protected:
    // The first clear drops notes left by earlier tests; the second drops those caused by creating
    // and showing the dialog. ASSERT_TRUE stops the test if creation failed.
    void SetUp() override {
        Notes().clear();
        m_tmpl = Form();
        m_dlg = CreateDialogIndirectParam(nullptr, &m_tmpl, nullptr, RecordingDialogProc, 0);
        ASSERT_TRUE(m_dlg);
        ShowWindow(m_dlg, SW_SHOW);
        PumpMessages();
        Notes().clear();
    }
    // Pumping lets the destroy messages finish before the next test creates its dialog.
    void TearDown() override {
        DestroyWindow(m_dlg);
        PumpMessages();
    }
    int FocusId() { return GetDlgCtrlID(GetFocus()); }
    // The search covers every note since the last clear, so tests clear Notes() between steps to
    // keep an earlier click from matching.
    bool Commanded(int id, int code = BN_CLICKED) {
        for (auto& n : Notes()) {
            if (n.msg == WM_COMMAND && n.id == id && n.code == code) return true;
        }
        return false;
    }
    zn::res::DialogTemplate m_tmpl;
    HWND m_dlg = nullptr;
};

// Focus starts on the first tab stop. Tab skips the disabled edit and the two radios without
// WS_TABSTOP, then wraps from IDCANCEL back to kName.
TEST_F(DialogTest, TabCyclesInTemplateOrderSkippingDisabledControls) {
    EXPECT_EQ(FocusId(), kName);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        InjectKey(VK_TAB);
        PumpMessages();
        order.push_back(FocusId());
    }
    EXPECT_EQ(order, (std::vector<int>{kCheckDialogTest, kRadio1, kApply, IDOK, IDCANCEL, kName}));
    // Shift+Tab from kName wraps backwards to the last tab stop.
    InjectKeyWith({VK_SHIFT}, VK_TAB);
    PumpMessages();
    EXPECT_EQ(FocusId(), IDCANCEL);
    // Tab selects the whole text of an edit it enters.
    SetDlgItemText(m_dlg, kName, "abc");
    // From IDCANCEL one Tab wraps to kName, so the selection must cover all three characters of
    // "abc".
    InjectKey(VK_TAB);
    PumpMessages();
    // Both start at 9 so the check notices if EM_GETSEL writes nothing.
    DWORD a = 9, b = 9;
    SendDlgItemMessage(m_dlg, kName, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 3u);
}

// Only kRadio1 starts checked. An arrow moves both the focus and the check.
TEST_F(DialogTest, ArrowsMoveAndCheckWithinARadioGroup) {
    CheckRadioButton(m_dlg, kRadio1, kRadio3, kRadio1);
    SetFocus(GetDlgItem(m_dlg, kRadio1));
    InjectKey(VK_DOWN);
    PumpMessages();
    EXPECT_EQ(FocusId(), kRadio2);
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, kRadio2), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, kRadio1), BST_UNCHECKED);
    // From kRadio2, Down goes to kRadio3 and then wraps to kRadio1, because kApply's WS_GROUP ends
    // the group.
    InjectKey(VK_DOWN);
    InjectKey(VK_DOWN);  // wraps inside the group
    PumpMessages();
    EXPECT_EQ(FocusId(), kRadio1);
    // Up from kRadio1 wraps to kRadio3.
    InjectKey(VK_UP);
    PumpMessages();
    EXPECT_EQ(FocusId(), kRadio3);
}

// With TRUE in lparam, WM_NEXTDLGCTL takes wparam as the control's handle. Once focus leaves
// IDCANCEL for the edit, IDOK must regain the default style and Enter must go to IDOK.
TEST_F(DialogTest, FocusPassingOverAnotherPushButtonKeepsTheTemplateDefault) {
    SendMessage(m_dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, IDCANCEL)), TRUE);
    SendMessage(m_dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, kName)), TRUE);
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(m_dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(m_dlg, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    InjectKey(VK_RETURN);
    PumpMessages();
    EXPECT_TRUE(Commanded(IDOK));
    EXPECT_FALSE(Commanded(IDCANCEL));
}

TEST_F(DialogTest, EnterSendsTheDefaultIdAndEscapeCancels) {
    InjectKey(VK_RETURN);
    PumpMessages();
    EXPECT_TRUE(Commanded(IDOK));
    Notes().clear();
    // 3000 belongs to no control. DM_GETDEFID returns the id in the low word and DC_HASDEFID in
    // the high word, and Enter still sends WM_COMMAND for it.
    SendMessage(m_dlg, DM_SETDEFID, 3000, 0);
    EXPECT_EQ(SendMessage(m_dlg, DM_GETDEFID, 0, 0), MAKELONG(3000, DC_HASDEFID));
    InjectKey(VK_RETURN);
    PumpMessages();
    EXPECT_TRUE(Commanded(3000));
    // The old default button no longer looks like one.
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(m_dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    // On a push button, Enter presses that button.
    Notes().clear();
    // Focusing a push button gives it the default style.
    SendMessage(m_dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, kApply)), TRUE);
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(m_dlg, kApply), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    InjectKey(VK_RETURN);
    PumpMessages();
    EXPECT_TRUE(Commanded(kApply));
    Notes().clear();
    InjectKey(VK_ESCAPE);
    PumpMessages();
    EXPECT_TRUE(Commanded(IDCANCEL));
}

// Alt+A clicks Apply. Alt+C both toggles the auto checkbox and focuses it, so the later plain 'N'
// is typed while a checkbox has the focus.
TEST_F(DialogTest, MnemonicsPressOrFocusTheirControl) {
    InjectKeyWith({VK_MENU}, 'A');
    PumpMessages();
    EXPECT_TRUE(Commanded(kApply));
    InjectKeyWith({VK_MENU}, 'C');
    PumpMessages();
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, kCheckDialogTest), BST_CHECKED);
    EXPECT_EQ(FocusId(), kCheckDialogTest);
    // A label's mnemonic focuses the control after it; without Alt too, while the focus
    // is on a control that takes no characters.
    InjectKey('N');
    PumpMessages();
    EXPECT_EQ(FocusId(), kName);
    // In an edit, letters are text.
    InjectKey('C');
    PumpMessages();
    char text[16];
    GetDlgItemText(m_dlg, kName, text, sizeof(text));
    EXPECT_STREQ(text, "c");
    // The 'C' typed into the edit did not toggle the checkbox again.
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, kCheckDialogTest), BST_CHECKED);
}

// The order and original pointer are static because the window procedure is a lambda without
// captures, converted to a function pointer with +. For "axb", 'a' logs 1 then 2. 'x' logs only 1
// because it is swallowed. 'b' logs 1 then 2. The result is {1,2,1,1,2} with text "ab".
TEST_F(DialogTest, SubclassedEditSeesMessagesBeforeTheOriginal) {
    static std::vector<UINT> order;
    static WNDPROC original;
    order.clear();
    HWND edit = GetDlgItem(m_dlg, kName);
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_CHAR) {
                order.push_back(1);
                if (w == 'x') return 0;  // swallowed before the edit sees it
            }
            LRESULT r = CallWindowProc(original, h, m, w, l);
            if (m == WM_CHAR) order.push_back(2);
            return r;
        })));
    SetFocus(edit);
    zn::user::InjectText("axb");
    PumpMessages();
    char text[16];
    GetWindowText(edit, text, sizeof(text));
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(order, (std::vector<UINT>{1, 2, 1, 1, 2}));
    // EN_CHANGE from the subclassed edit still reaches the dialog procedure.
    EXPECT_TRUE(Commanded(kName, EN_CHANGE));
}

// Ends with 11 for IDOK and 22 for IDCANCEL so callers can tell which ended it. It records its own
// note because those commands are not passed to RecordingDialogProc.
INT_PTR EndingProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        Notes().push_back({msg, LOWORD(wparam), HIWORD(wparam)});
        EndDialog(dlg, LOWORD(wparam) == IDOK ? 11 : 22);
        return TRUE;
    }
    return RecordingDialogProc(dlg, msg, wparam, lparam);
}

// The hook acts only on messages being removed from the queue (PM_REMOVE). It turns Escape into
// Return before the dialog sees it, so the first run ends with IDOK's 11. After unhooking, the
// same script gives Escape and 22. hook is static so the captureless lambda can reach it.
TEST(ModalDialog, HookInTheModalLoopRewritesAKey) {
    static HHOOK hook;
    hook = SetWindowsHookEx(WH_GETMESSAGE, [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(lp);
        if (code >= 0 && wp == PM_REMOVE && m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE) m->wParam = VK_RETURN;
        return CallNextHookEx(hook, code, wp, lp);
    }, nullptr, GetCurrentThreadId());
    auto tmpl = Form();
    zn::user::SetDialogScript([](HWND) { InjectKey(VK_ESCAPE); });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &tmpl, nullptr, EndingProc, 0), 11);
    UnhookWindowsHookEx(hook);
    zn::user::SetDialogScript([](HWND) { InjectKey(VK_ESCAPE); });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &tmpl, nullptr, EndingProc, 0), 22);
}

// The template, events and outer_dialog are static so the captureless dialog procedures can use
// them. The outer dialog's Apply opens an inner dialog it owns. When that returns 22, it posts
// IDOK to itself and ends with 5. The test expects the two scripts to be used in order, outer
// first, leaving none pending.
TEST(ModalDialog, NestedModalDialogsEndInOrder) {
    static std::vector<std::string> events;
    events.clear();
    static zn::res::DialogTemplate tmpl;
    tmpl = Form();
    HWND owner = CreateWindowEx(0, RecorderClass(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    static HWND outer_dialog;
    auto outer = [](HWND dlg, UINT msg, WPARAM wparam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) outer_dialog = dlg;
        if (msg == WM_COMMAND && LOWORD(wparam) == kApply) {
            events.push_back("inner starts");
            INT_PTR r = DialogBoxIndirectParam(nullptr, &tmpl, dlg, EndingProc, 0);
            events.push_back("inner returned " + std::to_string(r));
            EXPECT_TRUE(IsWindowEnabled(dlg));
            // Posting lets the OK arrive through the outer modal loop after this handler returns,
            // so "outer ends" follows "inner returned 22".
            PostMessage(dlg, WM_COMMAND, IDOK, 0);
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wparam) == IDOK) {
            events.push_back("outer ends");
            EndDialog(dlg, 5);
            return TRUE;
        }
        // Returns TRUE only for WM_INITDIALOG, to accept the default focus; every other unhandled
        // message gets FALSE.
        return msg == WM_INITDIALOG;
    };
    // Outer: press Apply (opens the inner one; OK follows when it returns). Inner: Escape.
    zn::user::SetDialogScript([](HWND dlg) { zn::user::ClickDlgItem(dlg, kApply); });
    zn::user::SetDialogScript([](HWND) {
        EXPECT_FALSE(IsWindowEnabled(outer_dialog));  // disabled while the inner one runs
        InjectKey(VK_ESCAPE);
    });
    INT_PTR r = DialogBoxIndirectParam(nullptr, &tmpl, owner, outer, 0);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"inner starts", "inner returned 22", "outer ends"}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(outer_dialog));
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    DestroyWindow(owner);
}

TEST(ModalDialog, RepositionBringsADialogBackOnScreen) {
    auto tmpl = Form();
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, RecordingDialogProc, 0);
    // The dialog is moved to x 5000, y -300. DM_REPOSITION must bring its left and top to 0 or
    // more and its right edge within the screen width.
    SetWindowPos(dlg, nullptr, 5000, -300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessage(dlg, DM_REPOSITION, 0, 0);
    RECT r;
    GetWindowRect(dlg, &r);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
    DestroyWindow(dlg);
}

}  // namespace
