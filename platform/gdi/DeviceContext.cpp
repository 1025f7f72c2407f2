// Device contexts: creation, selection, attributes, viewport origin, clipping, saving, and
// the window system's side of GetDC. Stock objects and the simple brushes and pens.

#include <atomic>
#include <cstring>

#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

namespace zn::gdi {
namespace {

// The window system's hooks; while null, system colours use built-in defaults and GetDC can only
// make the screen DC.
std::atomic<WindowDcSource*> g_source{nullptr};

// Builds the object for one stock index, returning null for indices that name no stock object so
// the table keeps gaps there.
std::shared_ptr<GdiObject> MakeStock(int index) {
    auto brush = [](UINT style, COLORREF c) {
        auto b = std::make_shared<Brush>();
        b->style = style;
        b->color = c;
        return std::shared_ptr<GdiObject>(b);
    };
    auto pen = [](int style, COLORREF c) {
        auto p = std::make_shared<Pen>();
        p->style = style;
        p->color = c;
        return std::shared_ptr<GdiObject>(p);
    };
    // Stock fonts only describe a face and size; the face name is cut to LF_FACESIZE - 1
    // characters and relies on make_shared's zeroed LOGFONT for its terminator.
    auto font = [](const char* face, LONG height, BYTE pitch) {
        auto f = std::make_shared<Font>();
        f->log.lfHeight = height;
        f->log.lfWeight = FW_NORMAL;
        f->log.lfCharSet = DEFAULT_CHARSET;
        f->log.lfPitchAndFamily = pitch;
        std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
        return std::shared_ptr<GdiObject>(f);
    };
    switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, 0);
    case NULL_PEN: return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font("Courier New", -12, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: return font("MS Shell Dlg", -12, VARIABLE_PITCH | FF_SWISS);
    default: return nullptr;
    }
}

// Flags each stock object and registers it in the object table, so the addresses that
// GetStockObject hands out are found again by SelectObject and the lookups.
struct StockTable {
    std::shared_ptr<GdiObject> objects[DEFAULT_GUI_FONT + 1];
    StockTable() {
        for (int i = 0; i <= DEFAULT_GUI_FONT; ++i) {
            objects[i] = MakeStock(i);
            if (!objects[i]) continue;
            objects[i]->stock = true;
            ObjectTable::Instance().Add(objects[i]);
        }
    }
};

StockTable& Stock() {
    // Allocated once and never freed, so stock objects stay valid even while static objects are
    // being destroyed; C++ makes this first-call initialisation thread-safe.
    static StockTable* table = new StockTable;
    return *table;
}

// Every new DC starts with a white brush, a black pen and the system font; the caller sets the
// bitmap.
DcState DefaultState() {
    DcState s;
    s.brush = std::static_pointer_cast<Brush>(Stock().objects[WHITE_BRUSH]);
    s.pen = std::static_pointer_cast<Pen>(Stock().objects[BLACK_PEN]);
    s.font = std::static_pointer_cast<Font>(Stock().objects[SYSTEM_FONT]);
    return s;
}

// Changes a DC's bitmap, keeping the "selected into one DC only" bookkeeping.
void SwitchBitmap(Dc& dc, std::shared_ptr<Bitmap> bitmap) {
    // The old bitmap loses its owner only if this DC owns it; stock bitmaps never record an owner,
    // so one can sit in many DCs at once.
    if (dc.state.bitmap && dc.state.bitmap->selected_in == &dc) dc.state.bitmap->selected_in = nullptr;
    dc.state.bitmap = std::move(bitmap);
    if (dc.state.bitmap && !dc.state.bitmap->stock) dc.state.bitmap->selected_in = &dc;
}

}  // namespace

Dc::~Dc() {
    // Window DCs are skipped because their bitmap comes from the window surface and never gets
    // this DC as its owner.
    if (!is_window && state.bitmap && state.bitmap->selected_in == this) state.bitmap->selected_in = nullptr;
}

std::shared_ptr<Brush> StockBrush(int index) {
    // Relies on the brush indices running contiguously from WHITE_BRUSH to NULL_BRUSH.
    if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
    return std::static_pointer_cast<Brush>(Stock().objects[index]);
}

COLORREF DefaultSysColor(int index) {
    static const COLORREF kColors[] = {
        RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),    RGB(128, 128, 128), RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),        RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128),  RGB(10, 36, 106),   RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128),  RGB(0, 0, 0),       RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200),  RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),  RGB(192, 192, 192), RGB(10, 36, 106),
        RGB(212, 208, 200)};
    // An index outside the table gives 0, black.
    if (index < 0 || index >= static_cast<int>(std::size(kColors))) return 0;
    return kColors[index];
}

