/*
 * Chooses the window-system backend at startup and supplies the headless one that needs no
 * display. CreateBackend asks WantsHeadless first, then tries the screen backend, and falls back
 * to headless when that yields nothing. The headless backend reports a fixed 1920x1080 screen,
 * does nothing on window, activation, capture or cursor changes, and polls no input.
 */
#include <cstdlib>
#include <cstring>

#include "platform/user/Backend.h"

namespace zn::user {
namespace {

// No screen: windows live only in their surfaces, input comes only from scripted runs (Automation.h).
class HeadlessBackend final : public Backend {
public:
    const char* Name() const override { return "headless"; }
    bool HasDisplay() const override { return false; }
    // The screen, the virtual screen and the work area are all the same fixed 1920x1080 area.
    SIZE ScreenSize() const override { return {1920, 1080}; }
    RECT VirtualScreen() const override { return {0, 0, 1920, 1080}; }
    RECT WorkArea() const override { return {0, 0, 1920, 1080}; }
    void TopLevelChanged(HWND, bool, const RECT&) override {}
    void TopLevelDestroyed(HWND) override {}
    void SurfaceChanged(HWND, const RECT&) override {}
    void Activated(HWND) override {}
    void CaptureChanged(HWND) override {}
    void CursorChanged(HCURSOR) override {}
    bool DeliversText() const override { return false; }
    std::uint64_t NativeWindow(HWND) const override { return 0; }
    void PollInput() override {}
};

// ZANTROP_HEADLESS set to exactly "1" forces headless; otherwise headless is chosen when neither
// DISPLAY nor WAYLAND_DISPLAY is set to a non-empty value.
bool WantsHeadless() {
    const char* headless = std::getenv("ZANTROP_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x11 && *x11) && !(wayland && *wayland);
}

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

std::unique_ptr<Backend> CreateBackend() {
    if (WantsHeadless()) return CreateHeadlessBackend();
    // The screen backend may give null, in which case the headless one is used instead.
    if (auto screen = CreateScreenBackend()) return screen;
    return CreateHeadlessBackend();
}

}  // namespace zn::user
