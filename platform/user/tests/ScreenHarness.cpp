/*
 * Starts an Xvfb server and the programs under test, and acts on that server directly for the
 * on-screen tests. XServer::Start spawns Xvfb and learns its display name through a pipe, and Run
 * launches a Child with DISPLAY set to it. Child captures stdout as lines for WaitFor and Pending,
 * and stderr as text for Errors. DropFiles, BindCharacters, StackedAbove, GrabScreen and
 * CurrentCursor each open their own connection to the named display and close it before returning;
 * SizeWatch keeps one open, so it sees structure events from its construction until its
 * destruction.
 */
#include "platform/user/tests/ScreenHarness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

extern char** environ;

namespace zn::user::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers point into the given strings, so the result is only usable while those strings
// live; the trailing nullptr ends the list as exec-style calls expect.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // Falls back to /usr/bin:/bin when PATH is unset. An empty segment such as a trailing colon
    // yields just the program name, which access resolves against the working directory.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Using <= lets the segment after a trailing colon be tried as well.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Waits for a child; kills it when it outlives the timeout.
int WaitChild(pid_t pid, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // A child killed by SIGTERM (15) reports 143; -1 means waitpid failed or the child was
        // killed here for overrunning.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

// Copies the current environment, drops every variable named by a change, then appends the changes
// that contain '='. {"DISPLAY=:7"} replaces DISPLAY, while {"HOME"} removes HOME without adding
// anything, since name_of of a string without '=' is the whole string.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    auto name_of = [](const std::string& s) { return s.substr(0, s.find('=')); };
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (auto& c : changes) replaced = replaced || name_of(c) == name_of(entry);
        if (!replaced) env.push_back(entry);
    }
    for (auto& c : changes) {
        if (c.find('=') != std::string::npos) env.push_back(c);
    }
    return env;
}

std::unique_ptr<XServer> XServer::Start(int width, int height, std::string* why) {
    if (!OnPath("Xvfb")) {
        *why = "Xvfb is not installed (scripts/install-deps installs it)";
        return nullptr;
    }
    int fds[2];
    // O_CLOEXEC keeps both ends out of Xvfb; the dup2 to fd 3 below yields a descriptor without
    // that flag, so only fd 3 reaches it, and that is the fd named by -displayfd.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *why = "no pipe";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Xvfb's stderr goes to /dev/null, so its diagnostics never reach the test output.
    posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Each screen is 24 bits deep, which GrabScreen relies on when it masks pixels; -noreset keeps
    // the server as it is when its last client disconnects.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, CStrings(argv).data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so once Xvfb holds the only copy, read returns 0 if Xvfb
    // exits before naming a display.
    close(fds[1]);
    close(devnull);
    if (rc != 0) {
        close(fds[0]);
        *why = "Xvfb did not start";
        return nullptr;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // Xvfb writes the display number followed by a newline; reading goes on until that newline
    // arrives, EOF comes, or 10 s pass.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        *why = "Xvfb did not name its display";
        return nullptr;
    }
    // A reply of "5\n" becomes the display name ":5".
    return std::make_unique<XServer>(pid, ":" + number.substr(0, number.find('\n')));
}

XServer::~XServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    // WaitChild escalates to SIGKILL if Xvfb is still alive 5 s after SIGTERM.
    WaitChild(m_pid, std::chrono::seconds(5));
}

int XServer::Run(const std::vector<std::string>& argv, std::string* output) const {
    // LC_ALL=C.UTF-8 gives the child a fixed UTF-8 locale regardless of the caller's.
    Child child(argv, EnvironmentWith({"DISPLAY=" + m_display, "LC_ALL=C.UTF-8"}));
    if (!child.Started()) return -1;
    int status = child.Wait(std::chrono::seconds(60));
    if (output) {
        *output = child.Errors();
        for (auto& line : child.Pending()) *output += line + "\n";
    }
    return status;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // On spawn failure m_pid becomes -1, so Started is false and Wait returns -1, but the read
    // ends are still kept and later closed by the destructor.
    int rc = posix_spawnp(&m_pid, argv[0].c_str(), &actions, nullptr, CStrings(argv).data(), CStrings(env).data());
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write ends is what lets ReadSome see EOF once the child and anything it
    // spawned have exited.
    close(out[1]);
    close(err[1]);
    m_out = out[0];
    m_err = err[0];
    if (rc != 0) m_pid = -1;
}

