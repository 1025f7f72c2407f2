// zn_screen_fixture <folder> [controls|idle|move|probe|slide|sound]: the program the on-screen tests drive
// through a real X server. Every line it prints is flushed at once.
//
// Without a mode it shows a plain window at (40, 40) with a resource class cursor and the
// test dialog, writes <folder>/headless.png, prints "window <X id>" once the first frames of
// both are on screen (and "plain window <X id>"), then what the dialog gets ("command <id> <code>", "hscroll <code>
// <pos>", "help <id>", "drop <x> <y> <count> <paths>"), focus and list scrolling as they
// change, and exits 0 when OK or Cancel ends the dialog.
// move:  a dialog with a minimise box at (200, 150); prints "minimize box <x> <y>" (a point of
//       it), "window <X id>", "placed <left> <top> <right> <bottom>" each time it comes to
//       rest somewhere new, and "iconic" when it is minimised, then ends.
// controls: the dialog of tree, list view, multi-line edit and the three widgets; prints
//       "dial|tree|listview 0 <left> <top> <right> <bottom>", writes headless.png and prints
//       "window <X id>" as above, then "dial <code> <pos>" for each notification of the dial,
//       "tree top <row>" and "listview origin <y>" as they scroll.
// idle:  a 50 ms timer and a post from another thread while waiting in GetMessage.
// probe: which back end the window system chose.
// slide: a 300 x 200 popup at (100, 100) slid open downwards over a second; prints "slid"
//       once AnimateWindow returns.
// sound: PlaySound of a wave resource.

#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include "platform/testing/UserTest.h"
#include "platform/user/tests/ScreenIds.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Thread.h"
#include "platform/res/Resources.h"
#include "platform/user/User.h"
#include "platform/base/LeakCheck.h"

