#pragma once

// A connection of the test's own to its X server: windows found and measured, the pointer
// moved and buttons and keys pressed through XTest, all without a program started for each
// step. The window ids are the server's, as xdotool prints them.

#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay;

namespace zn::user::testing {

class XClient {
public:
    // Where a window lies (root coordinates) and its size.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };

    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return m_display != nullptr; }

    // The viewable windows of process pid (_NET_WM_PID) anywhere in the tree: each level's
    // matches before the levels under it, bottom of the stacking order first.
    std::vector<unsigned long> VisibleWindows(pid_t pid);
    // A window's place and size; all zero when the window is gone.
    Geometry GeometryOf(unsigned long window);

    // The pointer to a root position.
    void MoveTo(int x, int y);
    // A press and release of a pointer button where the pointer is.
    void Click(int button);
    // Gives a window the input focus and waits until it has it (or a few seconds passed).
    void Focus(unsigned long window);
    // A press and release of the key of a keysym name ("Escape", "Return") on the window
    // with the focus.
    void Key(const std::string& keysym);

private:
    void Collect(unsigned long parent, pid_t pid, std::vector<unsigned long>* found);
    bool Viewable(unsigned long window);
    bool OfProcess(unsigned long window, pid_t pid);

    ::_XDisplay* m_display = nullptr;
    unsigned long m_pid_atom = 0;
    // Xlib's error handler before this connection's, put back when it goes.
    void* m_previous_handler = nullptr;
};

}  // namespace zn::user::testing
