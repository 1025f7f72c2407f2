/*
 * Test helper that speaks to an X server directly through Xlib. It finds the visible windows a
 * process owns by walking the window tree and reading their _NET_WM_PID property, measures windows
 * in root coordinates, and fakes pointer motion, clicks and keys through XTest. The constructor
 * replaces Xlib's process-wide error handler with one that ignores errors, and the destructor puts
 * the previous one back. Every call does nothing, or returns an empty result, when the connection
 * failed.
 */
#include "platform/user/tests/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace zn::user::testing {
namespace {

// A window may go between the listing and the question about it: its BadWindow is an
// answer, not a reason to end the test program (Xlib's default).
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XClient::XClient(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
    if (!m_display)
        return;
    // XSetErrorHandler is process-wide and returns the handler it replaces; it is kept as void* so
    // the header need not include Xlib.
    m_previous_handler = reinterpret_cast<void*>(XSetErrorHandler(IgnoreError));
    m_pid_atom = XInternAtom(m_display, "_NET_WM_PID", False);
}

XClient::~XClient() {
    if (!m_display)
        return;
    XCloseDisplay(m_display);
    // Restored only after the connection is closed, so errors raised while closing are still
    // ignored.
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous_handler));
}

bool XClient::Viewable(unsigned long window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
}

bool XClient::OfProcess(unsigned long window, pid_t pid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool match = false;
    // Asks for one 32-bit CARDINAL; Xlib hands back format-32 data as an array of long, hence the
    // unsigned long read.
    if (XGetWindowProperty(m_display, window, m_pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        match = format == 32 && count == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
    }
    return match;
}

void XClient::Collect(unsigned long parent, pid_t pid, std::vector<unsigned long>* found) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
        return;
    // Copied so the Xlib list can be freed before recursing. XQueryTree lists children bottom of
    // the stacking order first, which sets the order of the results.
    const std::vector<Window> level(children, children + count);
    if (children)
        XFree(children);
    // Matches on this level are added before any level below it.
    for (Window child : level)
        if (OfProcess(child, pid) && Viewable(child))
            found->push_back(child);
    for (Window child : level)
        Collect(child, pid, found);
}

std::vector<unsigned long> XClient::VisibleWindows(pid_t pid) {
    std::vector<unsigned long> found;
    if (m_display)
        Collect(DefaultRootWindow(m_display), pid, &found);
    return found;
}

XClient::Geometry XClient::GeometryOf(unsigned long window) {
    Geometry g;
    XWindowAttributes attributes{};
    if (!m_display || !XGetWindowAttributes(m_display, window, &attributes))
        return g;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return g;
    if (children)
        XFree(children);
    int x = attributes.x, y = attributes.y;
    Window unused = 0;
    // A window inside another: its place on the root.
    if (parent != attributes.root && !XTranslateCoordinates(m_display, window, attributes.root, 0, 0, &x, &y, &unused))
        return g;
    return {x, y, attributes.width, attributes.height};
}

void XClient::MoveTo(int x, int y) {
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    // XSync waits until the server has processed the motion, so a click that follows happens at
    // the new place.
    XSync(m_display, False);
}

void XClient::Click(int button) {
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    XFlush(m_display);
    // The press is flushed and held 12 ms before the release is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    XSync(m_display, False);
}

void XClient::Focus(unsigned long window) {
    if (!m_display)
        return;
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XSync(m_display, False);
    // Polls every 30 ms, for at most 10 seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == window || std::chrono::steady_clock::now() > until)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void XClient::Key(const std::string& keysym) {
    if (!m_display)
        return;
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym.c_str()));
    // A keysym with no key on the current keyboard maps to 0, and nothing is sent.
    if (!code)
        return;
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XFlush(m_display);
    std::this_thread::sleep_for(std::chrono::milliseconds(6));
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
}

}  // namespace zn::user::testing