COLORREF SysColor(int index) {
    WindowDcSource* source = g_source.load();
    return source ? source->SysColor(index) : DefaultSysColor(index);
}

void SetWindowDcSource(WindowDcSource* source) { g_source.store(source); }

HDC CreateWindowDc(HWND window, const WindowSurface& surface) {
    return zn::GuardEdge(nullptr, [&]() -> HDC {
        auto dc = std::make_shared<Dc>();
        dc->state = DefaultState();
        dc->is_window = true;
        dc->window = window;
        // base is the window's origin inside the surface bitmap, and visible is the part of that
        // bitmap the window may paint.
        dc->state.bitmap = LookupBitmap(surface.bitmap);
        dc->base = surface.origin;
        dc->visible = surface.visible;
        return AddObject<HDC>(dc);
    });
}

HWND WindowOfDc(HDC handle) {
    auto dc = LookupDc(handle);
    return dc && dc->is_window ? dc->window : nullptr;
}

// Pixel = logical + base + viewport; with base (10,20) and viewport (5,0), logical (0,0) lands at
// pixel (15,20).
bool MakeCanvas(const Dc& dc, Canvas& canvas) {
    Bitmap* b = dc.state.bitmap.get();
    if (!b) return false;
    canvas.bitmap = b;
    RECT clip{0, 0, b->width, b->height};
    if (dc.is_window) clip = Intersect(clip, dc.visible);
    if (dc.state.has_clip) {
        const RECT& c = dc.state.clip;
        // The stored clip already includes the viewport from the time it was set, so only the
        // window base is added here.
        clip = Intersect(clip, RECT{c.left + dc.base.x, c.top + dc.base.y, c.right + dc.base.x, c.bottom + dc.base.y});
    }
    canvas.clip = clip;
    canvas.dx = dc.base.x + dc.state.viewport.x;
    canvas.dy = dc.base.y + dc.state.viewport.y;
    return !RectEmpty(clip);
}

}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

HGDIOBJ GetStockObject(int index) {
    // Indices inside the range that name no stock object return null from the table.
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    return zn::GuardEdge(nullptr, [&] { return static_cast<HGDIOBJ>(Stock().objects[index].get()); });
}

HDC CreateCompatibleDC(HDC) {
    return zn::GuardEdge(nullptr, [&]() -> HDC {
        auto dc = std::make_shared<Dc>();
        dc->state = DefaultState();
        // The DC passed in is ignored; every memory DC starts on the default bitmap.
        dc->state.bitmap = DefaultDcBitmap();
        return AddObject<HDC>(dc);
    });
}

BOOL DeleteDC(HDC handle) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    // The local shared_ptr keeps the DC alive until this returns, so its destructor and bitmap
    // release run after the window source is told.
    ObjectTable::Instance().Remove(handle);
    if (dc->is_window) {
        // Tells the window source that drawing into that window through this DC has finished.
        if (WindowDcSource* source = g_source.load()) source->DrawingDone(dc->window);
    }
    return TRUE;
}

HDC GetDC(HWND window) {
    return zn::GuardEdge(nullptr, [&]() -> HDC {
        WindowSurface surface;
        WindowDcSource* source = g_source.load();
        if (source && source->Surface(window, surface)) return CreateWindowDc(window, surface);
        // A window the source could not give a surface for yields no DC.
        if (window) return nullptr;
        // Without a window system the screen is a DC that draws nowhere but can make bitmaps.
        return CreateWindowDc(nullptr, WindowSurface{});
    });
}

