/*
 * Turns window system surfaces and cursors into what SDL can show. TakePicture and DescribeCursor
 * are static and read only the window system, so any thread can build a Picture or CursorPicture
 * and pass it on. Present reads the picture stored in the shared ScreenState's shown map under its
 * mutex and blits it outside the lock. It then records the native id and the presented flag back
 * under the lock. ShowCursor turns a CursorPicture into an SDL cursor that is made once per key
 * and kept in m_cursors until FreeCursors releases them all, which must happen while SDL's video
 * is still up.
 */
#include "platform/user/ScreenPainter.h"

#include <algorithm>

#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

namespace zn::user {

// Frees every cached SDL cursor and empties the map, so a later ShowCursor makes each cursor again
// from scratch.
void ScreenPainter::FreeCursors() {
    for (auto& [key, cursor] : m_cursors) SDL_FreeCursor(cursor);
    m_cursors.clear();
}

// Returns null when CopySurfacePixels fails, so callers can tell a window that has no surface;
// width and height come from the SIZE it fills.
std::shared_ptr<Picture> ScreenPainter::TakePicture(HWND top) {
    auto picture = std::make_shared<Picture>();
    SIZE size{};
    if (!CopySurfacePixels(top, &size, &picture->pixels)) return nullptr;
    picture->width = size.cx;
    picture->height = size.cy;
    return picture;
}

CursorPicture ScreenPainter::DescribeCursor(HCURSOR cursor) {
    CursorPicture c;
    c.handle = cursor;
    if (!cursor) {
        c.hidden = true;
        return c;
    }
    // A cursor whose handle equals what LoadCursor returns for one of these ids is shown with
    // SDL's own cursor shape instead of a copied picture.
    static const struct {
        LPCSTR id;
        SDL_SystemCursor sdl;
    } kSystem[] = {
        {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},     {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
        {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},       {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
        {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE}, {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
        {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},   {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
        {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL}, {IDC_NO, SDL_SYSTEM_CURSOR_NO},
        {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},       {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
        {IDC_UPARROW, SDL_SYSTEM_CURSOR_ARROW},
    };
    for (auto& s : kSystem) {
        if (LoadCursor(nullptr, s.id) == cursor) {
            c.system = s.sdl;
            return c;
        }
    }
    // A cursor of a module: its own picture and hot spot.
    ICONINFO info{};
    // When GetIconInfo fails the result keeps is_system true and the default arrow shape.
    if (!GetIconInfo(cursor, &info)) return c;
    BITMAP bm{};
    // A colour cursor's bitmap is its picture. A monochrome one has only a mask twice the cursor's
    // height, so its height is halved below: a 32x64 mask gives a 32x32 cursor.
    HBITMAP shape = info.hbmColor ? info.hbmColor : info.hbmMask;
    if (GetObject(shape, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        int width = bm.bmWidth;
        int height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        // A negative height asks GetDIBits for top-down rows, matching Picture's row order.
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        std::vector<uint32_t> colour(static_cast<size_t>(width) * height, 0);
        std::vector<uint32_t> mask(static_cast<size_t>(width) * height, 0);
        HDC dc = GetDC(nullptr);
        bool ok = GetDIBits(dc, info.hbmMask, 0, height, mask.data(), &bi, DIB_RGB_COLORS) > 0;
        if (info.hbmColor) {
            ok = ok && GetDIBits(dc, info.hbmColor, 0, height, colour.data(), &bi, DIB_RGB_COLORS) > 0;
        } else {
            // A monochrome cursor: the lower half of the mask is its picture.
            BITMAPINFO whole = bi;
            // The whole mask is read at twice the height so both halves land in one top-down
            // buffer; the copy below skips the first width*height words.
            whole.bmiHeader.biHeight = -2 * height;
            std::vector<uint32_t> both(static_cast<size_t>(width) * height * 2, 0);
            ok = ok && GetDIBits(dc, info.hbmMask, 0, 2 * height, both.data(), &whole, DIB_RGB_COLORS) > 0;
            std::copy(both.begin() + static_cast<ptrdiff_t>(colour.size()), both.end(), colour.begin());
        }
        ReleaseDC(nullptr, dc);
        if (ok) {
            c.is_system = false;
            c.picture.width = width;
            c.picture.height = height;
            c.picture.pixels.resize(colour.size());
            for (size_t i = 0; i < colour.size(); ++i) {
                // A mask word with any colour bit set makes the pixel transparent (0); every other
                // pixel gets a full alpha byte ORed into its colour word.
                bool transparent = (mask[i] & 0xFFFFFF) != 0;
                c.picture.pixels[i] = transparent ? 0 : (colour[i] | 0xFF000000u);
            }
            c.hot_x = static_cast<int>(info.xHotspot);
            c.hot_y = static_cast<int>(info.yHotspot);
        }
    }
    // The bitmaps GetIconInfo hands back are deleted on every path after it succeeds, including
    // when GetObject, the size check or GetDIBits fails.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return c;
}

void ScreenPainter::Present(HWND hwnd) {
    SDL_Window* window;
    std::shared_ptr<const Picture> picture;
    {
        std::lock_guard lock(m_state.mutex);
        auto it = m_state.shown.find(hwnd);
        if (it == m_state.shown.end() || !it->second.window || !it->second.mapped) return;
        window = it->second.window;
        picture = it->second.picture;
    }
    if (!picture) return;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return;
    // Only the overlap is copied: an 800x600 picture on a 640x480 surface blits 640x480 from the
    // top-left, and any surface area beyond the picture is left as it was.
    int width = std::min(picture->width, target->w), height = std::min(picture->height, target->h);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture->pixels.data()),
                                                             picture->width, picture->height, 32, picture->width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    // With no blending, the picture's words replace the surface's pixels instead of being mixed
    // with them.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect area{0, 0, width, height};
    SDL_BlitSurface(source, &area, target, &area);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
    // The window is marked presented only after its frame is on screen, so
    // ScreenWindows::NativeWindow reports the native id only from then on.
    std::uint64_t native = NativeWindowId(window);
    std::lock_guard lock(m_state.mutex);
    Shown& shown = m_state.shown[hwnd];
    shown.native = native;
    shown.presented = true;
}

void ScreenPainter::ShowCursor(const CursorPicture& c) {
    if (c.hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    // A system cursor is keyed by its SDL enum value, and a module cursor by its handle's value
    // with 0x1000000 ORed in.
    auto key = c.is_system ? static_cast<uintptr_t>(c.system) : reinterpret_cast<uintptr_t>(c.handle) | 0x1000000;
    auto it = m_cursors.find(key);
    if (it == m_cursors.end()) {
        SDL_Cursor* made = nullptr;
        if (c.is_system) {
            made = SDL_CreateSystemCursor(c.system);
        } else {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(c.picture.pixels.data()),
                                                               c.picture.width, c.picture.height, 32,
                                                               c.picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                made = SDL_CreateColorCursor(s, c.hot_x, c.hot_y);
                SDL_FreeSurface(s);
            }
        }
        // When SDL cannot make the cursor, nothing is cached and the current cursor stays; the
        // next call tries again.
        if (!made) return;
        it = m_cursors.emplace(key, made).first;
    }
    SDL_SetCursor(it->second);
}

}  // namespace zn::user
