// The entry through which scripted runs drive the window system, and the queries products
// make of it (Automation.h).

#include "platform/user/Automation.h"

#include "platform/gdi/GdiPort.h"
#include "platform/user/DeviceInput.h"
#include "platform/user/ScriptedRun.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

namespace zn::user {
namespace {

// Repaints the window, its frame and its children synchronously before copying, so the picture
// shows the current state. The size comes from the window rectangle, and an empty or inverted
// rectangle yields null.
HBITMAP CaptureWindow(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT wr;
    if (!GetWindowRect(hwnd, &wr)) return nullptr;
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    if (width <= 0 || height <= 0) return nullptr;
    void* bits = nullptr;
    HBITMAP out = zn::gdi::CreateTopDownDib32(width, height, &bits);
    if (!out) return nullptr;
    HDC src = GetWindowDC(hwnd);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dst, out);
    // Copies from the window DC's origin, which includes the frame. A missing window DC counts as
    // failure.
    bool ok = src && BitBlt(dst, 0, 0, width, height, src, 0, 0, SRCCOPY);
    // Pictures are opaque.
    auto* px = static_cast<uint32_t*>(bits);
    for (int i = 0; ok && i < width * height; ++i) px[i] |= 0xFF000000u;
    SelectObject(dst, old);
    DeleteDC(dst);
    if (src) ReleaseDC(hwnd, src);
    // On failure the new bitmap is deleted and null is returned. The memory DC and window DC are
    // released on both paths.
    if (!ok) {
        DeleteObject(out);
        return nullptr;
    }
    return out;
}

// Drains the queue without waiting and returns how many messages it removed, WM_QUIT included.
int RunQueuedMessages(HWND dialog) {
    int count = 0;
    MSG msg;
    // Bounded, so that a window that never validates cannot hang a run.
    while (count < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        if (msg.message == WM_QUIT) {
            // Reposts the quit message and stops, so the caller's own message loop still receives
            // it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Without an explicit dialog, a message goes through the dialog manager of its window's
        // root ancestor when that ancestor is a dialog.
        HWND dlg = dialog;
        if (!dlg && msg.hwnd) {
            HWND top = GetAncestor(msg.hwnd, GA_ROOT);
            if (top && IsDialogWindow(top)) dlg = top;
        }
        // Messages the dialog manager handles are neither translated nor dispatched again.
        if (!dlg || !IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return count;
}

Backend& Screen() { return WindowSystem::Get().GetBackend(); }

// Forwards each call to ScriptedRun, the device-input functions, the message pump or the display
// back end. Every clock change wakes waiting threads.
class WindowSystemAutomation final : public Automation {
public:
    // Waiting threads wake to see timers that fall due on the new time.
    void SetClock(DWORD ms) override {
        ScriptedRun::Get().SetClock(ms);
        WakeAll();
    }
    void AdvanceClock(DWORD ms) override {
        ScriptedRun::Get().AdvanceClock(ms);
        WakeAll();
    }
    void UseRealClock() override {
        ScriptedRun::Get().UseRealClock();
        WakeAll();
    }

    void Key(int vk, bool down) override { KeyInput(vk, down); }
    void Text(const std::string& utf8) override { TextInput(utf8); }
    void PointerMove(POINT screen) override { PointerMoved(screen); }
    void PointerButton(int button_vk, bool down, POINT screen) override {
        zn::user::PointerButton(button_vk, down, screen);
    }
    void Wheel(int delta, POINT screen) override { WheelTurned(delta, screen); }
    bool DropFiles(const std::vector<std::string>& paths, POINT screen) override {
        return FilesDropped(paths, screen);
    }
    void FocusDialogItem(HWND dialog, HWND control) override { DialogFocusInput(dialog, control); }

    int RunQueued(HWND dialog) override { return RunQueuedMessages(dialog); }

    void AddModalAnswer(std::function<void(HWND)> answer) override {
        ScriptedRun::Get().AddModalAnswer(std::move(answer));
    }
    void ClearModalAnswers() override { ScriptedRun::Get().ClearModalAnswers(); }
    size_t PendingModalAnswers() override { return ScriptedRun::Get().PendingModalAnswers(); }

    HBITMAP Capture(HWND hwnd) override { return CaptureWindow(hwnd); }
    // The captured bitmap is deleted whether or not saving succeeds.
    bool SavePng(HWND hwnd, const std::filesystem::path& path) override {
        HBITMAP bitmap = CaptureWindow(hwnd);
        if (!bitmap) return false;
        auto result = zn::gdi::SavePng(bitmap, path);
        DeleteObject(bitmap);
        return result.Ok();
    }
    std::uint64_t DisplayWindowId(HWND top) override { return Screen().NativeWindow(top); }
    void FlushDisplay() override { Screen().Flush(); }
};

}  // namespace

// A function-local static, so the one instance is created on the first call.
Automation& GetAutomation() {
    // Holds no state of its own: the clock and the answers live in ScriptedRun.
    static WindowSystemAutomation automation;
    return automation;
}

DWORD ClockNow() { return ScriptedRun::Get().Now(); }

bool HasDisplay() { return Screen().HasDisplay(); }

// Without a display, a modal loop can end only through a queued answer.
bool ModalCanBeAnswered() { return HasDisplay() || ScriptedRun::Get().PendingModalAnswers() > 0; }

}  // namespace zn::user
