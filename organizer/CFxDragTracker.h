#pragma once

// The organizer's drag and drop: a small modal loop with the mouse captured by the source
// control (the category tree or the preset list). Each move asks the window under the
// cursor with FX_MSG_DRAG whether it takes the dragged thing; the target answers through
// SetAccepted. Only the drag cursor shows the drag.

#include "platform/user/User.h"

// Sent to the window under the cursor: wParam FX_DRAG_EVENT, lParam the CFxDragTracker.
inline constexpr UINT FX_MSG_DRAG = 0x8002;

enum FX_DRAG_EVENT : WPARAM {
    FX_DRAG_HOVER = 0,
    FX_DRAG_DROP_LEFT = 1,
    FX_DRAG_DROP_RIGHT = 2,
    FX_DRAG_LEAVE = 3,
};

enum FX_DRAG_KIND : int {
    FX_DRAG_PRESET = 1,    // data: the preset's name (const char*)
    FX_DRAG_CATEGORY = 2,  // data: the tree item (HTREEITEM)
};

// Flags of a drag.
inline constexpr UINT FX_DRAG_THROUGH_OWNER = 0x1;  // notify through the organizer window
inline constexpr UINT FX_DRAG_RIGHT_BUTTON = 0x2;   // the drag runs with the right button
inline constexpr UINT FX_DRAG_NO_MOVE = 0x4;        // the drop menu's Move is greyed

// Commands of the drop menu (kFxDropMenu).
inline constexpr UINT FX_CMD_DROP_COPY = 40020;
inline constexpr UINT FX_CMD_DROP_MOVE = 40021;

class CFxDragTracker {
public:
    // organizer: the window that targets must lie in; cursor: shown while a target accepts.
    CFxDragTracker(HWND organizer, HWND source, int kind, const void* data, UINT flags, HCURSOR cursor);
    virtual ~CFxDragTracker() = default;
    CFxDragTracker(const CFxDragTracker&) = delete;
    CFxDragTracker& operator=(const CFxDragTracker&) = delete;

    virtual void SetAccepted(int accepted);
    // The data, marked taken.
    virtual const void* Take();
    virtual void ClearTaken();

    // The loop: until a button goes up (a drop on an accepting target), Escape, a lost
    // capture or WM_QUIT (posted again for the outer loop). Other windows' messages are
    // dispatched meanwhile; only the source's mouse input drives the drag. The taken flag.
    int Run();

    int GetKind() const { return m_kind; }
    const void* GetData() const { return m_data; }
    UINT GetFlags() const { return m_flags; }
    bool IsRightButton() const { return (m_flags & FX_DRAG_RIGHT_BUTTON) != 0; }
    // A left drop moves: a drag that may not move drops only with the right button.
    bool CanDrop() const { return IsRightButton() || !(m_flags & FX_DRAG_NO_MOVE); }
    // The last cursor position (screen).
    POINT GetPoint() const { return m_point; }
    HWND GetSource() const { return m_source; }

    // The drop menu at the cursor, Move greyed with FX_DRAG_NO_MOVE or copy_only; the
    // chosen command or 0.
    UINT TrackDropMenu(HWND owner, HMENU menu, bool copy_only = false) const;

private:
    // The window under pt when it is the organizer window or lies in it.
    HWND TargetAt(POINT pt) const;
    LRESULT Notify(HWND target, WPARAM event);
    void Hover(POINT pt);
    static LRESULT SourceProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    HWND m_organizer;
    HWND m_source;
    int m_kind;
    const void* m_data;
    UINT m_flags;
    HCURSOR m_cursor;
    POINT m_point{};
    HWND m_target = nullptr;
    int m_accepted = 0;
    int m_taken = 0;
    bool m_lost_capture = false;
    WNDPROC m_source_proc = nullptr;
};
