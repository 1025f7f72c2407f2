/*
 * Drives a multiline edit inside a dialog with injected keys and with messages. It checks that
 * Enter inserts "\r\n" breaks, that the line messages agree on where lines start and end, that
 * long text wraps after spaces, and that the view scrolls to follow the caret while explicit
 * scrolling leaves the caret where it is. The fixture builds the dialog from a template with
 * RecordingDialogProc, focuses the edit, pumps, and then clears Notes() so each test sees only
 * what it causes. TearDown destroys the dialog and pumps so nothing pending reaches the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace zn::user::testing;
using zn::user::InjectKey;
using zn::user::InjectKeyWith;
using zn::user::InjectText;
using zn::user::PumpMessages;

namespace {

enum : int { kMemo = 20 };

class MultilineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        TemplateBuilder b("多行", 160, 90);
        // ES_WANTRETURN keeps Enter in the edit instead of letting it press the default IDOK
        // button; the first test checks that no note carries IDOK.
        b.Add("EDIT", "", kMemo, WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, 5, 5, 100, 40)
            .Add("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 70, 45, 14);
        m_tmpl = b.Get();
        m_dlg = CreateDialogIndirectParam(nullptr, &m_tmpl, nullptr, RecordingDialogProc, 0);
        ASSERT_TRUE(m_dlg);
        ShowWindow(m_dlg, SW_SHOW);
        SetFocus(Memo());
        PumpMessages();
        // Cleared after the pump, so notes from creating, showing and focusing the dialog are not
        // counted by any test.
        Notes().clear();
    }
    void TearDown() override {
        DestroyWindow(m_dlg);
        PumpMessages();
    }
    HWND Memo() { return GetDlgItem(m_dlg, kMemo); }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(Memo(), msg, w, l); }
    std::string Text() {
        char buf[512];
        GetWindowText(Memo(), buf, sizeof buf);
        return buf;
    }
    std::string Line(int i) {
        // EM_GETLINE reads the buffer's capacity from its first WORD, so 255 is written there, one
        // less than the buffer. The result is the count of chars copied with no terminator, so the
        // string is built from that count.
        char buf[256];
        *reinterpret_cast<WORD*>(buf) = sizeof buf - 1;
        auto n = Send(EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        return std::string(buf, static_cast<size_t>(n));
    }
    // A WPARAM of -1 asks for the line holding the caret (the start of the selection).
    int CaretLine() { return static_cast<int>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(-1))); }
    zn::res::DialogTemplate m_tmpl;
    HWND m_dlg = nullptr;
};

TEST_F(MultilineEditTest, EnterMakesCrLfLinesThatTheLineMessagesAgreeOn) {
    InjectText("甲乙");
    InjectKey(VK_RETURN);
    InjectText("丙");
    InjectKey(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(Text(), "甲乙\r\n丙\r\n");
    for (const Note& n : Notes()) EXPECT_NE(n.id, IDOK) << "Enter stays in the edit";
    EXPECT_EQ(Send(EM_GETLINECOUNT), 3);
    struct Case {
        int line;
        LRESULT index, length;
        const char* text;
    };
    const Case cases[] = {{0, 0, 6, "甲乙"}, {1, 8, 3, "丙"}, {2, 13, 0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Send(EM_LINEINDEX, static_cast<WPARAM>(c.line)), c.index);
        EXPECT_EQ(Send(EM_LINELENGTH, static_cast<WPARAM>(c.index)), c.length);
        EXPECT_EQ(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(c.index)), c.line);
        EXPECT_EQ(Line(c.line), c.text);
    }
    EXPECT_EQ(Send(EM_LINEINDEX, 3), -1);
    EXPECT_EQ(CaretLine(), 2);
    // The caret never stands inside a break: one Backspace removes "\r\n", Left jumps it.
    InjectKey(VK_BACK);
    // Trace: Backspace at 13 removes the trailing "\r\n" and leaves the caret at 11. The first
    // Left crosses the whole 3-byte "丙" to 8, and the second jumps the break to 6. "丁" goes in at
    // 6.
    InjectKey(VK_LEFT);
    InjectKey(VK_LEFT);
    InjectText("丁");
    PumpMessages();
    EXPECT_EQ(Text(), "甲乙丁\r\n丙");
    Send(EM_SETSEL, 10, 10);  // between "\r" and "\n": moved before the break
    // "甲乙丁" is 9 bytes, so "\r" is now at 9 and "\n" at 10. The expected 9 is the place before the
    // break.
    DWORD a = 0, b = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 9u);
    EXPECT_EQ(b, 9u);
}

TEST_F(MultilineEditTest, LongLinesWrapAfterSpaces) {
    // The width of 100 dialog units is expected to force more than three wrapped lines before the
    // hard break.
    const std::string text = "words that wrap at the right edge of the edit after a space\r\nshort";
    SetWindowText(Memo(), text.c_str());
    int count = static_cast<int>(Send(EM_GETLINECOUNT));
    ASSERT_GT(count, 3);
    std::string joined;
    for (int i = 0; i < count; ++i) {
        std::string line = Line(i);
        LRESULT index = Send(EM_LINEINDEX, static_cast<WPARAM>(i));
        // Each wrapped line's text must be the slice of the original that starts at its
        // EM_LINEINDEX, so wrapping neither drops nor repeats chars.
        EXPECT_EQ(text.substr(static_cast<size_t>(index), line.size()), line);
        // The last two lines are left out: one ends at the hard break and the other is "short", so
        // neither ends at a wrap.
        if (i + 2 < count) {
            EXPECT_EQ(line.back(), ' ') << "line " << i << " '" << line << "' breaks after a space";
        }
        joined += line;
    }
    EXPECT_EQ(Line(count - 1), "short");
    // The joined text lacks "\r\n" because EM_GETLINE returns a line's text without its break
    // chars.
    EXPECT_EQ(joined + "", "words that wrap at the right edge of the edit after a spaceshort");
}

TEST_F(MultilineEditTest, ViewFollowsTheCaret) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "行" + std::to_string(i) + (i < 19 ? "\r\n" : "");
    SetWindowText(Memo(), text.c_str());
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
    InjectKeyWith({VK_CONTROL}, VK_END);
    PumpMessages();
    EXPECT_EQ(CaretLine(), 19);
    int top = static_cast<int>(Send(EM_GETFIRSTVISIBLELINE));
    EXPECT_GT(top, 10);
    EXPECT_EQ(GetScrollPos(Memo(), SB_VERT), top);
    for (int i = 0; i < 19; ++i) InjectKey(VK_UP);
    PumpMessages();
    EXPECT_EQ(CaretLine(), 0);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
    InjectKey(VK_NEXT);
    PumpMessages();
    // Page Down moves the caret as well as the view.
    EXPECT_GT(CaretLine(), 0);
    // Scrolling by the bar or by message leaves the caret where it is.
    int caret = CaretLine();
    LRESULT before = Send(EM_GETFIRSTVISIBLELINE);
    Send(WM_VSCROLL, SB_LINEDOWN);
    Send(EM_LINESCROLL, 0, 2);
    // SB_LINEDOWN scrolls one line and EM_LINESCROLL scrolls 2 more, which gives +3 while the
    // caret line stays put.
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), before + 3);
    EXPECT_EQ(CaretLine(), caret);
}

}  // namespace
