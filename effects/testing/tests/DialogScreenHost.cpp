// zn_dialog_screen_host <module> [<preset>]: the configuration dialog of an installed plug-in
// (with its defaults, or preset n loaded) on a real display, for the on-screen tests that drive it as a user does. Every line it prints is
// flushed at once:
//   "window <X id> <left> <top> <right> <bottom>"  once the dialog's first frame is shown
//   "tab <index> <left> <top> <right> <bottom>"    each tab of the main dialog, again whenever
//                                                  the row moved
//   "arrows <left> <top> <right> <bottom>"         the tab row's scroll arrows, when shown
//   "page <index> <left> <top> <right> <bottom>"   the page shown, then each of its controls:
//   "control <id> <kind> <enabled> <checked> <left> <top> <right> <bottom>"
//   "thumb <id> <left> <top> <right> <bottom>"     the thumb of a slider
//   "live <left> <top> <right> <bottom>"           a window that draws by itself (the preview)
//   "focus <id>"                                   the control with the keyboard focus
//   "bubble <left> <top> <right> <bottom>"         a help bubble shown
//   "help <id>"                                    a dialog asked for the help of control id
//   "settled <n>."  all input so far handled and painted, and on the screen; n counts the
//                   released buttons and keys
//   "redrawn <n>."  after F12: the whole dialog painted anew and on the screen
// Rectangles are on the screen. The kinds: slider, check, radio, edit, combo, button, group,
// static, pad, other. Ends with "result <answer>" when the dialog is closed.

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxPageCheck.h"
#include "fxcore/CFxEffect.h"
#include "platform/base/AsciiCase.h"
#include "platform/base/LeakCheck.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"

namespace {

constexpr WORD kTabsId = 3180;
constexpr UINT kWatchPeriodMs = 30;
constexpr WPARAM kRedrawKey = VK_F1 + 11;  // F12

// printf-checked: the coordinates are 32-bit LONGs, not long.
__attribute__((format(printf, 1, 2))) void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

RECT ScreenRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

bool SameClass(const std::string& name, const char* other) { return zn::EqualsNoCase(name, other); }

struct Watch {
    HWND dialog = nullptr;
    bool window_said = false;
    std::vector<RECT> tabs;  // as last said
    HWND page = nullptr;
    int input = 0;        // released buttons and keys, F12 left out
    int said_input = -1;  // the count last reported as settled
    bool redraw = false;
    int redrawn = 0;
};

Watch g_watch;
HHOOK g_hook = nullptr;
std::map<HWND, WNDPROC> g_dialog_procs;  // dialogs listened to for help requests

LRESULT HelpListener(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_HELP && lparam)
        Say("help %d", reinterpret_cast<const HELPINFO*>(lparam)->iCtrlId);
    auto it = g_dialog_procs.find(hwnd);
    if (it == g_dialog_procs.end())
        return DefWindowProc(hwnd, message, wparam, lparam);
    const WNDPROC proc = it->second;
    if (message == WM_NCDESTROY)
        g_dialog_procs.erase(it);
    return CallWindowProc(proc, hwnd, message, wparam, lparam);
}

// Listens for help requests at the dialog and every dialog inside it.
void ListenForHelp(HWND dialog) {
    if (!g_dialog_procs.count(dialog)) {
        g_dialog_procs[dialog] = reinterpret_cast<WNDPROC>(GetWindowLongPtr(dialog, GWLP_WNDPROC));
        SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HelpListener));
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (SameClass(ClassOf(child), WC_DIALOG))
            ListenForHelp(child);
}

// The main tab control's tabs and arrows, when they moved since last said.
void SayTabs(Watch& w) {
    HWND tabs = GetDlgItem(w.dialog, kTabsId);
    const int count = static_cast<int>(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0));
    std::vector<RECT> rects(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RECT& t = rects[static_cast<size_t>(i)];
        SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&t));
        MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&t), 2);
    }
    const bool same = rects.size() == w.tabs.size() &&
                      std::equal(rects.begin(), rects.end(), w.tabs.begin(), [](const RECT& a, const RECT& b) {
                          return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
                      });
    if (same)
        return;
    w.tabs = rects;
    for (int i = 0; i < count; ++i) {
        const RECT& t = rects[static_cast<size_t>(i)];
        Say("tab %d %d %d %d %d", i, t.left, t.top, t.right, t.bottom);
    }
    for (HWND child = GetWindow(tabs, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) {
            const RECT r = ScreenRect(child);
            Say("arrows %d %d %d %d", r.left, r.top, r.right, r.bottom);
        }
    }
}

// The main dialog: the active top-level dialog with the tab control.
HWND FindMainDialog() {
    HWND active = GetActiveWindow();
    return active && GetDlgItem(active, kTabsId) ? active : nullptr;
}

// The visible page over the tab control.
HWND ShownPage(HWND dialog) {
    HWND tabs = GetDlgItem(dialog, kTabsId);
    const RECT area = ScreenRect(tabs);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !SameClass(ClassOf(child), WC_DIALOG))
            continue;
        const RECT r = ScreenRect(child);
        if (r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
            return child;
    }
    return nullptr;
}

