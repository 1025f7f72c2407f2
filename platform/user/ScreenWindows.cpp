/*
 * Keeps the display's SDL windows in step with what the window system wants. Want, Forget and
 * NewPicture record wishes into ScreenState::wanted under its mutex from any thread and set
 * changed. The SDL thread drains these wishes with TakeChanges and applies each one with Update,
 * which creates, resizes, moves, retitles, minimises, shows or hides the matching Shown entry and
 * asks ScreenPainter to present. WindowOf and MovedTo go the other way, mapping display events
 * back to window handles; MovedTo tells this program's own moves from the desktop's by the moves
 * list that Update fills.
 */
#include "platform/user/ScreenWindows.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/user/Metrics.h"
#include "platform/user/User.h"

namespace zn::user {

void ScreenWindows::Want(HWND top, bool visible, const RECT& rect) {
    char title[512] = {};
    // The window's text, styles and owner are read before the state mutex is taken, so no window
    // system call runs under it.
    GetWindowText(top, title, sizeof title);
    auto style = static_cast<DWORD>(GetWindowLongPtr(top, GWL_STYLE));
    auto exstyle = static_cast<DWORD>(GetWindowLongPtr(top, GWL_EXSTYLE));
    HWND owner = GetWindow(top, GW_OWNER);
    std::lock_guard lock(m_state.mutex);
    Wanted& w = m_state.wanted[top];
    w.visible = visible;
    w.rect = rect;
    w.title = title;
    w.owner = owner;
    // A tool window without a full caption (both WS_CAPTION bits) takes no focus; a tool window
    // with a title bar still does.
    w.takes_focus = !((exstyle & WS_EX_TOOLWINDOW) && (style & WS_CAPTION) != WS_CAPTION);
    w.minimized = (style & WS_MINIMIZE) != 0;
    w.changed = true;
}

// Forget only marks the entry: TakeChanges hands the destroyed wish to Update once and then erases
// it from wanted.
bool ScreenWindows::Forget(HWND top) {
    std::lock_guard lock(m_state.mutex);
    auto it = m_state.wanted.find(top);
    if (it == m_state.wanted.end()) return false;
    it->second.destroyed = true;
    it->second.changed = true;
    return true;
}

void ScreenWindows::NewPicture(HWND top, std::shared_ptr<const Picture> picture) {
    std::lock_guard lock(m_state.mutex);
    // operator[] makes an entry with visible false for a window never wanted, so a picture can
    // arrive before the first Want.
    Wanted& w = m_state.wanted[top];
    w.picture = std::move(picture);
    w.new_picture = true;
    w.changed = true;
}

std::uint64_t ScreenWindows::NativeWindow(HWND top) const {
    std::lock_guard lock(m_state.mutex);
    auto it = m_state.shown.find(top);
    // This is zero until Present sets presented, and zero again once the window is hidden.
    return it != m_state.shown.end() && it->second.presented ? it->second.native : 0;
}

std::map<HWND, Wanted> ScreenWindows::TakeChanges() {
    std::map<HWND, Wanted> changes;
    std::lock_guard lock(m_state.mutex);
    // Each changed entry is copied out and its flags cleared, so a new picture is presented once;
    // destroyed entries are erased whether or not they changed.
    for (auto it = m_state.wanted.begin(); it != m_state.wanted.end();) {
        if (it->second.changed) {
            changes[it->first] = it->second;
            it->second.changed = false;
            it->second.new_picture = false;
        }
        it = it->second.destroyed ? m_state.wanted.erase(it) : std::next(it);
    }
    return changes;
}

void ScreenWindows::Update(HWND hwnd, const Wanted& wanted) {
    Shown* shown;
    {
        std::lock_guard lock(m_state.mutex);
        // The pointer stays usable across the later, separate locks because std::map does not move
        // its nodes when others are inserted.
        shown = &m_state.shown[hwnd];
    }
    if (wanted.destroyed) {
        if (shown->window) SDL_DestroyWindow(shown->window);
        std::lock_guard lock(m_state.mutex);
        m_state.shown.erase(hwnd);
        return;
    }
    int width = wanted.rect.right - wanted.rect.left, height = wanted.rect.bottom - wanted.rect.top;
    if (!shown->window) {
        // No SDL window is made for a hidden wish or an empty rectangle; it is made on the first
        // visible wish with a positive size.
        if (!wanted.visible || width <= 0 || height <= 0) return;
        // The window is created hidden so that the show below goes through the focus bookkeeping.
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        if (!wanted.takes_focus) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
        SDL_Window* window =
            SDL_CreateWindow(wanted.title.c_str(), wanted.rect.left, wanted.rect.top, width, height, flags);
        if (!window) {
            std::fprintf(stderr, "zantrop: cannot show a window (%s)\n", SDL_GetError());
            return;
        }
        std::lock_guard lock(m_state.mutex);
        shown->window = window;
        shown->rect = wanted.rect;
        shown->title = wanted.title;
    }
    SDL_Window* window = shown->window;
    bool moved, sized;
    {
        std::lock_guard lock(m_state.mutex);
        // The old rectangle decides what changed: going from (10,10,110,60) to (20,10,120,60) is a
        // move only, because width 100 and height 50 are unchanged.
        moved = shown->rect.left != wanted.rect.left || shown->rect.top != wanted.rect.top;
        sized = (shown->rect.right - shown->rect.left) != width || (shown->rect.bottom - shown->rect.top) != height;
        shown->rect = wanted.rect;
        if (wanted.picture) shown->picture = wanted.picture;
    }
    if (sized && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
    if (moved) {
        {
            std::lock_guard lock(m_state.mutex);
            // The place is queued before it is requested so that MovedTo can recognise the
            // display's later report of it as this program's own.
            shown->moves.push_back(POINT{wanted.rect.left, wanted.rect.top});
        }
        SDL_SetWindowPosition(window, wanted.rect.left, wanted.rect.top);
    }
    if (shown->title != wanted.title) {
        SDL_SetWindowTitle(window, wanted.title.c_str());
        shown->title = wanted.title;
    }
    // Minimising goes to the desktop only for a window that is mapped, not yet iconic, and under a
    // window manager that keeps icons; otherwise the wish falls through to the visibility handling
    // below.
    if (wanted.minimized && shown->mapped && !shown->iconic && DesktopKeepsIcons(window)) {
        // The desktop keeps it as an icon, from which the user restores it.
        SDL_MinimizeWindow(window);
        shown->iconic = true;
        return;
    }
    // While the window is iconic and still wanted minimised, nothing more is done, not even
    // presenting.
    if (shown->iconic && wanted.minimized) return;
    if (wanted.visible && shown->iconic) {
        SDL_RestoreWindow(window);
        shown->iconic = false;
    }
    if (wanted.visible && !shown->mapped) {
        HWND active;
        SDL_Window* focused = nullptr;
        {
            std::lock_guard lock(m_state.mutex);
            active = m_state.active;
            auto it = m_state.shown.find(active);
            if (it != m_state.shown.end() && it->second.mapped) focused = it->second.window;
        }
        // Without a window manager SDL gives every window it shows the focus: that
        // report is expected like our own requests. A drop-down list, menu or bubble
        // hands the focus straight back.
        m_focus.Expect(window);
        SDL_ShowWindow(window);
        shown->mapped = true;
        if (!wanted.takes_focus && focused) m_focus.Give(focused);
        // A window activated before it was shown takes the desktop's focus now.
        if (hwnd == active) m_focus.Raise(hwnd);
        m_focus.RaiseOwned(hwnd);
    } else if (!wanted.visible && shown->mapped) {
        SDL_HideWindow(window);
        std::lock_guard lock(m_state.mutex);
        shown->mapped = false;
        // Clearing presented makes the next show present again and makes NativeWindow report 0
        // meanwhile.
        shown->presented = false;
    }
    // The window is presented on a new picture, after a resize, or when it is shown for the first
    // time.
    if (shown->mapped && (wanted.new_picture || sized || !shown->presented)) m_painter.Present(hwnd);
}

HWND ScreenWindows::WindowOf(Uint32 id, RECT* rect) const {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (!window) return nullptr;
    std::lock_guard lock(m_state.mutex);
    for (auto& [hwnd, shown] : m_state.shown) {
        if (shown.window != window) continue;
        if (rect) *rect = shown.rect;
        return hwnd;
    }
    return nullptr;
}

bool ScreenWindows::MovedTo(HWND hwnd, int x, int y, RECT* rect) {
    std::lock_guard lock(m_state.mutex);
    Shown& s = m_state.shown[hwnd];
    // The display reporting a place this program asked for, late: no move of the desktop's.
    auto asked = std::find_if(s.moves.begin(), s.moves.end(), [&](const POINT& p) { return p.x == x && p.y == y; });
    if (asked != s.moves.end()) {
        // A match drops it together with every place queued before it.
        s.moves.erase(s.moves.begin(), asked + 1);
        return false;
    }
    int w = s.rect.right - s.rect.left, h = s.rect.bottom - s.rect.top;
    // A report of the place already held is no move. Otherwise the size is kept, so (0,0,200,100)
    // reported at (50,40) becomes (50,40,250,140), and wanted gets the same rectangle.
    if (s.rect.left == x && s.rect.top == y) return false;
    s.rect = {x, y, x + w, y + h};
    m_state.wanted[hwnd].rect = s.rect;
    *rect = s.rect;
    return true;
}

// Destroys the SDL windows but leaves the shown entries in place.
void ScreenWindows::DestroyAll() {
    for (auto& [hwnd, shown] : m_state.shown) {
        if (shown.window) SDL_DestroyWindow(shown.window);
    }
}

}  // namespace zn::user
