#pragma once

// What the on-screen tests need around a real X server: an Xvfb of their own, programs run
// against it (xdotool, import), the fixture program with its output read line by line, and
// a file drop made by an XDND source.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's connection, for SizeWatch.
struct _XDisplay;

namespace zn::user::testing {

// An Xvfb started with -displayfd; stopped (only it) when the object goes.
class XServer {
public:
    // Null when Xvfb is not installed or does not start; `why` says which.
    static std::unique_ptr<XServer> Start(int width, int height, std::string* why);
    XServer(pid_t pid, std::string display) : m_pid(pid), m_display(std::move(display)) {}
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    const std::string& Display() const { return m_display; }
    // Runs a program against this display and returns its exit status (-1: it did not run).
    int Run(const std::vector<std::string>& argv, std::string* output = nullptr) const;

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A program with its standard output read line by line.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // The next line that starts with `prefix` (lines before it are kept in Lines()); empty
    // when none comes in time.
    std::string WaitFor(const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Lines that came and were not yet taken by WaitFor.
    std::vector<std::string> Pending();
    // Waits for the program to end; its exit status, -1 on timeout (it is then killed).
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Everything it wrote to standard error so far.
    std::string Errors();

private:
    bool ReadSome(std::chrono::milliseconds timeout);
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_buffer;
    std::string m_errors;
    std::vector<std::string> m_lines;
    bool m_eof = false;
};

// The environment of this process with the given variables set (NAME=value) or removed
// (NAME alone).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// Drops files on the X window `target` at a root position, as a file manager does
// (XDND, text/uri-list). False when the target does not take part.
bool DropFiles(const std::string& display, unsigned long target, int x, int y, const std::vector<std::string>& paths);

// Gives every character of `utf8` that the keyboard lacks a spare key of its own, so that
// typing it never changes the keyboard map while a program reads keys. Called before the
// programs that read the keys connect. False when the keyboard has too few spare keys.
bool BindCharacters(const std::string& display, const std::string& utf8);

// Whether top-level window `upper` is stacked above `lower`.
bool StackedAbove(const std::string& display, unsigned long upper, unsigned long lower);

// What the screen shows in a rectangle (root coordinates): 0x00RRGGBB words, rows top first.
struct ScreenPixels {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    // The pixel at a screen position inside the rectangle.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y - top) * width + (x - left)]; }
};
std::optional<ScreenPixels> GrabScreen(const std::string& display, int left, int top, int width, int height);

// The X server's current cursor: its size, hot spot, where the pointer is (root) and its
// picture (0xAARRGGBB words, alpha premultiplied, rows top first).
struct ServerCursor {
    int width = 0;
    int height = 0;
    int hot_x = 0;
    int hot_y = 0;
    int x = 0;
    int y = 0;
    std::vector<std::uint32_t> pixels;
};
std::optional<ServerCursor> CurrentCursor(const std::string& display);

// Every size the server gives a top-level window from the watch's start: what a desktop
// sees of windows that grow or shrink, however fast they change.
class SizeWatch {
public:
    struct Size {
        unsigned long window = 0;
        int width = 0;
        int height = 0;
    };
    explicit SizeWatch(const std::string& display);
    ~SizeWatch();
    SizeWatch(const SizeWatch&) = delete;
    SizeWatch& operator=(const SizeWatch&) = delete;
    bool Watching() const { return m_display != nullptr; }
    // The sizes reported since the last call, oldest first.
    std::vector<Size> Take();

private:
    ::_XDisplay* m_display = nullptr;
};

}  // namespace zn::user::testing