void SayControls(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const RECT r = ScreenRect(child);
        const char* kind = zn::effects::testing::FxControlKind(child);
        const int id = GetDlgCtrlID(child);
        const bool checked = SendMessage(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Say("control %d %s %d %d %d %d %d %d", id, kind, IsWindowEnabled(child) ? 1 : 0,
            std::strcmp(kind, "check") == 0 || std::strcmp(kind, "radio") == 0 ? (checked ? 1 : 0) : 0, r.left, r.top,
            r.right, r.bottom);
        if (std::strcmp(kind, "slider") == 0) {
            RECT thumb{};
            SendMessage(child, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
            MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&thumb), 2);
            Say("thumb %d %d %d %d %d", id, thumb.left, thumb.top, thumb.right, thumb.bottom);
        }
        SayControls(child);
    }
}

// Windows that draw by themselves: the preview and its position (the slider beside it).
bool IsLive(HWND hwnd) {
    return zn::ToLowerAscii(ClassOf(hwnd)).find("preview") != std::string::npos;
}

void SayLive(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        if (IsLive(child)) {
            const RECT r = ScreenRect(child);
            Say("live %d %d %d %d", r.left, r.top, r.right, r.bottom);
        }
        SayLive(child);
    }
}

void SayPage(HWND dialog, HWND page) {
    HWND tabs = GetDlgItem(dialog, kTabsId);
    const RECT r = ScreenRect(page);
    Say("page %d %d %d %d %d", static_cast<int>(SendMessage(tabs, TCM_GETCURSEL, 0, 0)), r.left, r.top, r.right,
        r.bottom);
    SayControls(page);
    SayLive(dialog);
}

// Runs when the queue holds nothing but timers: everything posted and painted is done.
void OnTick(HWND, UINT, UINT_PTR, DWORD) {
    Watch& w = g_watch;
    if (!w.dialog || !IsWindow(w.dialog)) {
        w.dialog = FindMainDialog();
        w.window_said = false;
        w.page = nullptr;
        if (!w.dialog)
            return;
    }
    if (!w.window_said) {
        const std::uint64_t id = zn::user::ScreenWindowId(w.dialog);
        if (!id)
            return;
        zn::user::FlushScreen();
        const RECT r = ScreenRect(w.dialog);
        Say("window %llu %d %d %d %d", static_cast<unsigned long long>(id), r.left, r.top, r.right, r.bottom);
        w.tabs.clear();
        SayTabs(w);
        w.window_said = true;
    }
    if (w.redraw) {
        w.redraw = false;
        RedrawWindow(w.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        zn::user::FlushScreen();
        Say("redrawn %d.", ++w.redrawn);
        return;
    }
    HWND page = ShownPage(w.dialog);
    if (page != w.page || w.input != w.said_input) {
        zn::user::FlushScreen();
        ListenForHelp(w.dialog);
        SayTabs(w);
        if (page)
            SayPage(w.dialog, page);
        if (HWND focus = GetFocus())
            Say("focus %d", GetDlgCtrlID(focus));
        if (HWND bubble = FindWindow("FxHelp Window", nullptr); bubble && IsWindowVisible(bubble)) {
            const RECT b = ScreenRect(bubble);
            Say("bubble %d %d %d %d", b.left, b.top, b.right, b.bottom);
        }
        w.page = page;
        w.said_input = w.input;
        Say("settled %d.", w.input);
    }
}

LRESULT OnMessage(int code, WPARAM wparam, LPARAM lparam) {
    const auto* msg = reinterpret_cast<const MSG*>(lparam);
    if (code >= 0 && msg && wparam == PM_REMOVE) {
        const bool f12 = msg->wParam == kRedrawKey;
        if ((msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) && f12)
            g_watch.redraw = true;
        else if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP || msg->message == WM_LBUTTONUP)
            ++g_watch.input;
    }
    return CallNextHookEx(g_hook, code, wparam, lparam);
}

int Run(const std::string& module, int preset) {
    zn::effects::testing::FxEffectHost host(module);
    host.Furnish();
    if (!host.Load()) {
        std::fprintf(stderr, "zn_dialog_screen_host: %s does not load\n", module.c_str());
        return 1;
    }
    std::vector<std::uint8_t> block = preset < 0 ? host.Defaults() : host.Preset(preset);
    if (block.empty()) {
        std::fprintf(stderr, "zn_dialog_screen_host: %s has no preset %d\n", module.c_str(), preset);
        return 1;
    }
    g_hook = SetWindowsHookEx(WH_GETMESSAGE, OnMessage, nullptr, GetCurrentThreadId());
    const UINT_PTR timer = SetTimer(nullptr, 0, kWatchPeriodMs, OnTick);
    FxDialogRequest request{};
    request.preview_rate = 30;
    request.preview_duration = 1.0f;
    const std::uint32_t answer = host.Effect()->Configure(&request, reinterpret_cast<FxSettingsBlock*>(block.data()));
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(g_hook);
    Say("result %u", answer);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zn_dialog_screen_host <module> [<preset>]\n");
        return 2;
    }
    const int status = Run(argv[1], argc == 3 ? std::atoi(argv[2]) : -1);
    zn::base::CheckLeaksNow();
    return status;
}
