// Painting: the surfaces that windows draw into, update rectangles, WM_PAINT with
// BeginPaint/EndPaint, window DCs, the default frame, and pictures of windows.

#include <algorithm>

#include "platform/kernel/ApiGuard.h"
#include "platform/user/ControlPaint.h"
#include "platform/user/Menus.h"
#include "platform/user/Metrics.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

WindowSystem& WsPainting() { return WindowSystem::Get(); }

// The right and bottom edges are clamped so that rectangles which do not overlap give an empty
// result of zero width or height, never a negative one: {0,0,10,10} and {20,0,30,10} give
// {20,0,20,10}.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// A zero or negative width or height counts as empty, so both the zero rectangle {} and a clamped
// Intersect result are treated as nothing.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// This is the bounding box of both rectangles. An empty side is skipped so that an update area
// that starts as {} does not stretch to the origin: Union({}, {5,5,9,9}) is {5,5,9,9}, not
// {0,0,9,9}.
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, LONG dx, LONG dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Makes sure the top-level window has a surface of its size. Under the lock.
bool EnsureSurface(Window* top) {
    // The surface follows the top-level window's outer rectangle. A zero or negative size fails
    // and leaves any existing surface as it is.
    SIZE size{top->rect.right - top->rect.left, top->rect.bottom - top->rect.top};
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (top->surface && top->surface_size.cx == size.cx && top->surface_size.cy == size.cy) return true;
    // The new bitmap is made before the old one is deleted, so if creation fails the old surface
    // stays. On a resize the pixels are not carried over.
    HBITMAP bitmap = zn::gdi::CreateTopDownDib32(size.cx, size.cy, nullptr);
    if (!bitmap) return false;
    if (top->surface) DeleteObject(top->surface);
    top->surface = bitmap;
    top->surface_size = size;
    return true;
}

enum class SurfaceArea { Client, WholeWindow };

// The surface of `w` with its origin (client or window) and the part it may draw on, in
// the surface's pixels. Under the lock.
bool Describe(Window* w, SurfaceArea part, zn::gdi::WindowSurface& s) {
    const bool whole_window = part == SurfaceArea::WholeWindow;
    auto& ws = WsPainting();
    Window* top = TopLevelOf(w);
    if (!EnsureSurface(top)) return false;
    POINT top_org{top->rect.left, top->rect.top};
    if ((top->style & WS_CHILD) && top->parent) {
        // A child whose parent is gone: it has no surface of its own.
        return false;
    }
    POINT client = ClientOriginOnScreen(w);
    // w->client holds the client area relative to the window rectangle, so the window's origin is
    // the client origin moved back by that offset.
    POINT window_org{client.x - w->client.left, client.y - w->client.top};
    POINT org = whole_window ? window_org : client;
    s.bitmap = top->surface;
    // Offsets are taken from the top-level window's origin on screen. For example, with the top
    // window at (100,50) and w's client origin at (130,90), the origin is (30,40). A client of
    // 200x100 then gives visible {30,40,230,140} before clipping.
    s.origin = {org.x - top_org.x, org.y - top_org.y};
    RECT area = whole_window ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}
                             : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT visible = Offset(area, s.origin.x, s.origin.y);
    // Clipped by every ancestor's client area. A child that is hidden, itself or through an
    // ancestor, shows nothing: its drawing never reaches the windows shown where it lies.
    Window* a = w;
    // The walk climbs from w through its parents while each window is a child. Once visible is set
    // to {}, every later Intersect keeps it empty, so one hidden window anywhere in the chain
    // blanks the result.
    while ((a->style & WS_CHILD) && a->parent) {
        if (!(a->style & WS_VISIBLE)) visible = {};
        Window* p = ws.Find(a->parent);
        if (!p) break;
        POINT pc = ClientOriginOnScreen(p);
        RECT pr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
        visible = Intersect(visible, Offset(pr, pc.x - top_org.x, pc.y - top_org.y));
        a = p;
    }
    // The final clip to the surface bounds keeps drawing inside the bitmap even when a child lies
    // partly outside the top-level window.
    visible = Intersect(visible, RECT{0, 0, top->surface_size.cx, top->surface_size.cy});
    s.visible = visible;
    return true;
}

