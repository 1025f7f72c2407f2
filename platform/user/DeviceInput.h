#pragma once

// Device input into the queues: the on-screen back end's keyboard, pointer and dropped
// files, and the same for runs that drive the window system through Automation.h. Each
// call records the key and button state and posts the input to the thread that will take
// it (the focus's, the capture's or the one under the pointer), which wakes it.
// Internal to platform/user.

#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

namespace zn::user {

void KeyInput(int vk, bool down);
// One WM_CHAR per code point.
void TextInput(const std::string& utf8);
void PointerMoved(POINT screen);
// button_vk: VK_LBUTTON or VK_RBUTTON.
void PointerButton(int button_vk, bool down, POINT screen);
// delta: 120 per notch, positive away from the user; it goes to the focus window.
void WheelTurned(int delta, POINT screen);
// The nearest window under `screen` that accepts files gets WM_DROPFILES; false when none.
bool FilesDropped(const std::vector<std::string>& paths, POINT screen);
// WM_NEXTDLGCTL for `control`, in turn with the input queued before it.
void DialogFocusInput(HWND dialog, HWND control);

}  // namespace zn::user