int ReleaseDC(HWND, HDC handle) {
    auto dc = LookupDc(handle);
    if (!dc || !dc->is_window) return 0;
    // Only window DCs are released here; memory DCs must go through DeleteDC and give 0.
    return DeleteDC(handle) ? 1 : 0;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object_handle) {
    return zn::GuardEdge(nullptr, [&]() -> HGDIOBJ {
        auto dc = LookupDc(handle);
        auto object = ObjectTable::Instance().Find(object_handle);
        if (!dc || !object) return nullptr;
        DcState& s = dc->state;
        switch (object->kind) {
        case ObjectKind::Bitmap: {
            auto b = std::static_pointer_cast<Bitmap>(object);
            // Window DCs keep the surface bitmap, so selecting a bitmap into one fails.
            if (dc->is_window) return nullptr;
            if (b->selected_in && b->selected_in != dc.get()) return nullptr;  // one DC at a time
            // The previous bitmap's address is returned as its handle, as for the other kinds
            // below.
            HGDIOBJ old = s.bitmap.get();
            SwitchBitmap(*dc, b);
            return old;
        }
        case ObjectKind::Brush: {
            HGDIOBJ old = s.brush.get();
            s.brush = std::static_pointer_cast<Brush>(object);
            return old;
        }
        case ObjectKind::Pen: {
            HGDIOBJ old = s.pen.get();
            s.pen = std::static_pointer_cast<Pen>(object);
            return old;
        }
        case ObjectKind::Font: {
            HGDIOBJ old = s.font.get();
            s.font = std::static_pointer_cast<Font>(object);
            return old;
        }
        case ObjectKind::Region: {
            // Regions are copied into the clip rather than kept, and the result is the clip's
            // complexity cast to a handle, not a previous object.
            const int kind = SelectClipRgn(handle, static_cast<HRGN>(object_handle));
            return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
        }
        default: return nullptr;
        }
    });
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    auto dc = LookupDc(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_BITMAP: return dc->state.bitmap.get();
    case OBJ_BRUSH: return dc->state.brush.get();
    case OBJ_PEN: return dc->state.pen.get();
    case OBJ_FONT: return dc->state.font.get();
    default: return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return zn::GuardEdge(nullptr, [&] {
        auto b = std::make_shared<Brush>();
        // Only the low 24 bits are kept, so flag bits in the top byte of a COLORREF are dropped.
        b->color = color & 0xFFFFFF;
        return AddObject<HBRUSH>(b);
    });
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    // Only solid and null brushes can be drawn here; other styles fail without creating anything.
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
    return zn::GuardEdge(nullptr, [&] {
        auto b = std::make_shared<Brush>();
        b->style = brush->lbStyle;
        b->color = brush->lbColor & 0xFFFFFF;
        return AddObject<HBRUSH>(b);
    });
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    return zn::GuardEdge(nullptr, [&] {
        auto p = std::make_shared<Pen>();
        p->style = style;
        // Widths below 1, including 0 and negatives, become one-pixel pens.
        p->width = width < 1 ? 1 : width;
        p->color = color & 0xFFFFFF;
        return AddObject<HPEN>(p);
    });
}

// Generates a setter that returns the previous value and a getter, both returning the failure
// value for an unknown DC.
#define ZN_DC_ATTRIBUTE(Type, Set, Get, field, failure)   \
    Type Set(HDC handle, Type value) {                    \
        auto dc = LookupDc(handle);                       \
        if (!dc) return failure;                          \
        Type old = dc->state.field;                       \
        dc->state.field = value;                          \
        return old;                                       \
    }                                                     \
    Type Get(HDC handle) {                                \
        auto dc = LookupDc(handle);                       \
        return dc ? dc->state.field : failure;            \
    }
ZN_DC_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, text_color, CLR_INVALID)
ZN_DC_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, bk_color, CLR_INVALID)
ZN_DC_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, text_align, GDI_ERROR)
#undef ZN_DC_ATTRIBUTE

int SetBkMode(HDC handle, int mode) {
    auto dc = LookupDc(handle);
    // Other modes are refused with 0 and leave the DC unchanged.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = dc->state.bk_mode;
    dc->state.bk_mode = mode;
    return old;
}

int GetBkMode(HDC handle) {
    auto dc = LookupDc(handle);
    return dc ? dc->state.bk_mode : 0;
}

int SetStretchBltMode(HDC handle, int mode) {
    auto dc = LookupDc(handle);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int old = dc->state.stretch_mode;
    dc->state.stretch_mode = mode;
    return old;
}

int GetStretchBltMode(HDC handle) {
    auto dc = LookupDc(handle);
    return dc ? dc->state.stretch_mode : 0;
}

