/*
 * Loads the control's bitmap and optional mask through the common client and paints them when the
 * owner-drawn control sends WM_DRAWITEM. With a mask, the mask is ANDed onto the background and
 * the bitmap ORed over it. Without one, a 32-bit bitmap is alpha-blended and any other bitmap is
 * copied. A bitmap without a mask but with a tint is tinted to the button face colour, and it is
 * reloaded when the system colours change.
 */
#include "ui/CFxBitmapControl.h"

#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"

namespace {

constexpr BYTE kOpaque = 255;

// Draws bitmap at (x, y) of dc with the raster operation; with per-pixel alpha instead
// when blend is set and the bitmap has 32 bits. FALSE when nothing was drawn.
BOOL Blit(HDC dc, int x, int y, HBITMAP bitmap, DWORD rop, bool blend) {
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info))
        return FALSE;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL done = FALSE;
    if (blend && info.bmBitsPixel == 32) {
        // A constant alpha of 255 leaves only the bitmap's per-pixel alpha in effect.
        BLENDFUNCTION function{AC_SRC_OVER, 0, kOpaque, AC_SRC_ALPHA};
        done = AlphaBlend(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight, function);
    }
    // Falls back to BitBlt when the blend failed or was not asked for.
    if (!done)
        done = BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, rop);
    SelectObject(memory, old);
    DeleteDC(memory);
    return done;
}

}  // namespace

CFxBitmapControl::CFxBitmapControl(WORD id, WORD bitmap_id, WORD mask_id, UINT tint)
    : CFxControl(id), m_bitmap_id(bitmap_id), m_mask_id(mask_id), m_tint(tint) {}

CFxBitmapControl::~CFxBitmapControl() { Free(); }

void CFxBitmapControl::Free() {
    if (m_bitmap)
        DeleteObject(m_bitmap);
    if (m_mask)
        DeleteObject(m_mask);
    m_bitmap = nullptr;
    m_mask = nullptr;
}

void CFxBitmapControl::Load() {
    // Freeing first keeps a reload after a colour change from leaking the previous bitmaps.
    Free();
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!client)
        return;
    if (m_mask_id)
        m_mask = client->LoadBitmap(m_mask_id);
    m_bitmap = client->LoadBitmap(m_bitmap_id);
    if (!m_mask && m_tint && m_bitmap) {
        if (HBITMAP tinted = _KELTintBitmap(m_bitmap, GetSysColor(COLOR_BTNFACE))) {
            // The tint function may return the same bitmap, so the old one is deleted only when a
            // new one replaced it.
            if (tinted != m_bitmap)
                DeleteObject(m_bitmap);
            m_bitmap = tinted;
        }
    }
}

int CFxBitmapControl::OnInitDialog(FxSettingsView*, HWND) {
    Load();
    return 1;
}

void CFxBitmapControl::Draw(const DRAWITEMSTRUCT& item) {
    const int x = item.rcItem.left;
    const int y = item.rcItem.top;
    if (m_mask) {
        Blit(item.hDC, x, y, m_mask, SRCAND, false);
        Blit(item.hDC, x, y, m_bitmap, SRCPAINT, false);
    } else {
        Blit(item.hDC, x, y, m_bitmap, SRCCOPY, true);
    }
}

LRESULT CFxBitmapControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
    if (message == WM_DRAWITEM && m_id && wparam == m_id && lparam) {
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return 1;
    }
    if (message == WM_SYSCOLORCHANGE && m_tint && !m_mask)
        Load();
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}
