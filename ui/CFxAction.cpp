/*
 * An action that a page attaches to a view window, holding the view, a reference count and an
 * optional enable condition. RequestAttach asks the owner dialog through WM_COMMAND; the view then
 * calls Attach, which takes a reference, and Detach gives it back. State changes reach the owner
 * dialog through Notify.
 */
#include "ui/CFxAction.h"

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"
#include "ui/CFxPageBase.h"
#include "ui/CFxViewWindow.h"

CFxAction::~CFxAction() = default;

void CFxAction::Setup(CFxPageBase* owner, WORD command_id, WORD cursor_id, const char* name, WORD icon_id) {
    m_owner = owner;
    m_command_id = command_id;
    // Packed like a WM_COMMAND wParam: command id 7 gives 7 << 16 plus FX_CMD_CHANGED.
    m_notify_code = (static_cast<DWORD>(command_id) << 16) + FX_CMD_CHANGED;
    m_name = name ? name : "";
    CFxCommonClient* client = CFxCommonClient::Global();
    if (icon_id && client)
        m_icon = client->LoadIcon(MAKEINTRESOURCE(icon_id), FALSE);
    if (cursor_id && client)
        m_cursor = client->LoadCursor(MAKEINTRESOURCE(cursor_id));
}

int CFxAction::RequestAttach() {
    // Being already attached counts as success, and no message is sent.
    if (m_view)
        return 1;
    HWND dialog = m_owner ? m_owner->GetWindow() : nullptr;
    if (!dialog)
        return 0;
    return static_cast<int>(SendMessage(dialog, WM_COMMAND, FX_CMD_ATTACH_ACTION, reinterpret_cast<LPARAM>(this)));
}

int CFxAction::RequestDetach() {
    if (!m_view)
        return 0;
    // The view releases its reference while detaching.
    m_ref_count++;
    const int done = m_view->DetachAction(this);
    // The extra count taken above stops this from reaching zero inside DetachAction and is
    // released only once that call has returned.
    FxReleaseRef(this);
    return done;
}

int CFxAction::Attach(CFxViewWindow* view) {
    if (!view)
        return 0;
    m_ref_count++;
    m_view = view;
    SIZE size = view->GetFrameSize();
    m_view_width = static_cast<WORD>(size.cx);
    m_view_height = static_cast<WORD>(size.cy);
    // Attach sends this code with lparam 1 and Detach sends it with 0, so the owner can tell the
    // two apart.
    Notify((static_cast<WPARAM>(m_command_id) << 16) + FX_CMD_ACTION_ATTACHED, 1);
    return 1;
}

void CFxAction::Detach() {
    m_view = nullptr;
    Notify((static_cast<WPARAM>(m_command_id) << 16) + FX_CMD_ACTION_ATTACHED, 0);
    // Releases the reference Attach took, after clearing m_view and sending the notice while that
    // reference is still held.
    FxReleaseRef(this);
}

void CFxAction::Notify(WPARAM code, LPARAM lparam) {
    HWND dialog = m_owner ? m_owner->GetWindow() : nullptr;
    if (m_notify && dialog)
        SendMessage(dialog, m_notify_message, code, lparam);
}

int CFxAction::UpdateEnabled(FxSettingsView* view) {
    if (!m_condition) {
        m_enabled = 1;
        return 1;
    }
    // Without a view or its base the action stays enabled; a false condition also detaches it.
    m_enabled = view && view->base ? static_cast<std::uint32_t>(m_condition->Evaluate(view)) : 1;
    if (!m_enabled)
        RequestDetach();
    return static_cast<int>(m_enabled);
}

void CFxAction::SetCondition(CFxCondition* condition) { m_condition.Assign(condition); }

void CFxAction::SetEmbedded() {
    if (!m_embedded)
        m_ref_count++;
    m_embedded = 1;
}

LRESULT CFxAction::OnDialogMessage(UINT, WPARAM, LPARAM) { return 0; }
void CFxAction::Draw(HDC) {}
void CFxAction::OnMouseMove(LPARAM, WPARAM) {}
void CFxAction::OnLeftDown(LPARAM, WPARAM) {}
void CFxAction::OnLeftDoubleClick(LPARAM, WPARAM) {}
void CFxAction::OnLeftUp(LPARAM, WPARAM) {}
void CFxAction::OnRightDown(LPARAM, WPARAM) {}
void CFxAction::OnRightDoubleClick(LPARAM, WPARAM) {}
void CFxAction::OnRightUp(LPARAM, WPARAM) {}
void CFxAction::OnKeyDown(WPARAM, LPARAM) {}
void CFxAction::OnKeyUp(WPARAM, LPARAM) {}
