/*
 * Checks how a CFxWindow object is bound to a window and released, using eight cases that each run
 * in a lambda and record events in one shared list. Probe logs the first message it sees, whether
 * its handle is already set at WM_NCCREATE or WM_INITDIALOG, each private ping, whether the
 * window's user-data slot still holds it at WM_NCDESTROY, and its own destruction. OldProc plays
 * the part of a window's earlier procedure, so forwarding and restoring around Attach and Detach
 * can be seen. The list is cleared before each case and compared after it, so destructors that run
 * as a lambda ends are part of the check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/CFxWindow.h"
#include "platform/res/Resources.h"
#include "ui/tests/UiTestIds.h"

namespace {

// Private message in the WM_USER range; only Probe and OldProc record it, so each ping shows which
// procedure received it.
constexpr UINT kPing = WM_USER + 7;

// A function-local static, so the list exists on first use; it outlives every case and the loop at
// the end clears it.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records what the object sees: its first message, bindings, pings and its end.
class Probe : public CFxWindow {
public:
    ~Probe() override { Events().push_back("deleted"); }

    // Each entry is logged before the base class is called, so the log shows what reached the
    // object, not what the base class then did.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
        if (m_first) {
            m_first = false;
            Events().push_back("first " + Name(message));
        }
        // GetHandle() equal to hwnd here means the binding was complete before the object's
        // procedure ran for this message.
        if (message == WM_NCCREATE || message == WM_INITDIALOG)
            Events().push_back(Name(message) + (GetHandle() == hwnd ? " bound" : " unbound"));
        if (message == kPing)
            Events().push_back("object ping");
        // Reads the slot directly, so "slot clear" shows the binding was dropped before the object
        // saw WM_NCDESTROY.
        if (message == WM_NCDESTROY)
            Events().push_back(GetWindowLongPtr(hwnd, GWLP_USERDATA) ? "NCDESTROY slot set" : "NCDESTROY slot clear");
        // As a dialog procedure it bypasses the base class and returns 1 only for WM_INITDIALOG
        // and 0 for everything else, so the dialog manager does the default work.
        if (m_dialog)
            return message == WM_INITDIALOG ? 1 : 0;
        return CFxWindow::WindowProc(hwnd, message, wparam, lparam);
    }

    static std::string Name(UINT message) {
        switch (message) {
        case WM_NCCREATE: return "NCCREATE";
        case WM_INITDIALOG: return "INITDIALOG";
        case WM_NCDESTROY: return "NCDESTROY";
        default: return "other";
        }
    }

    // Set before creating a dialog so that WindowProc answers as a dialog procedure.
    bool m_dialog = false;

private:
    // Cleared by the first message of any kind, so each object logs one "first ..." entry.
    bool m_first = true;
};

// The subclassing cases expect pings to reach this both through the object and, after Detach,
// directly.
LRESULT OldProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kPing)
        Events().push_back("old ping");
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// Looks the class up first, so repeated calls share a single registration of each name.
const char* RegisterOnce(const char* name, WNDPROC proc) {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, name, &wc)) {
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
    return name;
}

// The object goes in as the creation parameter, which is where FxWindowProc finds it at
// WM_NCCREATE; null creates a window with no object.
HWND NewObjectWindow(CFxWindow* object) {
    return CreateWindowEx(0, RegisterOnce("FxTestObjectWindow", FxWindowProc), "对象", WS_OVERLAPPEDWINDOW, 0, 0, 120,
                          80, nullptr, nullptr, nullptr, object);
}

HWND NewPlainWindow() {
    return CreateWindowEx(0, RegisterOnce("FxTestPlainWindow", OldProc), "旧", WS_OVERLAPPEDWINDOW, 0, 0, 120, 80,
                          nullptr, nullptr, nullptr, nullptr);
}

void Ping(HWND hwnd) { SendMessage(hwnd, kPing, 0, 0); }

// One case: its label for SCOPED_TRACE, its body, and the exact event list it must leave behind.
struct BindingCase {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> expected;
};

TEST(CFxWindowTest, BindsSubclassesAndLetsGo) {
    const std::vector<BindingCase> cases = {
        {"a created window binds at WM_NCCREATE, before any other message reaches the object",
         [] {
             Probe probe;
             HWND hwnd = NewObjectWindow(&probe);
             ASSERT_TRUE(hwnd);
             // The user-data slot holds the object pointer while the window is bound.
             EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&probe));
             Ping(hwnd);
             DestroyWindow(hwnd);
         },
         {"first NCCREATE", "NCCREATE bound", "object ping", "NCDESTROY slot clear", "deleted"}},
        {"a window created without an object runs on DefWindowProc",
         [] {
             HWND hwnd = NewObjectWindow(nullptr);
             ASSERT_TRUE(hwnd);
             EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 0);
             Ping(hwnd);
             EXPECT_TRUE(DestroyWindow(hwnd));
         },
         {}},
        {"a dialog binds at WM_INITDIALOG; what comes earlier goes to DefWindowProc",
         [] {
             Probe probe;
             probe.m_dialog = true;
             // The object pointer travels as the dialog's init parameter, so binding can first
             // happen at WM_INITDIALOG.
             HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_TEST_OLDER), nullptr, FxWindowProc,
                                             reinterpret_cast<LPARAM>(&probe));
             ASSERT_TRUE(dialog);
             Ping(dialog);
             DestroyWindow(dialog);
         },
         {"first INITDIALOG", "INITDIALOG bound", "object ping", "NCDESTROY slot clear", "deleted"}},
        {"an object that goes with its window is deleted after its WM_NCDESTROY",
         [] {
             // Heap-allocated because SetDeleteWithWindow hands its lifetime to the window;
             // "deleted" comes before "window gone", so the delete happens inside DestroyWindow.
             auto* probe = new Probe;
             probe->SetDeleteWithWindow();
             HWND hwnd = NewObjectWindow(probe);
             ASSERT_TRUE(hwnd);
             DestroyWindow(hwnd);
             Events().push_back("window gone");
         },
         {"first NCCREATE", "NCCREATE bound", "NCDESTROY slot clear", "deleted", "window gone"}},
        {"Attach to null or twice is refused",
         [] {
             HWND hwnd = NewPlainWindow();
             Probe probe;
             EXPECT_EQ(probe.Attach(nullptr), 0);
             EXPECT_EQ(probe.Attach(hwnd), 1);
             EXPECT_EQ(probe.Attach(hwnd), 0);
             Probe other;
             // Attach returns 1 on success and 0 on refusal; a second object cannot take a window
             // that already has one.
             EXPECT_EQ(other.Attach(hwnd), 0) << "a window already bound to an object";
             // WM_DESTROY gives "first other" and then the NCDESTROY entry; both Probes log
             // "deleted" as the lambda ends, other first.
             DestroyWindow(hwnd);
         },
         {"first other", "NCDESTROY slot clear", "deleted", "deleted"}},
        {"a subclassed window sends on to its previous procedure; Detach puts it back",
         [] {
             HWND hwnd = NewPlainWindow();
             Probe probe;
             ASSERT_EQ(probe.Attach(hwnd), 1);
             EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&FxWindowProc));
             // Expected: "first other" and "object ping" from Probe, then "old ping" once the base
             // class passes the ping on to OldProc.
             Ping(hwnd);
             probe.Detach();
             EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&OldProc));
             EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 0);
             // Detach restores the slot and the procedure but leaves the object's handle set.
             EXPECT_EQ(probe.GetHandle(), hwnd);
             Ping(hwnd);
             EXPECT_EQ(probe.Attach(hwnd), 1) << "a detached object may subclass again";
             probe.Detach();
             DestroyWindow(hwnd);
         },
         {"first other", "object ping", "old ping", "old ping", "deleted"}},
        {"the destructor puts the previous procedure back",
         [] {
             HWND hwnd = NewPlainWindow();
             {
                 Probe probe;
                 ASSERT_EQ(probe.Attach(hwnd), 1);
             }
             // Only "old ping" follows "deleted", which shows that the destructor put OldProc
             // back.
             Ping(hwnd);
             EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&OldProc));
             DestroyWindow(hwnd);
         },
         {"deleted", "old ping"}},
        {"an object outliving its subclassed window lets go without touching it",
         [] {
             HWND hwnd = NewPlainWindow();
             Probe probe;
             ASSERT_EQ(probe.Attach(hwnd), 1);
             DestroyWindow(hwnd);
             // The window is already gone; Detach adds no event, and the object's destructor still
             // runs at the end of the scope.
             probe.Detach();
         },
         {"first other", "NCDESTROY slot clear", "deleted"}},
    };
    // Events are cleared before each run and compared after it, so nothing carries over from one
    // case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events().clear();
        c.run();
        EXPECT_EQ(Events(), c.expected);
    }
}

}  // namespace
