// zn_help_fixture <Orvanta.so> bubble|message [text]: the help server of the common library,
// opened by absolute path, in a program of its own for the tests that need a real X server
// or an audio device. The help files are those of the registry's DestDir. Every line it
// prints is flushed at once.
//
// bubble <text>: a window with a focused edit near the right edge of the screen; once it is
//   on screen, a bubble of topic 1 below an anchor near the edit's right end. Prints "anchor <x> <y>",
//   "bubble <X id> <left> <top> <right> <bottom>" once the bubble is on screen (its picture
//   in <folder of the help files>/bubble.png), then "text <text>" as the edit changes and
//   "bubbles <n>" as bubbles close; exits 0 once the edit holds <text> and no bubble is open.
// message: command 5 for topic 2, answered by a script that presses OK; prints
//   "message <result>", then lets the sound play for up to five seconds.

#include <dlfcn.h>

#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "fxcore/FxHelpClient.h"
#include "fxcore/FxSettings.h"
#include "platform/registry/Registry.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"
#include "platform/base/LeakCheck.h"

namespace {

constexpr UINT_PTR kStepTimer = 1;
constexpr int kEditId = 100;
constexpr auto kGiveUp = std::chrono::seconds(15);

// printf-checked: the coordinates are 32-bit LONGs, not long.
__attribute__((format(printf, 1, 2))) void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Run {
    FxHelpFunc help = nullptr;
    std::intptr_t server = 0;
    std::string expected;
    std::filesystem::path folder;
    HWND owner = nullptr;
    HWND edit = nullptr;
    HWND bubble = nullptr;
    bool bubble_said = false;
    std::string text;
    int bubbles = -1;
    int result = 1;
};
Run g_run;

// One step every 50 ms: show the bubble once the window is on screen, then report.
void Step() {
    Run& r = g_run;
    if (!r.bubble) {
        if (!zn::user::ScreenWindowId(r.owner))
            return;
        RECT edit{};
        GetWindowRect(r.edit, &edit);
        const POINT anchor{edit.right - 20, (edit.top + edit.bottom) / 2};
        FxHelpBubbleRecord record{r.owner, anchor.x, anchor.y, 1};
        if (r.help(2, r.server, reinterpret_cast<std::intptr_t>(&record)) != 1) {
            Say("no bubble");
            PostQuitMessage(1);
            return;
        }
        r.bubble = FindWindow("FxHelp Window", nullptr);
        Say("anchor %d %d", anchor.x, anchor.y);
    }
    if (!r.bubble_said) {
        const std::uint64_t id = zn::user::ScreenWindowId(r.bubble);
        if (!id)
            return;
        RECT rect{};
        GetWindowRect(r.bubble, &rect);
        zn::user::SaveWindowPng(r.bubble, r.folder / "bubble.png");
        // What was drawn after the first frame is on the screen before the test looks.
        zn::user::FlushScreen();
        Say("bubble %llu %d %d %d %d", static_cast<unsigned long long>(id), rect.left, rect.top, rect.right,
            rect.bottom);
        r.bubble_said = true;
    }
    char text[256] = {};
    GetWindowText(r.edit, text, sizeof(text));
    if (r.text != text) {
        r.text = text;
        Say("text %s", text);
    }
    const int bubbles = FindWindow("FxHelp Window", nullptr) ? 1 : 0;
    if (bubbles != r.bubbles) {
        r.bubbles = bubbles;
        Say("bubbles %d", bubbles);
    }
    if (bubbles == 0 && r.text == r.expected) {
        r.result = 0;
        PostQuitMessage(0);
    }
}

int Bubble() {
    Run& r = g_run;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(RGB(0x30, 0x50, 0x90));
    wc.lpszClassName = "HelpFixtureOwner";
    RegisterClass(&wc);
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    r.owner = CreateWindowEx(0, "HelpFixtureOwner", "帮助气泡", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                             screen_w - 340, 300, 320, 160, nullptr, nullptr, nullptr, nullptr);
    r.edit = CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 20, 290, 24,
                            r.owner, reinterpret_cast<HMENU>(kEditId), nullptr, nullptr);
    SetFocus(r.edit);
    SetTimer(nullptr, kStepTimer, 50, nullptr);
    const auto start = std::chrono::steady_clock::now();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && !msg.hwnd) {
            Step();
            if (std::chrono::steady_clock::now() - start > kGiveUp) {
                Say("timeout");
                break;
            }
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    DestroyWindow(r.owner);
    return r.result;
}

int Message() {
    zn::user::SetDialogScript([](HWND dialog) { zn::user::ClickDlgItem(dialog, IDOK); });
    FxHelpMessageRecord record{nullptr, 2};
    Say("message %d", static_cast<int>(g_run.help(5, g_run.server, reinterpret_cast<std::intptr_t>(&record))));
    // The sound plays on after the dialog: the test ends this program once it has heard it.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return 0;
}

}  // namespace

static int Main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc < 3) {
        std::fprintf(stderr, "usage: zn_help_fixture <Orvanta.so> bubble|message [text]\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    g_run.help = library ? reinterpret_cast<FxHelpFunc>(dlsym(library, "FxHelp")) : nullptr;
    if (!g_run.help) {
        std::fprintf(stderr, "zn_help_fixture: no FxHelp in %s\n", argv[1]);
        return 2;
    }
    g_run.folder = zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", "");
    FxHelpOpenRecord open{3, nullptr, nullptr, 0};
    g_run.server = g_run.help(0, 0, reinterpret_cast<std::intptr_t>(&open));
    if (!g_run.server) {
        std::fprintf(stderr, "zn_help_fixture: no help server\n");
        return 2;
    }
    const std::string mode = argv[2];
    int rc = 2;
    if (mode == "bubble" && argc > 3) {
        g_run.expected = argv[3];
        rc = Bubble();
    } else if (mode == "message") {
        rc = Message();
    }
    g_run.help(1, g_run.server, 0);
    return rc;
}

int main(int argc, char** argv) {
    const int status = Main(argc, argv);
    zn::base::CheckLeaksNow();
    return status;
}
