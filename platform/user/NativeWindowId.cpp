// The X window behind an SDL window. Apart from the back end because SDL's window-manager
// header brings in X11's macros.

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

namespace zn::user {

std::uint64_t NativeWindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uint64_t>(info.info.x11.window);
#endif
    return 0;
}

}  // namespace zn::user
