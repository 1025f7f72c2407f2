#pragma once

// The window system driven by tests and other scripted runs (platform/user/Automation.h
// in the shapes tests use): the clock that drives timers, injected keyboard and mouse
// input, scripts that answer modal dialogs, and pictures of windows. Input goes through
// the message queue exactly as device input does.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/Automation.h"
#include "platform/user/UserTypes.h"

namespace zn::user {

// The clock of the window system (timers, message times, double clicks). It follows the
// monotonic clock until a test sets it; from then on it moves only when told.
void SetTestClock(DWORD ms);
void AdvanceTestClock(DWORD ms);
void UseRealClock();

// Keyboard input goes to the focus window (else the active window). WM_CHAR messages
// carry one Unicode code point in wParam; TranslateMessage makes them from key presses.
void InjectKeyDown(int vk);
void InjectKeyUp(int vk);
void InjectKey(int vk);  // down and up
// Presses `vk` while the given modifier keys (VK_SHIFT, VK_CONTROL, VK_MENU) are held.
void InjectKeyWith(std::initializer_list<int> modifiers, int vk);
// One WM_CHAR per character, as an input method would deliver them.
void InjectText(const std::string& utf8);

// Mouse input at a screen position; it goes to the capture window, else the window under
// the point.
void InjectMouseMove(POINT screen);
void InjectMouseDown(int button_vk, POINT screen);
void InjectMouseUp(int button_vk, POINT screen);
void InjectClick(POINT screen);
// Turns of the wheel (120 per notch, positive away from the user); they go to the focus
// window, as keys do.
void InjectMouseWheel(int delta, POINT screen);
void InjectDoubleClick(POINT screen);
// The screen position of a point given in the client coordinates of `hwnd`; with no
// point, the centre of its client area.
POINT ScreenPoint(HWND hwnd);
POINT ScreenPoint(HWND hwnd, POINT client);

// Files dropped on the window under `screen` (the nearest one that accepts files).
bool InjectDropFiles(const std::vector<std::string>& paths, POINT screen);

// Runs the calling thread's queued messages until none is left, each through
// IsDialogMessage of `dialog` when given (else of its own top-level dialog), then
// TranslateMessage and DispatchMessage. Returns how many messages it ran.
int PumpMessages(HWND dialog = nullptr);

// Scripts for modal dialogs (DialogBox..., MessageBox, GetOpenFileName, ChooseColor):
// each modal loop that starts takes the oldest waiting script and runs it once with the
// dialog window when its queue first runs empty. A script answers by injecting input or
// by sending messages; the modal loop then goes on as usual.
using DialogScript = std::function<void(HWND dialog)>;
void SetDialogScript(DialogScript script);
void ClearDialogScripts();
size_t PendingDialogScripts();
// Script helpers, queued in turn with other input: press a dialog's button with the mouse;
// move the focus to a control (its text selected) and type.
void ClickDlgItem(HWND dialog, int id);
void TypeIntoDlgItem(HWND dialog, int id, const std::string& utf8);

// Paints the window and all its descendants (frame included) into a new top-down 32-bit
// DIB section of the window's size; the caller deletes it. Null on failure.
HBITMAP CaptureWindow(HWND hwnd);
// CaptureWindow, saved as PNG.
bool SaveWindowPng(HWND hwnd, const std::filesystem::path& path);

// The display's own id of a shown top-level window (an X window) once its first frame is on
// the screen; 0 before that and without a display.
std::uint64_t ScreenWindowId(HWND top);
// Returns once the display shows every change made so far (bounded wait; at once without a
// display).
void FlushScreen();

}  // namespace zn::user