namespace {

constexpr UINT_PTR kWatchTimer = 7;

std::filesystem::path g_folder;
HWND g_dialog = nullptr;
HWND g_second = nullptr;
bool g_window_said = false;
HWND g_last_active = nullptr;
int g_last_focus = 0;
int g_last_top = -1;

// printf-checked: the coordinates are 32-bit LONGs, not long.
__attribute__((format(printf, 1, 2))) void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SayRect(const char* what, int id, HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    Say("%s %d %d %d %d %d", what, id, r.left, r.top, r.right, r.bottom);
}

// Focus and list scrolling are reported as they change, whatever moved them.
LRESULT WatchMessages(int code, WPARAM wparam, LPARAM lparam) {
    if (g_dialog && IsWindow(g_dialog)) {
        int focus = GetDlgCtrlID(GetFocus());
        if (focus != g_last_focus) {
            g_last_focus = focus;
            Say("focus %d", focus);
        }
        int top = static_cast<int>(SendDlgItemMessage(g_dialog, IDC_LIST, LB_GETTOPINDEX, 0, 0));
        if (top != g_last_top) {
            g_last_top = top;
            Say("top %d", top);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Once the dialog's first frame is on screen: its picture as the window system drew it, and
// its X window.
bool SayShown(HWND dialog) {
    std::uint64_t id = zn::user::ScreenWindowId(dialog);
    if (!id) return false;
    zn::user::SaveWindowPng(dialog, g_folder / "headless.png");
    // Whatever was drawn after the first frame reaches the screen before anyone looks.
    zn::user::FlushScreen();
    Say("window %llu", static_cast<unsigned long long>(id));
    return true;
}

void Watch(HWND dialog) {
    if (!g_window_said) {
        // Both windows on screen, whichever the display showed first.
        if (!zn::user::ScreenWindowId(g_second) || !SayShown(dialog)) return;
        g_window_said = true;
        Say("plain window %llu", static_cast<unsigned long long>(zn::user::ScreenWindowId(g_second)));
    }
    HWND active = GetActiveWindow();
    if (active && active != g_last_active) {
        if (std::uint64_t id = zn::user::ScreenWindowId(active)) {
            g_last_active = active;
            Say("active %llu", static_cast<unsigned long long>(id));
        }
    }
}

INT_PTR InnerProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wparam);
    if (id == IDC_INNER_MESSAGE) {
        int answer = MessageBox(dialog, "内层消息", "内层", MB_OK);
        Say("inner msgbox %d", answer);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
}

void Command(HWND dialog, int id, int code) {
    Say("command %d %d", id, code);
    switch (id) {
    case IDC_CHECK: Say("checked %d", IsDlgButtonChecked(dialog, IDC_CHECK)); break;
    case IDC_APPLY: {
        char text[256] = {};
        GetDlgItemText(dialog, IDC_EDIT, text, sizeof text);
        Say("edit %s", text);
        break;
    }
    case IDC_MESSAGE: {
        int answer = MessageBox(dialog, "继续吗?", "消息", MB_OKCANCEL);
        Say("msgbox %d focus %d checked %d", answer, GetDlgCtrlID(GetFocus()), IsDlgButtonChecked(dialog, IDC_CHECK));
        break;
    }
    case IDC_NESTED: {
        INT_PTR answer = DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_INNER), dialog, InnerProc, 0);
        Say("inner %d", static_cast<int>(answer));
        break;
    }
    case IDOK:
    case IDCANCEL: EndDialog(dialog, id); break;
    default: break;
    }
}

void Dropped(HDROP drop) {
    UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    std::string paths;
    for (UINT i = 0; i < count; ++i) {
        char path[1024] = {};
        DragQueryFile(drop, i, path, sizeof path);
        if (i) paths += '|';
        paths += path;
    }
    POINT pt{};
    DragQueryPoint(drop, &pt);
    DragFinish(drop);
    Say("drop %d %d %u %s", pt.x, pt.y, count, paths.c_str());
}

INT_PTR DialogProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_INITDIALOG: {
        g_dialog = dialog;
        const char* modes[] = {"淡入", "推移", "翻页"};
        for (const char* m : modes) SendDlgItemMessage(dialog, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m));
        SendDlgItemMessage(dialog, IDC_COMBO, CB_SETCURSEL, 0, 0);
        for (int i = 1; i <= 30; ++i) {
            std::string item = "项目 " + std::to_string(i);
            SendDlgItemMessage(dialog, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        SendDlgItemMessage(dialog, IDC_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
        SendDlgItemMessage(dialog, IDC_SLIDER, TBM_SETPOS, TRUE, 20);
        SendDlgItemMessage(dialog, IDC_PROGRESS, PBM_SETPOS, 40, 0);
        DragAcceptFiles(dialog, TRUE);
        SayRect("dialog", 0, dialog);
        for (int id : {IDC_EDIT, IDC_CHECK, IDC_COMBO, IDC_LIST, IDC_SLIDER, IDC_APPLY, IDC_MESSAGE, IDC_NESTED, IDOK}) {
            SayRect("control", id, GetDlgItem(dialog, id));
        }
        RECT thumb{};
        HWND slider = GetDlgItem(dialog, IDC_SLIDER);
        SendMessage(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        MapWindowPoints(slider, nullptr, reinterpret_cast<POINT*>(&thumb), 2);
        Say("thumb 0 %d %d %d %d", thumb.left, thumb.top, thumb.right, thumb.bottom);
        SetTimer(dialog, kWatchTimer, 50, nullptr);
        return TRUE;
    }
    case WM_TIMER:
        if (wparam == kWatchTimer) Watch(dialog);
        return TRUE;
    case WM_COMMAND: Command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lparam) == GetDlgItem(dialog, IDC_SLIDER)) {
            Say("hscroll %d %d", LOWORD(wparam),
                static_cast<int>(SendDlgItemMessage(dialog, IDC_SLIDER, TBM_GETPOS, 0, 0)));
        }
        return TRUE;
    case WM_HELP: Say("help %d", reinterpret_cast<HELPINFO*>(lparam)->iCtrlId); return TRUE;
    case WM_DROPFILES: Dropped(reinterpret_cast<HDROP>(wparam)); return TRUE;
    default: return FALSE;
    }
}

int ShowDialog() {
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    Say("screen %d %d work %d %d %d %d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), work.left,
        work.top, work.right, work.bottom);

    HCURSOR pointer = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDC_POINTER));
    ICONINFO info{};
    BITMAP bm{};
    if (pointer && GetIconInfo(pointer, &info)) {
        GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        Say("cursor %d %d %lu %lu", bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2,
            static_cast<unsigned long>(info.xHotspot), static_cast<unsigned long>(info.yHotspot));
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = pointer;
    wc.hbrBackground = CreateSolidBrush(RGB(0x20, 0x80, 0x40));
    wc.lpszClassName = "ScreenSecond";
    RegisterClass(&wc);
    HWND second = g_second = CreateWindowEx(0, "ScreenSecond", "第二窗口", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40, 200, 120,
                                 nullptr, nullptr, nullptr, nullptr);
    SayRect("second", 0, second);

    HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
    INT_PTR result = DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_SCREEN), nullptr, DialogProc, 0);
    UnhookWindowsHookEx(hook);
    DestroyWindow(second);
    Say("result %d", static_cast<int>(result));
    return result == IDOK || result == IDCANCEL ? 0 : 1;
}

