/*
 * Runs the organizer's modal drag. Run subclasses the source window, captures the mouse and pumps
 * messages until a button goes up, Escape is pressed, the capture is lost or a quit arrives. Each
 * mouse move over the source goes to Hover, which finds the window under the cursor inside the
 * organizer and asks it with FX_MSG_DRAG whether it takes the drag; the target answers by calling
 * SetAccepted during that send, and the answer picks the cursor. After the loop an accepted drop
 * gets a drop event and any other ending a leave. A target that keeps the data calls Take, and Run
 * returns that taken flag.
 */
#include "organizer/CFxDragTracker.h"

#include <utility>

namespace {

// The drag that runs on this thread (drags do not nest).
thread_local CFxDragTracker* t_running = nullptr;

}  // namespace

CFxDragTracker::CFxDragTracker(HWND organizer, HWND source, int kind, const void* data, UINT flags, HCURSOR cursor)
    : m_organizer(organizer), m_source(source), m_kind(kind), m_data(data), m_flags(flags), m_cursor(cursor) {}

void CFxDragTracker::SetAccepted(int accepted) { m_accepted = accepted; }

const void* CFxDragTracker::Take() {
    m_taken = 1;
    return m_data;
}

void CFxDragTracker::ClearTaken() { m_taken = 0; }

HWND CFxDragTracker::TargetAt(POINT pt) const {
    HWND under = WindowFromPoint(pt);
    if (!under || !m_organizer)
        return nullptr;
    // WindowFromPoint may return any window on the desktop, so a window counts as a target only
    // when it is the organizer itself or one of its descendants.
    return under == m_organizer || IsChild(m_organizer, under) ? under : nullptr;
}

LRESULT CFxDragTracker::Notify(HWND target, WPARAM event) {
    if (!target || !IsWindow(target))
        return 0;
    // The send is synchronous, so a target's SetAccepted call has landed before Hover reads
    // m_accepted.
    return SendMessage(target, FX_MSG_DRAG, event, reinterpret_cast<LPARAM>(this));
}

void CFxDragTracker::Hover(POINT pt) {
    m_point = pt;
    HWND target = TargetAt(pt);
    if (target != m_target) {
        Notify(m_target, FX_DRAG_LEAVE);
        m_target = target;
    }
    // Reset before each hover, so a target that never calls SetAccepted counts as refusing and the
    // cursor shows IDC_NO.
    m_accepted = 0;
    Notify(m_target, FX_DRAG_HOVER);
    ::SetCursor(m_accepted && m_cursor ? m_cursor : LoadCursor(nullptr, IDC_NO));
}

// Watches the source for the loss of the capture, which comes as a sent message that the
// loop itself never retrieves.
LRESULT CFxDragTracker::SourceProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    CFxDragTracker* self = t_running;
    WNDPROC previous = self ? self->m_source_proc : nullptr;
    // lParam is the window that gains the capture; the source taking the capture itself is not a
    // loss.
    if (self && message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lparam) != hwnd) {
        self->m_lost_capture = true;
        PostMessage(hwnd, WM_NULL, 0, 0);  // wakes the loop
    }
    // With no tracker running there is no saved procedure, so the message falls back to
    // DefWindowProc.
    return previous ? CallWindowProc(previous, hwnd, message, wparam, lparam) : DefWindowProc(hwnd, message, wparam, lparam);
}

int CFxDragTracker::Run() {
    // A second drag on this thread, or a source that is already gone, returns 0 (not taken)
    // without touching the capture.
    if (t_running || !IsWindow(m_source))
        return 0;
    t_running = this;
    m_taken = 0;
    m_lost_capture = false;
    // The procedure is replaced before SetCapture, so a capture loss that arrives right away is
    // still seen.
    m_source_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_source, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFxDragTracker::SourceProc)));
    SetCapture(m_source);
    HCURSOR previous_cursor = ::SetCursor(LoadCursor(nullptr, IDC_NO));
    GetCursorPos(&m_point);

    bool dropped = false;
    MSG msg;
    while (!m_lost_capture && IsWindow(m_source) && GetCapture() == m_source) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        // GetMessage returns 0 for WM_QUIT and -1 on error; a quit is posted again with its exit
        // code so the outer loop ends as well.
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
        if (mouse && msg.hwnd != m_source)
            continue;  // input for other windows does not reach them while the drag runs
        if (msg.message == WM_MOUSEMOVE) {
            Hover(msg.pt);
            continue;
        }
        // Either button ends the drag; the drop event is chosen by the drag's flags, not by the
        // button that went up.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            m_point = msg.pt;
            dropped = true;
            break;
        }
        // The source's other mouse input, such as clicks and the wheel, is swallowed.
        if (mouse)
            continue;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }

    // The source's procedure is restored only while the window still exists.
    if (IsWindow(m_source)) {
        SetWindowLongPtr(m_source, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_source_proc));
        if (GetCapture() == m_source)
            ReleaseCapture();
    }
    t_running = nullptr;
    ::SetCursor(previous_cursor);
    // m_accepted holds the answer from the last hover, so the drop goes to the target that
    // accepted at the final cursor position.
    if (dropped && m_accepted && m_target) {
        HWND target = std::exchange(m_target, nullptr);
        Notify(target, (m_flags & FX_DRAG_RIGHT_BUTTON) ? FX_DRAG_DROP_RIGHT : FX_DRAG_DROP_LEFT);
        // The target ends its own highlight after a drop.
    } else {
        Notify(std::exchange(m_target, nullptr), FX_DRAG_LEAVE);
    }
    return m_taken;
}

UINT CFxDragTracker::TrackDropMenu(HWND owner, HMENU menu, bool copy_only) const {
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup)
        return 0;
    // Move is greyed when copy_only is set or the drag carries FX_DRAG_NO_MOVE.
    EnableMenuItem(popup, FX_CMD_DROP_MOVE, MF_BYCOMMAND | ((copy_only || (m_flags & FX_DRAG_NO_MOVE)) ? MF_GRAYED : MF_ENABLED));
    // TPM_RETURNCMD makes the menu return the chosen command instead of posting it, or 0 when the
    // menu is dismissed; it opens at the last cursor point, in screen coordinates.
    return static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, m_point.x, m_point.y, 0, owner, nullptr));
}
