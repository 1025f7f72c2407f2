#pragma once

// The window system's own queries that products make, and the one entry through which a
// run without a person drives it: the clock that timers follow, device input as the
// keyboard and pointer would give it, answers queued for modal dialogs, pictures of
// windows. Scripted runs (the test support of platform/testing, the editor simulator)
// reach it through GetAutomation; no product calls it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Export.h"
#include "platform/user/UserTypes.h"

namespace zn::user {

class Automation {
public:
    // The clock of the window system (timers, message times, double clicks). It follows
    // the monotonic clock until SetClock; from then on it moves only when told.
    virtual void SetClock(DWORD ms) = 0;
    virtual void AdvanceClock(DWORD ms) = 0;
    virtual void UseRealClock() = 0;

    // Device input, queued as the devices' own: a key goes down or up; characters arrive
    // as an input method delivers them; the pointer moves, a button (VK_LBUTTON,
    // VK_RBUTTON) goes down or up, the wheel turns (120 per notch); files are dropped on
    // the window under the point (false when none accepts them).
    virtual void Key(int vk, bool down) = 0;
    virtual void Text(const std::string& utf8) = 0;
    virtual void PointerMove(POINT screen) = 0;
    virtual void PointerButton(int button_vk, bool down, POINT screen) = 0;
    virtual void Wheel(int delta, POINT screen) = 0;
    virtual bool DropFiles(const std::vector<std::string>& paths, POINT screen) = 0;
    // Moves the focus of a dialog to a control, in turn with the queued input.
    virtual void FocusDialogItem(HWND dialog, HWND control) = 0;

    // Runs the calling thread's queued messages until none is left, each through the
    // dialog manager of `dialog` (else of its own top-level dialog); how many it ran.
    virtual int RunQueued(HWND dialog) = 0;

    // Each modal loop that starts (dialogs, message boxes, common dialogs, popup menus)
    // takes the oldest waiting answer and runs it once with its window when its queue
    // first runs empty.
    virtual void AddModalAnswer(std::function<void(HWND)> answer) = 0;
    virtual void ClearModalAnswers() = 0;
    virtual size_t PendingModalAnswers() = 0;

    // The window and its descendants (frame included) painted into a new top-down 32-bit
    // DIB section; the caller deletes it. Null on failure.
    virtual HBITMAP Capture(HWND hwnd) = 0;
    virtual bool SavePng(HWND hwnd, const std::filesystem::path& path) = 0;
    // The display's own id of a shown top-level window once its first frame is on the
    // screen (0 before and without a display); waiting until the display shows every
    // change made so far (bounded; at once without a display).
    virtual std::uint64_t DisplayWindowId(HWND top) = 0;
    virtual void FlushDisplay() = 0;

protected:
    ~Automation() = default;
};

ZN_PLATFORM_API_BEGIN

Automation& GetAutomation();

// Milliseconds of the window system's clock.
DWORD ClockNow();
// Whether windows are shown on a screen (false: the headless back end).
bool HasDisplay();
// Whether a modal loop started now can end: a screen shows it, or an answer waits.
bool ModalCanBeAnswered();

ZN_PLATFORM_API_END

}  // namespace zn::user