// This is the GDI layer's way into the window system: it asks for the client-area surface behind a
// window DC and reports when drawing is done. Each call takes the window system's mutex on its
// own.
class SurfaceSource final : public zn::gdi::WindowDcSource {
public:
    bool Surface(HWND window, zn::gdi::WindowSurface& surface) override {
        if (!window) return false;
        auto& ws = WsPainting();
        Lock lock(ws.Mutex());
        Window* w = ws.Find(window);
        return w && Describe(w, SurfaceArea::Client, surface);
    }
    void DrawingDone(HWND window) override {
        auto& ws = WsPainting();
        Lock lock(ws.Mutex());
        Window* w = ws.Find(window);
        if (!w) return;
        Window* top = TopLevelOf(w);
        HWND top_hwnd = top->hwnd;
        // The whole surface is reported as changed, not only the part that was drawn.
        RECT all{0, 0, top->surface_size.cx, top->surface_size.cy};
        // The mutex is released before the back end is told, so the back end runs without the
        // window system's lock held.
        lock.unlock();
        ws.GetBackend().SurfaceChanged(top_hwnd, all);
    }
    COLORREF SysColor(int index) override { return GetSysColor(index); }
};

// Which children an invalidation reaches: none, those the area covers, or all of them
// whole (with their frames).
enum class ChildReach { None, Covered, All };

// Marks `w` and the children `reach` names as needing paint. `area` in client
// coordinates of w; null = all. Under the lock.
void Invalidate(Window* w, const RECT* area, bool erase, ChildReach reach) {
    const bool all_children = reach == ChildReach::All;
    auto& ws = WsPainting();
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    // The area is clipped to the client before it joins the update rectangle. Areas that fall
    // wholly outside the client mark nothing here, though children may still be reached.
    RECT r = area ? Intersect(*area, client) : client;
    if (!Empty(r)) {
        w->update = Union(w->update, r);
        w->needs_paint = true;
        if (erase) w->needs_erase = true;
    }
    if (reach == ChildReach::None) return;
    for (HWND c : w->children) {
        Window* cw = ws.Find(c);
        if (!cw) continue;
        // cw->rect is in the parent's client coordinates, the same as r. For example, take a child
        // rect {10,20,110,80} with client {2,2,98,58} and a parent area {0,0,50,50}. Then cr is
        // {10,20,50,50} and local is {-2,-2,38,28}. Its client in the parent is {12,22,108,78}, so
        // inside {12,22,50,50} differs from cr and the frame is marked. The recursive call clips
        // local to {0,0,38,28}.
        RECT cr = Intersect(r, cw->rect);
        if (!all_children && Empty(cr)) continue;
        RECT local = Offset(cr, -cw->rect.left - cw->client.left, -cw->rect.top - cw->client.top);
        // The parent paints under its children: a frame it reaches is drawn again too.
        RECT client_in_parent = Offset(cw->client, cw->rect.left, cw->rect.top);
        RECT inside = Intersect(cr, client_in_parent);
        bool reaches_frame = !Empty(cr) && (inside.left != cr.left || inside.top != cr.top ||
                                            inside.right != cr.right || inside.bottom != cr.bottom);
        if (all_children || reaches_frame) cw->needs_frame = true;
        Invalidate(cw, all_children ? nullptr : &local, erase, reach);
    }
}

// Nothing clips a window's drawing to the siblings that lie above it: whatever a window
// paints over is painted again after it. Marks the parts of the visible siblings above `w`,
// and above each of its ancestors, that `area` (client coordinates of w's parent) reaches.
// The paint order (parents first, siblings bottom first) then puts them back on top.
// Under the lock.
void InvalidateSiblingsAbove(Window* w, RECT area, bool erase) {
    auto& ws = WsPainting();
    // The walk stops at a window that is hidden or top-level, or when the area has shrunk to
    // nothing while climbing.
    while ((w->style & WS_CHILD) && w->parent && (w->style & WS_VISIBLE) && !Empty(area)) {
        Window* p = ws.Find(w->parent);
        if (!p) return;
        // Children are listed top of the z-order first, so every entry before w lies above it.
        for (HWND s : p->children) {
            if (s == w->hwnd) break;  // the rest lie below w
            Window* sw = ws.Find(s);
            if (!sw || !(sw->style & WS_VISIBLE)) continue;
            RECT over = Intersect(area, sw->rect);
            if (Empty(over)) continue;
            RECT client_in_parent = Offset(sw->client, sw->rect.left, sw->rect.top);
            RECT inside = Intersect(over, client_in_parent);
            if (inside.left != over.left || inside.top != over.top || inside.right != over.right ||
                inside.bottom != over.bottom) {
                sw->needs_frame = true;
            }
            RECT local = Offset(over, -client_in_parent.left, -client_in_parent.top);
            Invalidate(sw, &local, erase, ChildReach::Covered);
        }
        // One level up: the part of p's client area that area covers, in p's parent's terms.
        RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
        // For example, with p at rect.left 40 and client.left 3, the area moves 43 pixels right
        // into p's parent's coordinates after being clipped to p's client.
        area = Offset(Intersect(area, client), p->rect.left + p->client.left, p->rect.top + p->client.top);
        w = p;
    }
}

