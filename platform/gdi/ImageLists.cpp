// Image lists: equal-sized images cut from strip bitmaps, each kept as a 32-bit picture
// with a mask, drawn transparently.

#include <algorithm>

#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"

namespace zn::gdi {
namespace {

// Each image is stored as its own Icon of exactly cx by cy, so drawing, replacing and removing
// work on single entries and never go back to a strip. flags is kept so that later cuts and draws
// can test ILC_MASK.
struct ImageList : GdiObject {
    ImageList() : GdiObject(ObjectKind::ImageList) {}
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::vector<std::shared_ptr<Icon>> images;
};

// Gives null both for unknown handles and for handles of another object kind, and every entry
// point below checks for that before touching a list.
std::shared_ptr<ImageList> LookupList(const void* handle) {
    return Lookup<ImageList>(handle, ObjectKind::ImageList);
}

// Image i of a strip as an icon of the list's size. mask: a 1-bit (or any) mask strip
// (non-black = transparent), or none; mask_color: pixels of this colour become transparent
// (and black, as Windows leaves them).
std::shared_ptr<Icon> Cut(const ImageList& list, const Bitmap& strip, int index, const Bitmap* mask,
                          const COLORREF* mask_color) {
    // Each image gets a fresh 32-bit colour picture and a 1-bit mask, so the list does not depend
    // on the strip bitmap after the call.
    auto color = MakeBitmap(list.cx, list.cy, true, 32, true);
    auto bits = MakeBitmap(list.cx, list.cy, true, 1, false);
    if (!color || !bits) return nullptr;
    bits->mono_ddb = true;
    // Without ILC_MASK both the mask strip and the mask colour are ignored, and every pixel stays
    // opaque.
    const bool use_mask = (list.flags & ILC_MASK) != 0;
    const std::uint32_t key = mask_color ? ColorToBgra(*mask_color) : 0;
    for (int y = 0; y < list.cy; ++y)
        for (int x = 0; x < list.cx; ++x) {
            // Image index starts index * cx columns into the strip: with cx 16, image 2 reads
            // strip columns 32 to 47.
            const int sx = index * list.cx + x;
            std::uint32_t c = 0;
            bool transparent = false;
            // Pixels past the strip's right or bottom edge, as in a short last image, stay opaque
            // black.
            if (sx < strip.width && y < strip.height) {
                c = NativeToBgra(strip, ReadNative(strip, strip.Row(y), sx));
                // Only a 32-bit strip keeps its top byte; for other depths it is cleared, so that
                // the colour-key test compares only the colour.
                if (strip.bpp != 32) c &= 0xFFFFFF;
                if (use_mask && mask && sx < mask->width && y < mask->height)
                    transparent = (NativeToBgra(*mask, ReadNative(*mask, mask->Row(y), sx)) & 0xFFFFFF) != 0;
                if (use_mask && mask_color && (c & 0xFFFFFF) == key) transparent = true;
            }
            // A transparent pixel is stored as black colour with a set mask bit, so a masked draw
            // leaves the background there.
            if (transparent) c = 0;
            WriteNative(*color, color->Row(y), x, c);
            WriteNative(*bits, bits->Row(y), x, transparent ? 1 : 0);
        }
    return MakeIcon(color.get(), *bits, true, POINT{0, 0});
}

// Cuts as many images as fit across the strip and appends them. It returns the index of the first
// new image, or -1 for an unknown list or strip, or a failed cut.
int AddStrip(HIMAGELIST handle, HBITMAP image, HBITMAP mask_handle, const COLORREF* mask_color) {
    auto list = LookupList(handle);
    auto strip = LookupBitmap(image);
    if (!list || !strip) return -1;
    auto mask = LookupBitmap(mask_handle);
    // The strip width divided by cx, rounded down but at least 1. In a 16-wide list, a 40-wide
    // strip gives 2 images and a 10-wide strip still gives 1, padded by Cut.
    const int count = std::max(1, strip->width / list->cx);
    const int first = static_cast<int>(list->images.size());
    for (int i = 0; i < count; ++i) {
        auto icon = Cut(*list, *strip, i, mask.get(), mask_color);
        // A failure partway through leaves the images already appended in the list.
        if (!icon) return -1;
        list->images.push_back(std::move(icon));
    }
    return first;
}

}  // namespace
}  // namespace zn::gdi

using namespace zn::gdi;

extern "C" {

// Accepts sizes from 1 to 4096 only and returns null for others before anything is allocated. The
// list always starts empty: initial only reserves room, clamped to 0..1024, and the last parameter
// is ignored.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
    return zn::GuardEdge(nullptr, [&] {
        auto list = std::make_shared<ImageList>();
        list->cx = cx;
        list->cy = cy;
        list->flags = flags;
        list->images.reserve(static_cast<std::size_t>(std::clamp(initial, 0, 1024)));
        return AddObject<HIMAGELIST>(list);
    });
}

