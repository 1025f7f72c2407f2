#pragma once

// The objects behind the drawing handles, and the per-process table that hands them out.
// Internal to platform/gdi.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace zn::gdi {

enum class ObjectKind { Bitmap, Brush, Pen, Font, Region, Dc, Icon, ImageList };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    ObjectKind kind;
    bool stock = false;   // never deleted
    bool shared = false;  // LR_SHARED images: destroy calls succeed and do nothing
};

// A bitmap of any supported depth. Rows are kept in the order they were created with, so
// that the bits of a DIB section are exactly what its creator sees.
struct Bitmap : GdiObject {
    Bitmap() : GdiObject(ObjectKind::Bitmap) {}
    int width = 0;
    int height = 0;          // always positive
    bool top_down = true;    // memory order of rows
    int bpp = 32;
    int stride = 0;          // bytes per row in memory, positive
    bool is_dib = false;     // a DIB section (false: device bitmap)
    bool mono_ddb = false;   // 1-bit device bitmap: blits map 0/1 to the text/background colours
    DWORD compression = 0;   // BI_RGB or BI_BITFIELDS
    DWORD masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
    std::vector<RGBQUAD> colors;  // colour table of depths up to 8
    std::vector<BYTE> storage;    // owned pixels (empty for views)
    BYTE* bits = nullptr;
    void* selected_in = nullptr;  // the DC holding it

    BYTE* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(top_down ? y : height - 1 - y) * stride; }
};

struct Brush : GdiObject {
    Brush() : GdiObject(ObjectKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

struct Pen : GdiObject {
    Pen() : GdiObject(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Font : GdiObject {
    Font() : GdiObject(ObjectKind::Font) {}
    LOGFONT log{};
};

struct Region : GdiObject {
    Region() : GdiObject(ObjectKind::Region) {}
    RECT rect{};
};

struct Icon : GdiObject {
    Icon() : GdiObject(ObjectKind::Icon) {}
    bool is_icon = true;
    int width = 0;
    int height = 0;
    POINT hotspot{};
    std::shared_ptr<Bitmap> mask;   // 1 bit, height (or 2 x height without colour)
    std::shared_ptr<Bitmap> color;  // may be null; ours are 32-bit top-down
    bool has_alpha = false;         // colour alpha bytes are used instead of the mask
};

struct DcState {
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Font> font;
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    UINT text_align = 0;
    int stretch_mode = BLACKONWHITE;
    POINT viewport{};
    POINT position{};
    bool has_clip = false;
    RECT clip{};  // device coordinates
};

struct Dc : GdiObject {
    Dc() : GdiObject(ObjectKind::Dc) {}
    ~Dc() override;
    DcState state;
    std::vector<DcState> saved;
    bool is_window = false;  // draws on a window surface (GetDC/CreateWindowDc)
    HWND window = nullptr;
    POINT base{};            // the window's client origin in its surface
    RECT visible{};          // surface pixels the window may draw on
};

// The live handle table. A handle is the object's address; lookups check the kind, so
// a stale or foreign handle fails cleanly instead of being followed.
class ObjectTable {
public:
    static ObjectTable& Instance();
    void* Add(std::shared_ptr<GdiObject> object);
    std::shared_ptr<GdiObject> Find(const void* handle) const;
    std::shared_ptr<GdiObject> Remove(const void* handle);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<const void*, std::shared_ptr<GdiObject>> m_objects;
};

template <typename T>
std::shared_ptr<T> Lookup(const void* handle, ObjectKind kind) {
    if (!handle) return nullptr;
    auto object = ObjectTable::Instance().Find(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}

inline std::shared_ptr<Bitmap> LookupBitmap(const void* h) { return Lookup<Bitmap>(h, ObjectKind::Bitmap); }
inline std::shared_ptr<Dc> LookupDc(const void* h) { return Lookup<Dc>(h, ObjectKind::Dc); }
inline std::shared_ptr<Brush> LookupBrush(const void* h) { return Lookup<Brush>(h, ObjectKind::Brush); }
inline std::shared_ptr<Pen> LookupPen(const void* h) { return Lookup<Pen>(h, ObjectKind::Pen); }
inline std::shared_ptr<Font> LookupFont(const void* h) { return Lookup<Font>(h, ObjectKind::Font); }
inline std::shared_ptr<Region> LookupRegion(const void* h) { return Lookup<Region>(h, ObjectKind::Region); }
inline std::shared_ptr<Icon> LookupIcon(const void* h) { return Lookup<Icon>(h, ObjectKind::Icon); }

template <typename H, typename T>
H AddObject(std::shared_ptr<T> object) {
    return static_cast<H>(ObjectTable::Instance().Add(std::move(object)));
}

// ---- bitmaps (Bitmaps.cpp) ----
// A new bitmap of the given geometry with zeroed pixels; null when the geometry is bad or
// memory runs out. Rows of DIBs are padded to 4 bytes.
std::shared_ptr<Bitmap> MakeBitmap(int width, int height, bool top_down, int bpp, bool is_dib);
// A view (no copy) over a packed DIB's pixels, for SetDIBitsToDevice and StretchDIBits;
// null when the header is not one we draw from. rows: rows present in bits.
std::shared_ptr<Bitmap> MakeDibView(const BITMAPINFO* info, UINT usage, const void* bits, int rows);
// Fills a bitmap's format (depth, masks, colour table) from a DIB header; false when unsupported.
bool ApplyDibFormat(Bitmap& bitmap, const BITMAPINFO* info, UINT usage);
std::shared_ptr<Bitmap> CloneBitmap(const Bitmap& source);
// The bitmap a memory DC starts with.
std::shared_ptr<Bitmap> DefaultDcBitmap();
// The colour table GetDIBits uses for a palette depth the bitmap does not have.
std::vector<RGBQUAD> DefaultPalette(int bpp);

// ---- icons (Icons.cpp) ----
// An icon from a colour bitmap (any depth, or null for a monochrome icon whose mask holds
// both halves) and a 1-bit mask; both are copied. Null when the sizes disagree.
std::shared_ptr<Icon> MakeIcon(const Bitmap* color, const Bitmap& mask, bool is_icon, POINT hotspot);
// Draws an icon scaled to cx x cy at logical (x, y); flags DI_MASK and/or DI_IMAGE.
void DrawIconOn(const Dc& dc, const Icon& icon, int x, int y, int cx, int cy, UINT flags);

// ---- device contexts (DeviceContext.cpp) ----
COLORREF SysColor(int index);
std::shared_ptr<Brush> StockBrush(int index);

}  // namespace zn::gdi