Child::~Child() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
    if (m_err >= 0) close(m_err);
}

// Waits up to timeout for either pipe. It returns false on a timeout, a poll error, or EOF on
// stdout, and true otherwise, even when only stderr had data. Stdout bytes are split at newlines
// into m_lines, and m_buffer keeps the unfinished tail.
bool Child::ReadSome(std::chrono::milliseconds timeout) {
    pollfd p[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    if (poll(p, 2, static_cast<int>(timeout.count())) <= 0) return false;
    char buf[4096];
    if (p[1].revents & (POLLIN | POLLHUP)) {
        ssize_t n = read(m_err, buf, sizeof buf);
        if (n > 0) m_errors.append(buf, static_cast<size_t>(n));
    }
    if (p[0].revents & (POLLIN | POLLHUP)) {
        ssize_t n = read(m_out, buf, sizeof buf);
        if (n <= 0) {
            m_eof = true;
            // A last line without its newline.
            if (!m_buffer.empty()) m_lines.push_back(std::exchange(m_buffer, {}));
            return false;
        }
        m_buffer.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = m_buffer.find('\n')) != std::string::npos) {
            m_lines.push_back(m_buffer.substr(0, nl));
            m_buffer.erase(0, nl + 1);
        }
    }
    return true;
}

// Returns the first buffered line starting with prefix and discards it together with every earlier
// line. With lines "focus 10" and "window 42", WaitFor("window") returns "window 42" and leaves
// nothing. It returns an empty string on timeout or when stdout has ended with no match.
std::string Child::WaitFor(const std::string& prefix, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
            if (it->rfind(prefix, 0) != 0) continue;
            std::string line = *it;
            m_lines.erase(m_lines.begin(), it + 1);
            return line;
        }
        auto now = Clock::now();
        if (now >= deadline || m_eof) return {};
        ReadSome(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    }
}

std::vector<std::string> Child::Pending() {
    // Reads only what is already available without waiting, then hands over every buffered line
    // and leaves none behind.
    while (!m_eof && ReadSome(std::chrono::milliseconds(0))) {
    }
    return std::exchange(m_lines, {});
}

// Drains stderr without blocking; the result holds everything gathered so far, including what
// ReadSome collected.
std::string Child::Errors() {
    pollfd p{m_err, POLLIN, 0};
    char buf[4096];
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        ssize_t n = read(m_err, buf, sizeof buf);
        if (n <= 0) break;
        m_errors.append(buf, static_cast<size_t>(n));
    }
    return m_errors;
}

