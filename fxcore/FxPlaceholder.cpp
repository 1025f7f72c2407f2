/*
 * Fills a frame with a placeholder picture for source A or B. LoadPlaceholder first tries a bitmap
 * resource, which is turned into an RGB32 image, cut by CentredCrop to the frame's aspect ratio
 * and scaled into the frame. When that fails, it draws a large letter with a drop shadow on a
 * coloured background in a memory DIB and converts that into the frame. MemoryPicture and
 * ScopedFont own the GDI objects of the drawing and release them at scope end, in reverse order of
 * creation.
 */
#include <cmath>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "platform/gdi/Gdi.h"
#include "runtime/FxFrameDesc.h"
#include "runtime/Zrl.h"

namespace {

// Resource ids of the bitmaps tried for source A and for source B before a letter is drawn.
constexpr UINT kPlaceholderBitmapA = 370;
constexpr UINT kPlaceholderBitmapB = 371;

// The largest window of the target's aspect ratio centred in a width x height picture:
// the sides are cut when the picture is wider, else top and bottom.
RECT CentredCrop(int width, int height, int target_width, int target_height) {
    RECT crop = {0, 0, width, height};
    // The ratios are cross-multiplied in 64 bits so they compare without division or overflow. For
    // an 800 x 600 picture and a 16 x 9 frame, wide = 7200 and tall = 9600, so the height is cut
    // to lround(800 * 9 / 16) = 450 rows starting at row 75. Equal ratios keep the whole picture.
    std::int64_t wide = static_cast<std::int64_t>(width) * target_height;
    std::int64_t tall = static_cast<std::int64_t>(height) * target_width;
    if (wide > tall) {
        int w = static_cast<int>(std::lround(static_cast<double>(height) * target_width / target_height));
        crop.left = (width - w) / 2;
        crop.right = crop.left + w;
    } else if (tall > wide) {
        int h = static_cast<int>(std::lround(static_cast<double>(width) * target_height / target_width));
        crop.top = (height - h) / 2;
        crop.bottom = crop.top + h;
    }
    return crop;
}

// A 32-bit top-down DIB section with a memory device context selected into it.
class MemoryPicture {
public:
    // Ok stays false unless the DC and the DIB were both made and the DIB was selected; the
    // destructor handles every partial outcome.
    MemoryPicture(int width, int height) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = zn::gdi::CreateTopDownDib32(width, height, &m_bits);
        if (m_dc && m_bitmap)
            m_old = SelectObject(m_dc, m_bitmap);
    }
    ~MemoryPicture() {
        // The original object is selected back before the DIB is deleted, since GDI does not
        // delete a bitmap that is still selected into a DC.
        if (m_old)
            SelectObject(m_dc, m_old);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_dc)
            DeleteDC(m_dc);
    }
    MemoryPicture(const MemoryPicture&) = delete;
    MemoryPicture& operator=(const MemoryPicture&) = delete;

    bool Ok() const { return m_old && m_bits; }
    HDC Dc() const { return m_dc; }
    void* Bits() const { return m_bits; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

class ScopedFont {
public:
    // Takes ownership of font. A NULL font is not selected, so the DC keeps its current one.
    ScopedFont(HDC dc, HFONT font) : m_dc(dc), m_font(font), m_old(font ? SelectObject(dc, font) : nullptr) {}
    ~ScopedFont() {
        if (m_old)
            SelectObject(m_dc, m_old);
        if (m_font)
            DeleteObject(m_font);
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

}  // namespace

int CFxCommonClient::LoadPlaceholder(FxFrameDesc* frame, BOOL is_a) {
    if (LoadResourceFrame(frame, is_a ? kPlaceholderBitmapA : kPlaceholderBitmapB))
        return 1;
    return DrawPlaceholderLetter(frame, is_a);
}

int CFxCommonClient::LoadResourceFrame(FxFrameDesc* frame, UINT bitmap_id) {
    if (!frame || !frame->pixels || frame->width <= 0 || frame->height <= 0)
        return 0;
    HBITMAP bitmap = LoadBitmap(bitmap_id);
    if (!bitmap)
        return 0;
    FxFrameDesc picture;
    picture.format = FX_PIXFMT_RGB32;
    int status = ZrlImageFromBitmap(&picture, bitmap);
    DeleteObject(bitmap);
    if (status != 0 || !picture.pixels) {
        ZrlFreeImage(&picture);
        return 0;
    }
    RECT crop = CentredCrop(picture.width, picture.height, frame->width, frame->height);
    // window is a view into picture's pixels with picture's stride, so it has to be converted
    // before picture is freed. RGB32 takes 4 bytes per pixel, which gives the column offset.
    FxFrameDesc window = picture;
    window.width = crop.right - crop.left;
    window.height = crop.bottom - crop.top;
    window.pixels = picture.Row(crop.top) + crop.left * 4;
    // A crop of zero width or height, which an extreme aspect ratio can produce, counts as failure
    // instead of being scaled.
    status = window.width > 0 && window.height > 0 ? ZrlConvertScaleImage(frame, &window) : -1;
    ZrlFreeImage(&picture);
    return status == 0;
}

int CFxCommonClient::DrawPlaceholderLetter(FxFrameDesc* frame, BOOL is_a) {
    return is_a ? DrawPlaceholderText(frame, "A", RGB(255, 255, 255), RGB(0, 68, 119))
                : DrawPlaceholderText(frame, "B", RGB(255, 249, 157), RGB(109, 0, 38));
}

int CFxCommonClient::DrawPlaceholderText(FxFrameDesc* frame, const char* text, COLORREF text_color,
                                         COLORREF back_color) {
    if (!frame || !frame->pixels || frame->width <= 0 || frame->height <= 0 || !text)
        return 0;
    const int width = frame->width;
    const int height = frame->height;
    // The shadow is the background at half intensity, for example RGB(0, 68, 119) gives RGB(0, 34,
    // 59).
    const COLORREF shadow_color = RGB(GetRValue(back_color) / 2, GetGValue(back_color) / 2, GetBValue(back_color) / 2);
    const int length = static_cast<int>(std::strlen(text));

    MemoryPicture picture(width, height);
    if (!picture.Ok())
        return 0;
    HDC dc = picture.Dc();
    RECT all = {0, 0, width, height};
    HBRUSH background = CreateSolidBrush(back_color);
    FillRect(dc, &all, background);
    DeleteObject(background);

    // The font is bold, italic and as tall as the frame. It is declared after picture, so it is
    // deselected and deleted before the DC goes away.
    ScopedFont font(dc, CreateFont(height, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN,
                                   "Times New Roman"));
    SIZE extent = {};
    GetTextExtentPoint32(dc, text, length, &extent);
    const int x = (width - extent.cx) / 2;
    const int y = (height - extent.cy) / 2;
    // The shadow sits offset pixels right and down, and the letter offset pixels left and up. A
    // 300-pixel-wide letter gives offset 10, so they end up 20 pixels apart.
    const int offset = extent.cx / 30;
    // TRANSPARENT keeps each TextOut from painting a background box, so the shadow stays visible
    // behind the letter.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, shadow_color);
    TextOut(dc, x + offset, y + offset, text, length);
    SetTextColor(dc, text_color);
    TextOut(dc, x - offset, y - offset, text, length);

    // Converted rather than copied, so that frames of any format and row order get the
    // picture the right way up.
    FxFrameDesc source;
    source.format = FX_PIXFMT_RGB32;
    source.width = width;
    source.height = height;
    source.stride = width * 4;
    source.bpp = 32;
    source.pixels = static_cast<std::uint8_t*>(picture.Bits());
    return ZrlConvertImage(frame, &source) == 0;
}