// Fails for handles that are not image lists, so no other kind of object can be removed through
// this call.
BOOL ImageList_Destroy(HIMAGELIST handle) {
    if (!LookupList(handle)) return FALSE;
    ObjectTable::Instance().Remove(handle);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    auto list = LookupList(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    auto list = LookupList(handle);
    if (!list || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    return zn::GuardEdge(-1, [&] { return AddStrip(list, image, mask, nullptr); });
}

// The colour is passed by address so that Cut can tell "no key" (null) from any real colour, black
// included.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask_color) {
    return zn::GuardEdge(-1, [&] { return AddStrip(list, image, nullptr, &mask_color); });
}

// Only the strip's first image is cut into the slot. The index must already exist, so this call
// never grows the list.
BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask_handle) {
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        auto list = LookupList(handle);
        auto strip = LookupBitmap(image);
        if (!list || !strip || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
        auto mask = LookupBitmap(mask_handle);
        auto icon = Cut(*list, *strip, 0, mask.get(), nullptr);
        if (!icon) return FALSE;
        list->images[static_cast<std::size_t>(index)] = std::move(icon);
        return TRUE;
    });
}

// An index of -1 appends and an existing index is overwritten. The result is the slot written, or
// -1.
int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon_handle) {
    return zn::GuardEdge(-1, [&]() -> int {
        auto list = LookupList(handle);
        auto icon = LookupIcon(icon_handle);
        if (!list || !icon || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
        // Drawn at the list's size into a fresh picture so that the list owns its copy.
        auto color = MakeBitmap(list->cx, list->cy, true, 32, true);
        auto mask = MakeBitmap(list->cx, list->cy, true, 1, false);
        if (!color || !mask) return -1;
        mask->mono_ddb = true;
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x) {
                // Nearest-pixel scaling: for a 48-wide icon in a 16-wide list, x 5 reads source
                // column 15.
                const int sx = x * icon->width / list->cx, sy = y * icon->height / list->cy;
                const std::uint32_t m = ReadNative(*icon->mask, icon->mask->Row(sy), sx);
                // An icon without a colour bitmap has a mask of double height. The bottom half, at
                // row sy + height, supplies white or black.
                std::uint32_t c = icon->color ? ReadNative(*icon->color, icon->color->Row(sy), sx)
                                              : (ReadNative(*icon->mask, icon->mask->Row(sy + icon->height), sx) ? 0xFFFFFFu : 0u);
                // Icons with alpha treat alpha 0 as transparent and keep their colour as it is.
                // Other icons use the mask bit and have their colour zeroed where it is
                // transparent.
                const bool transparent = icon->has_alpha ? (c >> 24) == 0 : m != 0;
                WriteNative(*mask, mask->Row(y), x, transparent ? 1 : 0);
                WriteNative(*color, color->Row(y), x, transparent && !icon->has_alpha ? 0 : c);
            }
        auto copy = MakeIcon(color.get(), *mask, true, POINT{0, 0});
        if (!copy) return -1;
        if (index == -1) {
            list->images.push_back(std::move(copy));
            return static_cast<int>(list->images.size()) - 1;
        }
        list->images[static_cast<std::size_t>(index)] = std::move(copy);
        return index;
    });
}

// An index of -1 empties the list. After a single erase, the later images move down one index.
BOOL ImageList_Remove(HIMAGELIST handle, int index) {
    auto list = LookupList(handle);
    if (!list) return FALSE;
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc_handle, int x, int y, UINT style) {
    return zn::GuardEdge(FALSE, [&]() -> BOOL {
        auto list = LookupList(handle);
        auto dc = LookupDc(dc_handle);
        if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
        const Icon& icon = *list->images[static_cast<std::size_t>(index)];
        // An icon with alpha is drawn masked even in a list created without ILC_MASK.
        const bool masked = (list->flags & ILC_MASK) || icon.has_alpha;
        // ILD_MASK draws only the mask and skips any blending.
        if (style & ILD_MASK) {
            DrawIconOn(*dc, icon, x, y, list->cx, list->cy, DI_MASK);
            return TRUE;
        }
        DrawIconOn(*dc, icon, x, y, list->cx, list->cy, masked ? DI_NORMAL : DI_IMAGE);
        if (style & (ILD_BLEND25 | ILD_BLEND50)) {
            // Selected look: the opaque pixels are mixed with the highlight colour.
            Canvas canvas;
            // If no canvas can be made, the image has already been drawn, so the call still
            // reports success.
            if (!MakeCanvas(*dc, canvas)) return TRUE;
            // Amounts are out of 256: 128 is half and 64 a quarter. ILD_BLEND50 wins when both
            // flags are set.
            const unsigned amount = (style & ILD_BLEND50) ? 128 : 64;
            const std::uint32_t highlight = ColorToBgra(SysColor(13));
            for (int j = 0; j < list->cy; ++j)
                for (int i = 0; i < list->cx; ++i)
                    if (!masked || !ReadNative(*icon.mask, icon.mask->Row(j), i))
                        BlendPixel(canvas, x + i + canvas.dx, y + j + canvas.dy, highlight, amount);
        }
        return TRUE;
    });
}

}  // extern "C"
