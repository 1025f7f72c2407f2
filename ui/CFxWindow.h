#pragma once

// The object behind a window of the configuration interface. One window procedure,
// FxWindowProc, serves every object: the object either creates its window (with itself as
// the creation parameter of CreateWindowEx or of a dialog) or subclasses an existing one
// with Attach. While the two are bound the window's GWLP_USERDATA holds the object.

#include "platform/user/User.h"

class CFxWindow {
public:
    CFxWindow() = default;
    // Detaches; every derived destructor ends here.
    virtual ~CFxWindow();
    CFxWindow(const CFxWindow&) = delete;
    CFxWindow& operator=(const CFxWindow&) = delete;

    // Destroys and frees the object.
    virtual void DeleteThis() { delete this; }
    // The previous window procedure when the object subclasses a window, else
    // DefWindowProc.
    virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    // Subclasses hwnd. 0 when hwnd is null, the object already subclasses a window, or
    // hwnd is already bound to a window object.
    int Attach(HWND hwnd);
    // Puts the previous procedure back and clears GWLP_USERDATA while the window is still
    // bound to this object; the object keeps its window handle.
    void Detach();

    // SendMessage to every descendant window; nothing without a window.
    void SendToChildren(UINT message, WPARAM wparam, LPARAM lparam);
    // Moves by (dx, dy) every direct child whose top-left corner in client coordinates
    // lies at or right of x0 and at or below y0; sizes, z-order and activation stay.
    void MoveChildren(int dx, int dy, int x0, int y0);

    HWND GetHandle() const { return m_hwnd; }
    // The object deletes itself (DeleteThis) after its window's WM_NCDESTROY.
    void SetDeleteWithWindow() { m_delete_with_window = 1; }

protected:
    HWND m_hwnd = nullptr;
    WNDPROC m_previous_proc = nullptr;  // non-null only while subclassing
    UINT m_delete_with_window = 0;

    friend LRESULT FxWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
};

// Moves by (dx, dy) every direct child of parent whose top-left corner in client coordinates
// lies at or right of x0 and at or below y0; sizes, z-order and activation stay.
void FxMoveChildren(HWND parent, int dx, int dy, int x0, int y0);

// WM_PAINT of a window that draws itself: paint(dc) between BeginPaint and EndPaint.
template <class Paint>
LRESULT FxPaintWindow(HWND hwnd, Paint&& paint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// The window and dialog procedure of every window object. WM_NCCREATE (object in
// CREATESTRUCT::lpCreateParams) and WM_INITDIALOG (object in lParam) bind; messages that
// arrive before the binding, or for a window without object, go to DefWindowProc.
LRESULT FxWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
