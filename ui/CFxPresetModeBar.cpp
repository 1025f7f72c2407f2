/*
 * Builds a row or column of push-like check buttons, one per action, inside a bordered window that
 * takes the place of a placeholder control. It keeps each button's check mark equal to its
 * action's attached state. A click asks the action to attach or detach. A FX_CMD_ACTION_ATTACHED
 * command given to OnDialogMessage updates the button of the action with that command id. Buttons
 * are made only for the actions added before Create.
 */
#include "ui/CFxPresetModeBar.h"

#include <algorithm>

namespace {

constexpr WORD kFirstButton = 100;

}  // namespace

CFxPresetModeBar::~CFxPresetModeBar() {
    // Releases the references AddAction took.
    for (CFxAction* action : m_actions)
        FxReleaseRef(action);
}

void CFxPresetModeBar::AddAction(CFxAction* action) {
    if (!action)
        return;
    m_actions.push_back(FxAssignRef<CFxAction>(nullptr, action));
}

HWND CFxPresetModeBar::GetButton(size_t index) const { return index < m_buttons.size() ? m_buttons[index] : nullptr; }

HWND CFxPresetModeBar::Create(HWND dialog, HWND area) {
    RECT r{};
    GetWindowRect(area, &r);
    // The area's screen rectangle in the dialog's client coordinates; the bar takes its place and
    // size, and the area is hidden once the bar exists.
    POINT origin{r.left, r.top};
    ScreenToClient(dialog, &origin);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HWND bar = CreateWindowEx(WS_EX_CLIENTEDGE, "KELWindow", "", WS_CHILD | WS_VISIBLE, origin.x, origin.y, width,
                              height, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FX_ID_PRESET_MODE_BAR + 1)),
                              nullptr, nullptr);
    if (!bar)
        return nullptr;
    ShowWindow(area, SW_HIDE);
    Attach(bar);
    RECT client{};
    GetClientRect(bar, &client);
    // Square buttons as wide as the shorter side, laid along the longer one: a 120 by 24 client
    // gives side 24 and buttons at x 0, 24 and 48.
    const bool across = client.right >= client.bottom;
    const int side = std::min(client.right, client.bottom);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        const int offset = static_cast<int>(i) * side;
        HWND button = CreateWindowEx(0, "KELButton", m_actions[i]->GetName(),
                                     WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON,
                                     across ? offset : 0, across ? 0 : offset, side, side, bar,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstButton + i)), nullptr, nullptr);
        // Stored even when null, so button i stays at index i with its action.
        m_buttons.push_back(button);
        if (!button)
            continue;
        if (HICON icon = m_actions[i]->GetIcon())
            SendMessage(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        SendMessage(button, BM_SETCHECK, m_actions[i]->IsAttached() ? BST_CHECKED : BST_UNCHECKED, 0);
        EnableWindow(button, m_actions[i]->IsEnabled() ? TRUE : FALSE);
    }
    return bar;
}

LRESULT CFxPresetModeBar::OnDialogMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_COMMAND || LOWORD(wparam) != FX_CMD_ACTION_ATTACHED)
        return 0;
    for (size_t i = 0; i < m_actions.size() && i < m_buttons.size(); ++i)
        if (m_buttons[i] && m_actions[i]->GetCommandId() == HIWORD(wparam))
            SendMessage(m_buttons[i], BM_SETCHECK, lparam ? BST_CHECKED : BST_UNCHECKED, 0);
    return 0;
}

LRESULT CFxPresetModeBar::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        // Unsigned subtraction: the check turns away ids below kFirstButton, and id 102 gives
        // index 2.
        const size_t index = static_cast<size_t>(LOWORD(wparam)) - kFirstButton;
        if (LOWORD(wparam) >= kFirstButton && index < m_actions.size()) {
            CFxAction* action = m_actions[index];
            if (action->IsAttached())
                action->RequestDetach();
            else
                action->RequestAttach();
            // The check follows the action (3010), not the click.
            SendMessage(m_buttons[index], BM_SETCHECK, action->IsAttached() ? BST_CHECKED : BST_UNCHECKED, 0);
            return 0;
        }
    }
    return CFxWindow::WindowProc(hwnd, message, wparam, lparam);
}
