// What the on-screen back end asks of the display itself, below SDL. Apart from the back
// end because SDL's window-manager header brings in X11's macros.

// Our declarations before X11's macros.
#include "platform/user/ScreenState.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

namespace zn::user {

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>

namespace {

XErrorHandler g_previous_handler = nullptr;

// Requests about a window that has just gone (another client's, or ours racing the server)
// fail harmlessly; Xlib's own handler would end the process for them.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return g_previous_handler ? g_previous_handler(display, error) : 0;
}

}  // namespace
#endif

void PrepareNativeDisplay() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindows);
    if (previous != IgnoreVanishedWindows) g_previous_handler = previous;
#endif
}

std::uint64_t NativeWindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uint64_t>(info.info.x11.window);
#endif
    return 0;
}

bool DesktopKeepsIcons(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        // A window manager names itself on the root window; without one nobody would ever
        // show the icon again.
        Display* display = info.info.x11.display;
        Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &count, &after, &data) == Success &&
                           type == XA_WINDOW && count == 1;
        if (data) XFree(data);
        return named;
    }
#endif
    (void)window;
    return true;
}

PointerEventKind PointerEventPoint(const SDL_SysWMmsg* msg, POINT* screen) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return PointerEventKind::kNone;
    const XEvent& e = msg->msg.x11.event;
    switch (e.type) {
    case MotionNotify: *screen = POINT{e.xmotion.x_root, e.xmotion.y_root}; return PointerEventKind::kMotion;
    case ButtonPress:
    case ButtonRelease: *screen = POINT{e.xbutton.x_root, e.xbutton.y_root}; return PointerEventKind::kButton;
    default: return PointerEventKind::kNone;
    }
#else
    (void)msg, (void)screen;
    return PointerEventKind::kNone;
#endif
}

void FocusNativeWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        // When the window goes, the keyboard follows the pointer until the next window
        // of ours takes the focus: keys typed in between reach the window under the
        // pointer instead of nobody.
        XSetInputFocus(info.info.x11.display, info.info.x11.window, RevertToPointerRoot, CurrentTime);
        XFlush(info.info.x11.display);
        return;
    }
#endif
    SDL_SetWindowInputFocus(window);
}

}  // namespace zn::user
