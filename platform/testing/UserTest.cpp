/*
 * Forwards the test-facing API of UserTest.h to the Automation object from GetAutomation. Clicks,
 * key chords, dialog typing and the centre of a window's client area are built on top of these
 * basic injections. They inject in the order a user's devices would produce the input, and all of
 * it lands in the same queue that PumpMessages later drains.
 */
#include "platform/testing/UserTest.h"

#include <iterator>

#include "platform/user/User.h"

namespace zn::user {
namespace {

Automation& Run() { return GetAutomation(); }

}  // namespace

void SetTestClock(DWORD ms) { Run().SetClock(ms); }
void AdvanceTestClock(DWORD ms) { Run().AdvanceClock(ms); }
void UseRealClock() { Run().UseRealClock(); }

void InjectKeyDown(int vk) { Run().Key(vk, true); }
void InjectKeyUp(int vk) { Run().Key(vk, false); }

void InjectKey(int vk) {
    InjectKeyDown(vk);
    InjectKeyUp(vk);
}

// Modifiers go down in the order given and come up in reverse. For example, {VK_CONTROL, VK_SHIFT}
// with 'A' gives Ctrl down, Shift down, A down, A up, Shift up, Ctrl up.
void InjectKeyWith(std::initializer_list<int> modifiers, int vk) {
    for (int m : modifiers) InjectKeyDown(m);
    InjectKey(vk);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) InjectKeyUp(*it);
}

void InjectText(const std::string& utf8) { Run().Text(utf8); }

void InjectMouseMove(POINT screen) { Run().PointerMove(screen); }
void InjectMouseDown(int button_vk, POINT screen) { Run().PointerButton(button_vk, true, screen); }
void InjectMouseUp(int button_vk, POINT screen) { Run().PointerButton(button_vk, false, screen); }
void InjectMouseWheel(int delta, POINT screen) { Run().Wheel(delta, screen); }

// Moves the pointer first, so the press and release land on the window under the point.
void InjectClick(POINT screen) {
    InjectMouseMove(screen);
    InjectMouseDown(VK_LBUTTON, screen);
    InjectMouseUp(VK_LBUTTON, screen);
}

// The second press and release repeat at the same point, with no move in between.
void InjectDoubleClick(POINT screen) {
    InjectClick(screen);
    InjectMouseDown(VK_LBUTTON, screen);
    InjectMouseUp(VK_LBUTTON, screen);
}

// Takes the centre by halving the client rectangle; a 100×40 client area gives (50, 20), which is
// then converted to screen coordinates.
POINT ScreenPoint(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return ScreenPoint(hwnd, POINT{r.right / 2, r.bottom / 2});
}

POINT ScreenPoint(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
}

bool InjectDropFiles(const std::vector<std::string>& paths, POINT screen) { return Run().DropFiles(paths, screen); }

int PumpMessages(HWND dialog) { return Run().RunQueued(dialog); }

void SetDialogScript(DialogScript script) { Run().AddModalAnswer(std::move(script)); }
void ClearDialogScripts() { Run().ClearModalAnswers(); }
size_t PendingDialogScripts() { return Run().PendingModalAnswers(); }

// Does nothing when the dialog has no control with that id; TypeIntoDlgItem behaves the same way.
void ClickDlgItem(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    if (c) InjectClick(ScreenPoint(c));
}

void TypeIntoDlgItem(HWND dialog, int id, const std::string& utf8) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return;
    // The focus moves in turn with the other input, as a Tab to the control would.
    Run().FocusDialogItem(dialog, c);
    InjectText(utf8);
}

HBITMAP CaptureWindow(HWND hwnd) { return Run().Capture(hwnd); }
bool SaveWindowPng(HWND hwnd, const std::filesystem::path& path) { return Run().SavePng(hwnd, path); }
std::uint64_t ScreenWindowId(HWND top) { return Run().DisplayWindowId(top); }
void FlushScreen() { Run().FlushDisplay(); }

}  // namespace zn::user