int Child::Wait(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    auto deadline = Clock::now() + timeout;
    // Keep the pipes drained so that the program never blocks on a full one.
    for (;;) {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            // After the exit, output still sitting in the pipes is collected so that WaitFor,
            // Pending and Errors can see it.
            while (ReadSome(std::chrono::milliseconds(0))) {
            }
            Errors();
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return -1;
        }
        // Sleeps briefly only when nothing was read, so a child that writes a lot is drained
        // without pause.
        if (!ReadSome(std::chrono::milliseconds(10))) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

namespace {

std::string UriOf(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Sends a 32-bit-format client message with five longs straight to the window with an empty event
// mask, and flushes so it leaves at once.
void SendClient(Display* dpy, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy, to, False, NoEventMask, &e);
    XFlush(dpy);
}

// A target under load answers late, yet it answers.
constexpr auto kDropAnswerWithin = std::chrono::seconds(20);

// The next event of the source window of the given type.
bool NextEvent(Display* dpy, Window source, int type, XEvent* out) {
    // Non-matching events are consumed and lost. When a ClientMessage is awaited, a
    // SelectionRequest also ends the wait so the caller sees it; the queue is checked every 5 ms
    // for up to 20 s.
    auto deadline = Clock::now() + kDropAnswerWithin;
    while (Clock::now() < deadline) {
        while (XPending(dpy)) {
            XNextEvent(dpy, out);
            if (out->type == type && out->xany.window == source) return true;
            if (type == ClientMessage && out->type == SelectionRequest) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

// Plays the source side of an XDND drop onto target. It needs the XdndAware property on target,
// owns XdndSelection through a 1x1 window, sends Enter and Position, and waits for a Status whose
// first flag bit accepts. It then sends Drop and answers the first SelectionRequest with the URI
// list. It returns true only once that answer is sent; a refusal sends Leave and returns false.
bool DropFiles(const std::string& display, unsigned long target, int x, int y, const std::vector<std::string>& paths) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    Window source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    Atom aware = XInternAtom(dpy, "XdndAware", False);
    Atom selection = XInternAtom(dpy, "XdndSelection", False);
    Atom enter = XInternAtom(dpy, "XdndEnter", False);
    Atom position = XInternAtom(dpy, "XdndPosition", False);
    Atom status = XInternAtom(dpy, "XdndStatus", False);
    Atom drop = XInternAtom(dpy, "XdndDrop", False);
    Atom leave = XInternAtom(dpy, "XdndLeave", False);
    Atom copy = XInternAtom(dpy, "XdndActionCopy", False);
    Atom uri_list = XInternAtom(dpy, "text/uri-list", False);
    std::string data;
    // The text/uri-list body holds one URI per path, each ending in CRLF.
    for (auto& p : paths) data += UriOf(p) + "\r\n";

    bool ok = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* version = nullptr;
    if (XGetWindowProperty(dpy, target, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &version) == Success &&
        version) {
        XFree(version);
        XSetSelectionOwner(dpy, selection, source, CurrentTime);
        SendClient(dpy, target, enter, static_cast<long>(source), 5L << 24, static_cast<long>(uri_list), 0, 0);
        // x is packed into the upper 16 bits and y into the lower 16.
        SendClient(dpy, target, position, static_cast<long>(source), 0, (x << 16) | y, CurrentTime,
                   static_cast<long>(copy));
        XEvent e;
        bool accepted = false;
        auto deadline = Clock::now() + kDropAnswerWithin;
        while (!accepted && Clock::now() < deadline && NextEvent(dpy, source, ClientMessage, &e)) {
            // Other client messages and any SelectionRequest leave accepted false, and the loop
            // keeps waiting until the shared deadline.
            accepted = e.type == ClientMessage && e.xclient.message_type == status && (e.xclient.data.l[1] & 1);
        }
        if (accepted) {
            SendClient(dpy, target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            // The target asks for the data; the answer completes the drop.
            deadline = Clock::now() + kDropAnswerWithin;
            while (!ok && Clock::now() < deadline) {
                if (!NextEvent(dpy, source, SelectionRequest, &e)) break;
                if (e.type != SelectionRequest) continue;
                XSelectionRequestEvent& req = e.xselectionrequest;
                // The whole URI list is written in 8-bit format into the property the requestor
                // named, and the SelectionNotify then tells it the data is ready.
                XChangeProperty(dpy, req.requestor, req.property, uri_list, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = dpy;
                reply.xselection.requestor = req.requestor;
                reply.xselection.selection = req.selection;
                reply.xselection.target = req.target;
                reply.xselection.property = req.property;
                reply.xselection.time = req.time;
                XSendEvent(dpy, req.requestor, False, NoEventMask, &reply);
                XFlush(dpy);
                ok = true;
            }
        } else {
            SendClient(dpy, target, leave, static_cast<long>(source), 0, 0, 0, 0);
        }
    }
    // The target reads the data after the answer: keep the source until it is done.
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XDestroyWindow(dpy, source);
    XCloseDisplay(dpy);
    return ok;
}

// Makes each non-ASCII character of utf8 typeable by giving a keycode its keysym. A character
// already on some keycode is left alone; otherwise the highest keycode with no symbols gets it in
// both of its first two columns. Duplicates are bound once. It returns false if the display cannot
// be opened, the mapping cannot be read, or no unused keycode is left.
bool BindCharacters(const std::string& display, const std::string& utf8) {
    std::vector<char32_t> wanted;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // Decodes UTF-8 by its lead byte: C3 A9 has length 2, cp = 0xC3 & 0x1F = 3, then (3 << 6)
        // | 0x29 = 0xE9. A sequence cut short at the end of the string yields only the bits that
        // were present.
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += static_cast<size_t>(length);
        if (cp >= 0x80 && std::find(wanted.begin(), wanted.end(), cp) == wanted.end()) wanted.push_back(cp);
    }
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(dpy, &min, &max);
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min), max - min + 1, &per);
    bool ok = map != nullptr;
    auto find = [&](auto&& match) {
        for (int code = max; ok && code >= min; --code) {
            KeySym* syms = map + static_cast<ptrdiff_t>(code - min) * per;
            if (match(syms)) return code;
        }
        return 0;
    };
    for (char32_t cp : wanted) {
        if (!ok) break;
        // Latin-1 code points are their own keysyms; others use the 0x01000000 | code point
        // Unicode keysym form.
        const KeySym sym = cp < 0x100 ? cp : 0x01000000 | cp;
        if (find([&](KeySym* syms) { return std::find(syms, syms + per, sym) != syms + per; })) continue;
        int spare = find([&](KeySym* syms) { return std::all_of(syms, syms + per, [](KeySym k) { return k == NoSymbol; }); });
        if (!spare) {
            ok = false;
            break;
        }
        KeySym both[2] = {sym, sym};
        XChangeKeyboardMapping(dpy, spare, 2, both, 1);
        // The local copy of the map is updated as well, so the same keycode is not picked as spare
        // for the next character.
        std::fill(map + static_cast<ptrdiff_t>(spare - min) * per, map + static_cast<ptrdiff_t>(spare - min + 1) * per, sym);
    }
    if (map) XFree(map);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return ok;
}

// XQueryTree lists root's children bottom first, so a higher index means higher in the stack. The
// result is false when either window is not a direct child of the root.
bool StackedAbove(const std::string& display, unsigned long upper, unsigned long lower) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int upper_at = -1, lower_at = -1;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        // Bottom first.
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == upper) upper_at = static_cast<int>(i);
            if (children[i] == lower) lower_at = static_cast<int>(i);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(dpy);
    return upper_at >= 0 && lower_at >= 0 && upper_at > lower_at;
}

// Returns nullopt for a non-positive size, a failed connection or a failed XGetImage. Pixels are
// row-major, so with width 3 the pixel at (x, y) is at index y * 3 + x.
std::optional<ScreenPixels> GrabScreen(const std::string& display, int left, int top, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return std::nullopt;
    std::optional<ScreenPixels> grabbed;
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image) {
        ScreenPixels p{left, top, width, height, {}};
        p.pixels.reserve(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned long v = XGetPixel(image, x, y);
                // Xvfb's 24-bit visual: 8 bits a colour at the usual places.
                p.pixels.push_back(static_cast<std::uint32_t>(v & 0xFFFFFF));
            }
        }
        XDestroyImage(image);
        grabbed = std::move(p);
    }
    XCloseDisplay(dpy);
    return grabbed;
}