void AddTreeItemScreenFixture(HWND tree, HTREEITEM parent, const char* text, HTREEITEM* out = nullptr) {
    TVINSERTSTRUCT ins{parent, TVI_LAST, {TVIF_TEXT, nullptr, 0, 0, const_cast<char*>(text), 0, 0, 0, 0, 0}};
    auto item = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    if (out) *out = item;
}

void FillControls(HWND dialog) {
    HWND tree = GetDlgItem(dialog, IDC_TREE);
    HTREEITEM factory = nullptr, mine = nullptr;
    AddTreeItemScreenFixture(tree, TVI_ROOT, "出厂预置", &factory);
    AddTreeItemScreenFixture(tree, TVI_ROOT, "我的分类", &mine);
    AddTreeItemScreenFixture(tree, factory, "翻页");
    AddTreeItemScreenFixture(tree, factory, "立方体");
    AddTreeItemScreenFixture(tree, mine, "婚礼");
    // More rows and items than the panes show: the wheel has somewhere to go.
    for (int i = 1; i <= 12; ++i) AddTreeItemScreenFixture(tree, TVI_ROOT, ("分类 " + std::to_string(i)).c_str());
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(factory));
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(mine));
    int index = 0;
    std::vector<std::string> names = {"新设置", "淡入淡出", "百叶窗"};
    for (int i = 1; i <= 15; ++i) names.push_back("预置 " + std::to_string(i));
    for (const std::string& name : names) {
        LVITEM item{LVIF_TEXT, index++, 0, 0, 0, const_cast<char*>(name.c_str()), 0, 0, 0, 0};
        SendDlgItemMessage(dialog, IDC_LISTVIEW, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    SetDlgItemText(dialog, IDC_LINES, "第一行\r\n第二行是一行很长的文字，它会自动换行。\r\n第三行");
    SendDlgItemMessage(dialog, IDC_DIAL, KELA_SETPERTURN, 0, 8);
    SendDlgItemMessage(dialog, IDC_DIAL, KELA_SETMARK, 0, 2);
    const float tilt[3] = {1.2566371f, 0, 0.19634955f};
    SendDlgItemMessage(dialog, IDC_CARD, KELA3_SETANGLES, 0, reinterpret_cast<LPARAM>(tilt));
    SendDlgItemMessage(dialog, IDC_RANGE, KELR_SETSTART, 0, 20);
    SendDlgItemMessage(dialog, IDC_RANGE, KELR_SETLENGTH, 0, 60);
}

// The tree's first shown row (counted from its first row) and the list view's scroll
// position, said as they change.
int g_tree_top = 0;
int g_list_origin = 0;

void WatchScrolling(HWND dialog) {
    HWND tree = GetDlgItem(dialog, IDC_TREE);
    auto next = [&](UINT how, HTREEITEM from) {
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
    };
    const HTREEITEM first = next(TVGN_FIRSTVISIBLE, nullptr);
    int row = 0;
    for (HTREEITEM h = next(TVGN_ROOT, nullptr); h && h != first; h = next(TVGN_NEXTVISIBLE, h)) ++row;
    if (row != g_tree_top) Say("tree top %d", g_tree_top = row);
    POINT origin{};
    SendDlgItemMessage(dialog, IDC_LISTVIEW, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
    if (origin.y != g_list_origin) Say("listview origin %d", g_list_origin = origin.y);
}

INT_PTR ControlsProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        FillControls(dialog);
        SayRect("dial", 0, GetDlgItem(dialog, IDC_DIAL));
        SayRect("tree", 0, GetDlgItem(dialog, IDC_TREE));
        SayRect("listview", 0, GetDlgItem(dialog, IDC_LISTVIEW));
        SetTimer(dialog, kWatchTimer, 50, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wparam != kWatchTimer) return TRUE;
        if (!g_window_said) g_window_said = SayShown(dialog);
        if (g_window_said) WatchScrolling(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDC_DIAL) {
            Say("dial %d %d", HIWORD(wparam), static_cast<int>(SendDlgItemMessage(dialog, IDC_DIAL, KELA_GETPOS, 0, 0)));
        } else if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wparam));
        }
        return TRUE;
    default: return FALSE;
    }
}

