/*
 * Drives bubble help from a dialog timer. OnInitDialog reads the user's GUI settings and starts
 * the timer. Each tick compares the cursor with its last position and counts the ticks at rest;
 * the second tick at rest shows help for the child control under the cursor. m_last_shown keeps
 * the same control from showing twice in a row.
 */
#include "ui/CFxBubbleHelp.h"

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "fxcore/FxHelpClient.h"
#include "platform/base/AsciiCase.h"

namespace {

DWORD ReadGuiDword(const char* name, DWORD fallback) {
    DWORD value = fallback;
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReadUserSetting({REG_DWORD, "GUI", name, &value, sizeof(value), &fallback});
    return value;
}

bool IsButton(HWND window) {
    char name[32] = {};
    GetClassName(window, name, sizeof(name));
    return zn::EqualsNoCase(name, "BUTTON") || zn::EqualsNoCase(name, "KELButton");
}

}  // namespace

int CFxBubbleHelp::OnInitDialog(FxSettingsView* view, HWND dialog) {
    if (!view || !view->help)
        return 1;
    const DWORD time_in = ReadGuiDword("BubbleHelpTimeIn", 500);
    m_buttons_only = ReadGuiDword("BubbleHelpButtonsOnly", 1) != 0;
    if (time_in)
        SetTimer(dialog, FX_TIMER_BUBBLE_HELP, time_in, nullptr);
    return 1;
}

void CFxBubbleHelp::OnTick(FxSettingsView* view, HWND dialog) {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (cursor.x != m_last_cursor.x || cursor.y != m_last_cursor.y) {
        m_last_cursor = cursor;
        m_rest = 0;
        return;
    }
    // Exactly two: the count keeps rising past 2 while the cursor rests, so each rest shows at
    // most one bubble.
    if (++m_rest != 2)
        return;
    // Nothing over a window that is not the user's: a modal window of its own, another program.
    HWND root = GetAncestor(dialog, GA_ROOT);
    if (GetActiveWindow() != root || !IsWindowEnabled(root))
        return;
    HWND window = WindowFromPoint(cursor);
    if (!window || window == m_last_shown || !IsChild(dialog, window))
        return;
    if (m_buttons_only && !IsButton(window))
        return;
    const int id = GetDlgCtrlID(window);
    if (id <= 0 || !view || !view->help)
        return;
    m_last_shown = window;
    view->help->ShowBubbleAbove(dialog, cursor.x, cursor.y, static_cast<WORD>(id));
}

LRESULT CFxBubbleHelp::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
    if (message == WM_TIMER && wparam == FX_TIMER_BUBBLE_HELP) {
        OnTick(view, dialog);
        return 1;
    }
    if (message == WM_DESTROY)
        KillTimer(dialog, FX_TIMER_BUBBLE_HELP);
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}