BOOL SetBrushOrgEx(HDC handle, int, int, POINT* old) {
    // Only solid brushes exist here, so the origin changes nothing.
    if (!LookupDc(handle)) return FALSE;
    if (old) *old = POINT{0, 0};
    return TRUE;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* old) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.viewport;
    // Takes effect through MakeCanvas on later drawing; a clip set earlier keeps its place, since
    // IntersectClipRect stored it with the old viewport.
    dc->state.viewport = POINT{x, y};
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, POINT* old) {
    auto dc = LookupDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.viewport;
    dc->state.viewport.x += dx;
    dc->state.viewport.y += dy;
    return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* origin) {
    auto dc = LookupDc(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.viewport;
    return TRUE;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return zn::GuardEdge(nullptr, [&] {
        auto r = std::make_shared<Region>();
        // Corners may be given in either order; Normalized swaps them so the rectangle is never
        // inverted.
        r->rect = Normalized(RECT{left, top, right, bottom});
        return AddObject<HRGN>(r);
    });
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    auto r = LookupRegion(handle);
    if (!r) return FALSE;
    r->rect = Normalized(RECT{left, top, right, bottom});
    return TRUE;
}

int GetRgnBox(HRGN handle, RECT* rect) {
    auto r = LookupRegion(handle);
    if (!r || !rect) return ERROR;
    *rect = r->rect;
    return RectEmpty(r->rect) ? NULLREGION : SIMPLEREGION;
}

int SelectClipRgn(HDC handle, HRGN region) {
    auto dc = LookupDc(handle);
    if (!dc) return ERROR;
    // A null region removes the clip altogether.
    if (!region) {
        dc->state.has_clip = false;
        return SIMPLEREGION;
    }
    auto r = LookupRegion(region);
    if (!r) return ERROR;
    dc->state.has_clip = true;
    // Region coordinates are taken as they stand, shifted only by the window base in MakeCanvas
    // and not by the viewport.
    dc->state.clip = r->rect;  // a copy: the region stays the caller's
    return RectEmpty(r->rect) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    auto dc = LookupDc(handle);
    if (!dc) return ERROR;
    DcState& s = dc->state;
    RECT r = Normalized(RECT{left, top, right, bottom});
    // Logical coordinates are fixed with the viewport current at the call; the first call replaces
    // the absent clip, later ones narrow it.
    r = RECT{r.left + s.viewport.x, r.top + s.viewport.y, r.right + s.viewport.x, r.bottom + s.viewport.y};
    s.clip = s.has_clip ? Intersect(s.clip, r) : r;
    s.has_clip = true;
    return RectEmpty(s.clip) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC handle, RECT* rect) {
    auto dc = LookupDc(handle);
    if (!dc || !rect) return ERROR;
    Canvas canvas;
    if (!MakeCanvas(*dc, canvas)) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = RECT{canvas.clip.left - canvas.dx, canvas.clip.top - canvas.dy, canvas.clip.right - canvas.dx,
                 canvas.clip.bottom - canvas.dy};
    return SIMPLEREGION;
}

int SaveDC(HDC handle) {
    auto dc = LookupDc(handle);
    if (!dc) return 0;
    return zn::GuardEdge(0, [&] {
        // Stores a full copy of the state, and the new depth, starting at 1, is the level
        // RestoreDC takes.
        dc->saved.push_back(dc->state);
        return static_cast<int>(dc->saved.size());
    });
}

BOOL RestoreDC(HDC handle, int saved) {
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        auto dc = LookupDc(handle);
        if (!dc) return FALSE;
        const int count = static_cast<int>(dc->saved.size());
        // Negative levels count back from the newest: with 3 saved, -1 means level 3 and -3 means
        // level 1; that entry and all above it are dropped.
        const int level = saved < 0 ? count + saved + 1 : saved;
        if (level < 1 || level > count) return FALSE;
        DcState state = std::move(dc->saved[level - 1]);
        dc->saved.resize(level - 1);
        // The current bitmap stays in the DC until SwitchBitmap runs, so it can give up ownership
        // before the saved one is reselected.
        auto bitmap = state.bitmap;
        state.bitmap = dc->state.bitmap;
        dc->state = std::move(state);
        // Window DCs keep their surface bitmap whatever was saved.
        if (!dc->is_window) SwitchBitmap(*dc, bitmap);
        return TRUE;
    });
}

int GetDeviceCaps(HDC handle, int index) {
    auto dc = LookupDc(handle);
    if (!dc) return 0;
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Only a window DC with a surface reports its bitmap's size; every other DC reports a fixed
    // 1920 by 1080.
    case HORZRES: return dc->is_window && dc->state.bitmap ? dc->state.bitmap->width : 1920;
    case VERTRES: return dc->is_window && dc->state.bitmap ? dc->state.bitmap->height : 1080;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0080 | 0x0200 | 0x0800 | 0x2000;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

}  // extern "C"
