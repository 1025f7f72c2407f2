// The caption drag: a top-level window follows the pointer in a loop of its own.

#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

namespace zn::user {

void MoveWithPointer(HWND hwnd, POINT screen) {
    RECT start{};
    if (!GetWindowRect(hwnd, &start) || (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) return;
    auto place = [&](POINT p) {
        SetWindowPos(hwnd, nullptr, start.left + p.x - screen.x, start.top + p.y - screen.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    SetCapture(hwnd);
    MSG m;
    // The position comes from each message's own screen point: what the pointer did, in
    // order, whatever the window's place when the message is read.
    while (GetCapture() == hwnd && GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            place(m.pt);
            continue;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            place(m.pt);
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            place(screen);  // back where it was
            break;
        }
        // Presses and keys belong to the drag; everything else (painting, timers) goes on.
        if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
            (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)) {
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (m.message == WM_QUIT) PostQuitMessage(static_cast<int>(m.wParam));
    if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace zn::user