// Reports the cursor XFixes says is shown, with its hot spot and the pointer position; each pixel
// comes as an unsigned long and is cut to 32 bits, which is all it carries.
std::optional<ServerCursor> CurrentCursor(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return std::nullopt;
    std::optional<ServerCursor> shape;
    if (XFixesCursorImage* image = XFixesGetCursorImage(dpy)) {
        shape = ServerCursor{image->width, image->height, image->xhot, image->yhot, image->x, image->y, {}};
        const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
        for (std::size_t i = 0; i < count; ++i)
            shape->pixels.push_back(static_cast<std::uint32_t>(image->pixels[i] & 0xFFFFFFFFul));
        XFree(image);
    }
    XCloseDisplay(dpy);
    return shape;
}

// SubstructureNotify on the root reports the creation and reconfiguring of its direct children;
// XSync makes the selection take effect before the constructor returns.
SizeWatch::SizeWatch(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
    if (!m_display) return;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
}

SizeWatch::~SizeWatch() {
    if (m_display) XCloseDisplay(m_display);
}

// XSync first, so events caused by requests the server has already handled are in the queue. The
// result lists CreateNotify and ConfigureNotify sizes in arrival order, drops all other events,
// and is empty when the display could not be opened.
std::vector<SizeWatch::Size> SizeWatch::Take() {
    std::vector<Size> sizes;
    if (!m_display) return sizes;
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (e.type == CreateNotify)
            sizes.push_back({e.xcreatewindow.window, e.xcreatewindow.width, e.xcreatewindow.height});
        else if (e.type == ConfigureNotify)
            sizes.push_back({e.xconfigure.window, e.xconfigure.width, e.xconfigure.height});
    }
    return sizes;
}

}  // namespace zn::user::testing
