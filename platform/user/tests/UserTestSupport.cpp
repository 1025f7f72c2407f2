/*
 * Provides two recorders for window-system tests, plus a dialog template builder. Windows of the
 * "Recorder" class append every message to a process-wide log and then answer with DefWindowProc.
 * RecordingDialogProc appends command, notify, scroll and help messages to a separate list. Both
 * lists are function-local statics that nothing here clears, so entries build up across tests.
 * TemplateBuilder gathers a caption, a size, a font and a list of child items into a
 * DialogTemplate.
 */
#include "platform/user/tests/UserTestSupport.h"

namespace zn::user::testing {

// The log is created on first use and shared by every Recorder window.
std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

// Filters the log to one window while keeping arrival order.
std::vector<UINT> Messages(HWND hwnd) {
    std::vector<UINT> out;
    for (auto& s : Log()) {
        if (s.hwnd == hwnd) out.push_back(s.msg);
    }
    return out;
}

namespace {
LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    void* param = nullptr;
    // lpCreateParams exists only for the two create messages, and a null lparam is skipped.
    if ((msg == WM_NCCREATE || msg == WM_CREATE) && lparam) param = reinterpret_cast<CREATESTRUCT*>(lparam)->lpCreateParams;
    Log().push_back({hwnd, msg, wparam, lparam, param});
    return DefWindowProc(hwnd, msg, wparam, lparam);
}
}  // namespace

const char* RecorderClass() {
    // The static initializer registers the class once. The result is not checked, and the name is
    // returned either way.
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecorderProc;
        wc.lpszClassName = "Recorder";
        // CS_DBLCLKS makes double-clicks arrive as double-click messages.
        wc.style = CS_DBLCLKS;
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return "Recorder";
}

TemplateBuilder::TemplateBuilder(const std::string& caption, short cx, short cy, DWORD style) {
    m_t.caption = caption;
    m_t.style = style;
    m_t.cx = cx;
    m_t.cy = cy;
    // Sans at 9 points goes with the default DS_SETFONT style.
    m_t.font_face = "Sans";
    m_t.font_point_size = 9;
}

TemplateBuilder& TemplateBuilder::Add(const std::string& cls, const std::string& text, int id, DWORD style, short x,
                                      short y, short cx, short cy, DWORD exstyle) {
    zn::res::DialogItem item;
    item.class_name = cls;
    item.text = text;
    item.id = id;
    // WS_CHILD and WS_VISIBLE are always added to the caller's style.
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.exstyle = exstyle;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    m_t.items.push_back(item);
    return *this;
}

std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
}

INT_PTR RecordingDialogProc(HWND, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    // Returning TRUE lets the dialog set the default focus.
    case WM_INITDIALOG: return TRUE;
    // The low word of wparam is the control id and the high word is the notification code.
    case WM_COMMAND: Notes().push_back({msg, LOWORD(wparam), HIWORD(wparam)}); return TRUE;
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lparam);
        Notes().push_back({msg, static_cast<int>(nm->idFrom), static_cast<int>(nm->code)});
        return FALSE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lparam is the scroll-bar control, giving its id. It is 0 for the window's own bars,
        // which then record id 0.
        Notes().push_back({msg, lparam ? GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) : 0, LOWORD(wparam)});
        return TRUE;
    case WM_HELP: {
        auto* info = reinterpret_cast<const HELPINFO*>(lparam);
        // A null HELPINFO records id 0.
        Notes().push_back({msg, info ? info->iCtrlId : 0, 0});
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace zn::user::testing
