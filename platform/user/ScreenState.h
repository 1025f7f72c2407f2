#pragma once

// What the on-screen back end keeps about the display, shared by its parts (window
// mapping, input translation, focus and activation, painting): for each top-level
// window what the window system wants shown and what SDL shows, and the activation,
// capture and pointer shape waiting to be applied. Internal to the back end.
//
// One mutex guards all of it; SDL is called without it, from the back end's thread only.

#include <SDL.h>

struct SDL_SysWMmsg;

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

namespace zn::user {

// In NativeWindow.cpp: the display's own id of a window, and giving it the keyboard.
std::uint64_t NativeWindowId(SDL_Window* window);
void FocusNativeWindow(SDL_Window* window);
void PrepareNativeDisplay();
// Whether a desktop (a window manager) is there to keep minimised windows as icons.
bool DesktopKeepsIcons(SDL_Window* window);
// A pointer event of the display: where it happened on the screen.
enum class PointerEventKind { kNone, kMotion, kButton };
PointerEventKind PointerEventPoint(const SDL_SysWMmsg* msg, POINT* screen);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // BGRA words, top-down
};

// What the window system wants shown for one top-level window.
struct Wanted {
    bool visible = false;
    bool destroyed = false;
    RECT rect{};
    std::string title;
    bool takes_focus = true;  // drop-down lists, menus and bubbles never do
    HWND owner = nullptr;
    bool minimized = false;
    std::shared_ptr<const Picture> picture;
    bool changed = true;
    bool new_picture = false;
};

// What the SDL thread made of it.
struct Shown {
    SDL_Window* window = nullptr;
    std::uint64_t native = 0;
    bool mapped = false;
    bool presented = false;
    bool iconic = false;  // minimised by the desktop, still mapped
    RECT rect{};
    std::vector<POINT> moves;  // places asked of the display and not yet reported back
    std::string title;
    std::shared_ptr<const Picture> picture;
};

struct CursorPicture {
    HCURSOR handle = nullptr;
    SDL_SystemCursor system = SDL_SYSTEM_CURSOR_ARROW;
    bool is_system = true;
    bool hidden = false;
    Picture picture;
    int hot_x = 0;
    int hot_y = 0;
};

struct ScreenState {
    mutable std::mutex mutex;
    RECT primary{0, 0, 1024, 768};
    RECT virtual_screen{0, 0, 1024, 768};
    RECT work{0, 0, 1024, 768};
    std::map<HWND, Wanted> wanted;
    std::map<HWND, Shown> shown;
    HWND active = nullptr;
    bool active_changed = false;
    bool capture = false;
    bool capture_changed = false;
    CursorPicture cursor;
    bool cursor_changed = false;
};

}  // namespace zn::user
