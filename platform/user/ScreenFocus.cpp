#include "platform/user/ScreenFocus.h"

#include <algorithm>
#include <utility>

#include "platform/user/User.h"

namespace zn::user {

// Focus that we asked for arrives in the order we asked; any other focus is the desktop's
// choice, and the window system's activation follows it: WM_ACTIVATE, and the focus back
// on the control that had it.
void ScreenFocus::Gained(HWND hwnd, SDL_Window* window) {
    // A request the desktop never answered (the window was not viewable yet, or the
    // report was folded into a later one) must not swallow a focus change made much later.
    auto now = std::chrono::steady_clock::now();
    std::erase_if(m_requests, [&](const Request& r) { return now - r.at > kReportWithin; });
    auto ours = std::find_if(m_requests.begin(), m_requests.end(), [&](const Request& r) { return r.window == window; });
    if (ours != m_requests.end()) {
        m_requests.erase(m_requests.begin(), ours + 1);
        return;
    }
    bool takes_focus;
    {
        std::lock_guard lock(m_state.mutex);
        auto it = m_state.wanted.find(hwnd);
        takes_focus = it != m_state.wanted.end() && it->second.takes_focus && !it->second.destroyed;
    }
    if (!takes_focus || GetActiveWindow() == hwnd) return;
    if (IsWindowEnabled(hwnd)) {
        SetActiveWindow(hwnd);
    } else {
        // Disabled by a modal loop: the modal window comes forward instead.
        Raise(GetActiveWindow());
    }
}

// The desktop took the focus away from all our windows (not to another of ours) while a
// window of ours held the pointer: it loses its capture (WM_CAPTURECHANGED), as when
// another program is activated.
void ScreenFocus::LeftUs() {
    HWND lost = std::exchange(m_lost, nullptr);
    if (!lost || SDL_GetKeyboardFocus()) return;
    HWND capture = GetCapture();
    if (capture && GetAncestor(capture, GA_ROOT) == lost && GetActiveWindow() == lost) ReleaseCapture();
}

// Only a change of focus is reported.
void ScreenFocus::Expect(SDL_Window* window) {
    if (SDL_GetKeyboardFocus() == window) return;
    std::erase_if(m_requests, [&](const Request& r) { return r.window == window; });
    m_requests.push_back({window, std::chrono::steady_clock::now()});
    if (m_requests.size() > 16) m_requests.pop_front();
}

void ScreenFocus::Give(SDL_Window* window) {
    Expect(window);
    FocusNativeWindow(window);
}

void ScreenFocus::Raise(HWND active) {
    SDL_Window* window = nullptr;
    bool takes_focus = true;
    {
        std::lock_guard lock(m_state.mutex);
        auto it = m_state.shown.find(active);
        if (it != m_state.shown.end() && it->second.mapped) window = it->second.window;
        auto w = m_state.wanted.find(active);
        if (w != m_state.wanted.end()) takes_focus = w->second.takes_focus;
    }
    if (!window) return;
    SDL_RaiseWindow(window);
    if (takes_focus) Give(window);
    RaiseOwned(active);
}

void ScreenFocus::RaiseOwned(HWND owner) {
    std::vector<SDL_Window*> owned;
    std::vector<HWND> next;
    {
        std::lock_guard lock(m_state.mutex);
        for (auto& [hwnd, wanted] : m_state.wanted) {
            if (wanted.owner != owner || hwnd == owner) continue;
            auto it = m_state.shown.find(hwnd);
            if (it == m_state.shown.end() || !it->second.mapped) continue;
            owned.push_back(it->second.window);
            next.push_back(hwnd);
        }
    }
    for (SDL_Window* w : owned) SDL_RaiseWindow(w);
    for (HWND h : next) RaiseOwned(h);
}

}  // namespace zn::user