// The move dialog: where it is whenever it settles after a move, and that it was minimised.
RECT g_placed{};

INT_PTR MoveProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowPos(dialog, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetTimer(dialog, kWatchTimer, 30, nullptr);
        return TRUE;
    case WM_TIMER: {
        if (wparam != kWatchTimer) return TRUE;
        if (!g_window_said) {
            std::uint64_t id = zn::user::ScreenWindowId(dialog);
            if (!id) return TRUE;
            g_window_said = true;
            // The minimise box: where the caption answers HTMINBUTTON.
            RECT r{};
            GetWindowRect(dialog, &r);
            for (LONG x = r.right - 1; x > r.left; --x) {
                const LONG y = r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 1;
                if (SendMessage(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMINBUTTON) {
                    Say("minimize box %d %d", x - 3, y);
                    break;
                }
            }
            Say("window %llu", static_cast<unsigned long long>(id));
        }
        if (IsIconic(dialog)) {
            Say("iconic");
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        RECT r{};
        GetWindowRect(dialog, &r);
        if (std::memcmp(&r, &g_placed, sizeof r) != 0) {
            g_placed = r;
            zn::user::FlushScreen();
            SayRect("placed", 0, dialog);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return TRUE;
    default: return FALSE;
    }
}

int ShowMove() {
    INT_PTR result = DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_MOVE), nullptr, MoveProc, 0);
    return result == IDCANCEL ? 0 : 1;
}

int ShowControls() {
    INT_PTR result = DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_CONTROLS), nullptr, ControlsProc, 0);
    return result == IDOK || result == IDCANCEL ? 0 : 1;
}

// A shown window, a 50 ms timer and one message posted from another thread after 300 ms,
// all taken by one thread waiting in GetMessage; it waits until the post came and three
// more ticks after it (20 s at most), and prints the ticks before and after the post and
// whether the post came. How soon and at what processor cost is measured in bench/.
int Idle() {
    HWND window = CreateWindowEx(0, "Static", "空闲", WS_POPUP | WS_BORDER | WS_VISIBLE, 300, 300, 120, 80, nullptr,
                                 nullptr, nullptr, nullptr);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    DWORD main_thread = GetCurrentThreadId();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PostThreadMessage(main_thread, WM_APP, 0, 0);
    });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    SetTimer(nullptr, 0, 50, nullptr);
    int before = 0, after = 0;
    bool posted = false;
    while (after < 3 && std::chrono::steady_clock::now() < give_up && GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER) ++(posted ? after : before);
        if (msg.message == WM_APP) posted = true;
        DispatchMessage(&msg);
    }
    poster.join();
    DestroyWindow(window);
    Say("ticks %d posted %d after %d", before, posted ? 1 : 0, after);
    return 0;
}

int Slide() {
    HWND window = CreateWindowEx(WS_EX_TOOLWINDOW, "Static", "滑出", WS_POPUP | WS_BORDER, 100, 100, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    AnimateWindow(window, 1000, AW_SLIDE | AW_VER_POSITIVE);
    Say("slid");
    // The display thread places the last step on its own time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    DestroyWindow(window);
    return 0;
}

int Sound() {
    BOOL played = PlaySound(MAKEINTRESOURCE(IDW_TONE), nullptr, SND_RESOURCE | SND_SYNC | SND_NODEFAULT);
    Say("played %d", played);
    return 0;
}

}  // namespace

static int Main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc < 2) {
        std::fprintf(stderr, "usage: zn_screen_fixture <folder> [controls|idle|move|probe|slide|sound]\n");
        return 2;
    }
    g_folder = argv[1];
    std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "probe") {
        Say("backend %s", zn::user::HasDisplay() ? "screen" : "headless");
        return 0;
    }
    if (mode == "controls") return ShowControls();
    if (mode == "move") return ShowMove();
    if (mode == "idle") return Idle();
    if (mode == "slide") return Slide();
    if (mode == "sound") return Sound();
    return ShowDialog();
}

int main(int argc, char** argv) {
    const int status = Main(argc, argv);
    zn::base::CheckLeaksNow();
    return status;
}
