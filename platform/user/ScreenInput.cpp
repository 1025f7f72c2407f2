#include "platform/user/ScreenInput.h"

#include "platform/user/DeviceInput.h"
#include "platform/user/User.h"

namespace zn::user {
namespace {

POINT WindowSystemCursor() {
    POINT pt{};
    GetCursorPos(&pt);
    return pt;
}

}  // namespace

int VirtualKey(const SDL_Keysym& key) {
    SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9) {
        return 0x61 + (key.scancode - SDL_SCANCODE_KP_1);
    }
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: return VK_MENU;  // the right one is AltGr on many layouts: a text key
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    default: return 0;
    }
}

bool ScreenInput::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_SYSWMEVENT:
        m_event = PointerEventPoint(e.syswm.msg, &m_event_point);
        if (m_event == PointerEventKind::kMotion) PointerMoved(m_event_point);
        return true;
    case SDL_MOUSEMOTION:
        if (m_event != PointerEventKind::kMotion) PointerMoved(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int vk = e.button.button == SDL_BUTTON_LEFT ? VK_LBUTTON : e.button.button == SDL_BUTTON_RIGHT ? VK_RBUTTON : 0;
        if (vk) PointerButton(vk, e.type == SDL_MOUSEBUTTONDOWN, ScreenPoint(e.button.windowID, e.button.x, e.button.y));
        return true;
    }
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches) WheelTurned(notches * 120, m_event != PointerEventKind::kNone ? m_event_point : WindowSystemCursor());
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (int vk = VirtualKey(e.key.keysym)) KeyInput(vk, e.type == SDL_KEYDOWN);
        return true;
    case SDL_TEXTINPUT:
        // Alt and Ctrl combinations are commands (mnemonics, accelerators), not text.
        if (GetAsyncKeyState(VK_MENU) >= 0 && GetAsyncKeyState(VK_CONTROL) >= 0) TextInput(e.text.text);
        return true;
    case SDL_DROPBEGIN: m_drop.clear(); return true;
    case SDL_DROPFILE:
        if (e.drop.file) {
            // Local absolute paths only: SDL gives file URIs of this machine as paths.
            if (e.drop.file[0] == '/') m_drop.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
        }
        return true;
    case SDL_DROPTEXT:
        if (e.drop.file) SDL_free(e.drop.file);
        return true;
    case SDL_DROPCOMPLETE:
        if (!m_drop.empty()) {
            int x = 0, y = 0;
            SDL_GetGlobalMouseState(&x, &y);
            FilesDropped(m_drop, POINT{x, y});
        }
        m_drop.clear();
        return true;
    default: return false;
    }
}

// A pointer position given relative to one of our windows, on the screen: where the
// display's own event put it, when the event came from the display. Events that SDL gives
// no window (the pointer left every window of ours without a capture) take the pointer's
// position on the desktop.
POINT ScreenInput::ScreenPoint(Uint32 window_id, int x, int y) const {
    if (m_event != PointerEventKind::kNone) return m_event_point;
    RECT r{};
    if (m_windows.WindowOf(window_id, &r)) return POINT{r.left + x, r.top + y};
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    return POINT{gx, gy};
}

}  // namespace zn::user