// What a window repaints in its parent's client coordinates: `area` (client coordinates
// of w; null = all of the client) and, with its frame, the whole window. Under the lock.
RECT PaintedInParent(const Window* w, const RECT* area, bool frame) {
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    // For example, for a child at rect {10,20,110,80} with client {2,2,98,58} and a null area, the
    // result is {12,22,108,78}. With the frame included it is {10,20,110,80}.
    RECT r = area ? Intersect(*area, client) : client;
    RECT painted = Offset(r, w->rect.left + w->client.left, w->rect.top + w->client.top);
    return frame ? Union(painted, w->rect) : painted;
}

}  // namespace

namespace zn::user {

void InstallSurfaceSource() {
    // A function-local static, so the source the GDI layer holds stays alive for the rest of the
    // program.
    static SurfaceSource source;
    zn::gdi::SetWindowDcSource(&source);
}

// Painting is depth-first over the window's visible subtree. A hidden window returns at once, so
// none of its descendants are painted either.
void PaintNow(HWND hwnd) {
    bool needs;
    std::vector<HWND> children;
    {
        Lock lock(WsPainting().Mutex());
        Window* w = WsPainting().Find(hwnd);
        if (!w || !(w->style & WS_VISIBLE)) return;
        needs = w->needs_paint || w->needs_frame || w->internal_paint;
    }
    if (needs) {
        // WM_PAINT is sent with the mutex released, because the procedure's own calls, such as
        // BeginPaint, take the mutex again.
        SendMessage(hwnd, WM_PAINT, 0, 0);
        Lock lock(WsPainting().Mutex());
        if (Window* w = WsPainting().Find(hwnd)) {
            // A procedure that does not validate would be asked forever.
            w->needs_paint = w->needs_frame = w->internal_paint = false;
            w->update = {};
        }
    }
    {
        Lock lock(WsPainting().Mutex());
        Window* w = WsPainting().Find(hwnd);
        if (!w) return;
        // The child list is copied so that windows created or destroyed while painting do not
        // disturb the loop below.
        children = w->children;
    }
    // The first child is the top of the z-order: siblings are painted bottom first, so a
    // window lying over another shows.
    for (auto c = children.rbegin(); c != children.rend(); ++c) PaintNow(*c);
}

bool WindowScrollBarRect(HWND hwnd, int bar, RECT* out) {
    DWORD style;
    RECT client;
    {
        Lock lock(WsPainting().Mutex());
        Window* w = WsPainting().Find(hwnd);
        if (!w) return false;
        style = w->style;
        client = w->client;
    }
    if (bar == SB_VERT && (style & WS_VSCROLL)) {
        *out = {client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
        return true;
    }
    if (bar == SB_HORZ && (style & WS_HSCROLL)) {
        *out = {client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        return true;
    }
    return false;
}

// Everything is copied out under the lock, and drawing happens unlocked through a whole-window DC.
// Windows with no frame insets draw nothing.
void DrawDefaultFrame(HWND hwnd) {
    DWORD style, exstyle;
    std::string text;
    RECT wr, client;
    bool active;
    ScrollData vscroll, hscroll;
    {
        Lock lock(WsPainting().Mutex());
        Window* w = WsPainting().Find(hwnd);
        if (!w) return;
        vscroll = w->vscroll;
        hscroll = w->hscroll;
        style = w->style;
        exstyle = w->exstyle;
        text = w->text;
        wr = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        client = w->client;
        active = WsPainting().ActiveHwnd() == hwnd;
    }
    RECT in = FrameInsets(style, exstyle);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    RECT r = wr;
    int frame = OuterFrame(style, exstyle);
    // A width of 3 or more gives the 2-pixel raised edge plus frame-2 rings of button face. A
    // width of 1 gives a single line. Any other width draws no border and leaves r as it is.
    if (frame >= 3) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        RECT inner = r;
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        for (int i = 2; i < frame; ++i) {
            FrameRect(dc, &inner, face);
            inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
        }
        r = inner;
    } else if (frame == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    int caption = CaptionHeight(style, exstyle);
    if (caption > 0) {
        // The caption keeps its last row for a button-face line under the coloured bar.
        RECT bar{r.left, r.top, r.right, r.top + caption - 1};
        FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT line{r.left, r.top + caption - 1, r.right, r.top + caption};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
        HFONT font = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "sans-serif");
        HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT close{}, minimize{};
        const bool has_close = CaptionButtonRect(style, exstyle, wr.right, CaptionButton::Close, &close);
        const bool has_minimize = CaptionButtonRect(style, exstyle, wr.right, CaptionButton::Minimize, &minimize);
        // The title stops at the leftmost caption button, so it is ellipsised before it runs under
        // the buttons.
        const LONG text_right = has_minimize ? minimize.left : has_close ? close.left : bar.right;
        RECT text_rect{bar.left + 4, bar.top, text_right - 4, bar.bottom};
        DrawText(dc, text.c_str(), -1, &text_rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (old_font) SelectObject(dc, old_font);
        if (font) DeleteObject(font);
        const bool pushed = false;  // the caption's buttons are drawn released
        if (has_close) DrawCloseBox(dc, close, !SystemCloseDisabled(hwnd), pushed);
        if (has_minimize) DrawMinimizeBox(dc, minimize, pushed);
        r.top += caption;
    }
    if (exstyle & WS_EX_CLIENTEDGE) {
        RECT e = r;
        if (style & WS_VSCROLL) e.right -= GetSystemMetrics(SM_CXVSCROLL);
        if (style & WS_HSCROLL) e.bottom -= GetSystemMetrics(SM_CYHSCROLL);
        // The sunken edge starts 2 pixels outside the client and reaches the frame's inner right
        // and bottom, less any scroll bars. It is never closer than 2 pixels past the client's far
        // edges.
        e = {client.left - 2, client.top - 2, e.right, e.bottom};
        e.right = std::max(e.right, client.right + 2);
        e.bottom = std::max(e.bottom, client.bottom + 2);
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    } else if (exstyle & WS_EX_STATICEDGE) {
        RECT e{client.left - 1, client.top - 1, client.right + 1, client.bottom + 1};
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    bool enabled = !(style & WS_DISABLED);
    RECT bar;
    if (WindowScrollBarRect(hwnd, SB_VERT, &bar)) DrawScrollBar(dc, bar, true, vscroll, vscroll.pos, enabled);
    if (WindowScrollBarRect(hwnd, SB_HORZ, &bar)) DrawScrollBar(dc, bar, false, hscroll, hscroll.pos, enabled);
    // The square where both bars meet belongs to neither bar, so it is filled on its own.
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        RECT corner{client.right, client.bottom, client.right + GetSystemMetrics(SM_CXVSCROLL),
                    client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(hwnd, dc);
}

}  // namespace zn::user

extern "C" {

// One brush per index is created on first use and kept for the life of the process, with the
// colour GetSysColor gave at that moment. Indices outside 0..31 yield null.
HBRUSH GetSysColorBrush(int index) {
    static std::mutex mutex;
    static HBRUSH brushes[32] = {};
    if (index < 0 || index >= 32) return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!brushes[index]) brushes[index] = CreateSolidBrush(GetSysColor(index));
    return brushes[index];
}

HDC GetWindowDC(HWND hwnd) {
    return zn::kernel::GuardApi<HDC>(nullptr, [&]() -> HDC {
        auto& ws = WsPainting();
        zn::gdi::WindowSurface s;
        {
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            // The DC is built from the whole-window surface, so frame drawing can reach outside
            // the client area.
            if (!w || !Describe(w, SurfaceArea::WholeWindow, s)) return nullptr;
        }
        return zn::gdi::CreateWindowDc(hwnd, s);
    });
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    return zn::kernel::GuardApi<HDC>(nullptr, [&]() -> HDC {
        if (!ps) return nullptr;
        auto& ws = WsPainting();
        bool frame;
        {
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            if (!w) return nullptr;
            // needs_frame is taken and cleared before WM_NCPAINT, so a frame invalidated during
            // that message is drawn on the next paint.
            frame = w->needs_frame;
            w->needs_frame = false;
        }
        if (frame) SendMessage(hwnd, WM_NCPAINT, 1, 0);
        RECT update;
        bool erase;
        zn::gdi::WindowSurface s;
        bool have_surface;
        {
            Lock lock(ws.Mutex());
            // The window is looked up again because WM_NCPAINT ran unlocked and may have destroyed
            // it.
            Window* w = ws.Find(hwnd);
            if (!w) return nullptr;
            update = w->update;
            erase = w->needs_erase;
            if (Empty(update) && w->internal_paint) update = {};
            // All update state is cleared before the procedure draws, so invalidations made while
            // painting build up for the next WM_PAINT.
            w->update = {};
            w->needs_paint = false;
            w->needs_erase = false;
            w->internal_paint = false;
            have_surface = Describe(w, SurfaceArea::Client, s);
            // Drawing through this DC reaches only the update area. Pixels outside it on the
            // surface are left as they were.
            if (have_surface) s.visible = Intersect(s.visible, Offset(update, s.origin.x, s.origin.y));
        }
        *ps = PAINTSTRUCT{};
        // rcPaint is filled in even when there is no surface and null is returned.
        ps->rcPaint = update;
        if (!have_surface) return nullptr;
        HDC dc = zn::gdi::CreateWindowDc(hwnd, s);
        ps->hdc = dc;
        // fErase stays TRUE when WM_ERASEBKGND returns zero, meaning the background still needs
        // erasing.
        if (dc && erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
        return dc;
    });
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

// A null window invalidates every top-level window and all its descendants whole, and wakes every
// queue.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    auto& ws = WsPainting();
    Lock lock(ws.Mutex());
    if (!hwnd) {
        for (HWND t : ws.TopLevels()) {
            if (Window* w = ws.Find(t)) Invalidate(w, nullptr, erase, ChildReach::All);
        }
        ws.WakeQueues();
        return TRUE;
    }
    Window* w = ws.Find(hwnd);
    if (!w) return FALSE;
    // After marking, the window's owning thread is woken so its message loop notices the pending
    // paint.
    Invalidate(w, rect, erase, ChildReach::Covered);
    InvalidateSiblingsAbove(w, PaintedInParent(w, rect, false), erase);
    if (ThreadQueue* q = ws.FindQueue(w->thread)) q->wake.notify_all();
    return TRUE;
}

// The rectangle is ignored: the whole update area is cleared. needs_frame and internal_paint are
// left set, so PaintNow may still send WM_PAINT.
BOOL ValidateRect(HWND hwnd, const RECT*) {
    auto& ws = WsPainting();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return FALSE;
    w->update = {};
    w->needs_paint = false;
    w->needs_erase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    auto& ws = WsPainting();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->update;
    // The rectangle is copied even when FALSE is returned. The erase argument is ignored.
    return w->needs_paint && !Empty(w->update);
}

BOOL UpdateWindow(HWND hwnd) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!IsWindow(hwnd)) return FALSE;
        // Paints synchronously and depth-first through PaintNow, whether or not anything is
        // pending for the children.
        PaintNow(hwnd);
        return TRUE;
    });
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsPainting();
        {
            Lock lock(ws.Mutex());
            Window* w = ws.Find(hwnd);
            if (!w) return FALSE;
            // RDW_NOCHILDREN takes precedence over RDW_ALLCHILDREN. The region argument is
            // ignored.
            const ChildReach reach = (flags & RDW_NOCHILDREN)    ? ChildReach::None
                                     : (flags & RDW_ALLCHILDREN) ? ChildReach::All
                                                                 : ChildReach::Covered;
            if (flags & RDW_INVALIDATE) Invalidate(w, rect, (flags & RDW_ERASE) != 0, reach);
            if (flags & RDW_FRAME) w->needs_frame = true;
            if (flags & (RDW_INVALIDATE | RDW_FRAME)) {
                const RECT none{};
                // With RDW_FRAME but not RDW_INVALIDATE, the empty area makes PaintedInParent
                // return just w->rect, because Union skips the empty side. The siblings over the
                // frame are then repainted.
                const RECT* area = (flags & RDW_INVALIDATE) ? rect : &none;
                InvalidateSiblingsAbove(w, PaintedInParent(w, area, (flags & RDW_FRAME) != 0), (flags & RDW_ERASE) != 0);
            }
            if (flags & RDW_INTERNALPAINT) w->internal_paint = true;
            if (flags & RDW_VALIDATE) {
                w->update = {};
                w->needs_paint = w->needs_erase = false;
                if (flags & RDW_NOINTERNALPAINT) w->internal_paint = false;
            }
            if (ThreadQueue* q = ws.FindQueue(w->thread)) q->wake.notify_all();
        }
        // The immediate paint runs after the mutex is released, as PaintNow requires.
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd);
        return TRUE;
    });
}

}  // extern "C"

namespace zn::user {

// Only top-level windows own a surface. The copy is the whole bitmap, cx*cy pixels in the bitmap's
// own row order, taken under the lock so the surface cannot be replaced meanwhile.
bool CopySurfacePixels(HWND top, SIZE* size, std::vector<uint32_t>* pixels) {
    auto& ws = WindowSystem::Get();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(top);
    if (!w || !w->surface) return false;
    DIBSECTION ds{};
    if (!GetObject(w->surface, sizeof ds, &ds) || !ds.dsBm.bmBits) return false;
    *size = w->surface_size;
    const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
    pixels->assign(bits, bits + static_cast<size_t>(size->cx) * size->cy);
    return true;
}

}  // namespace zn::user
