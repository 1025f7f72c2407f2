// Drawing costs that the user interface pays per paint: alpha-blending a logo-sized
// picture and laying out and drawing one line of text.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace {

// A 32-bit DIB selected into its own memory DC, so that it can be both the source and the target
// of GDI calls.
class Surface {
public:
    Surface(int w, int h) {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so its first row comes first in memory.
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        auto* p = static_cast<std::uint32_t*>(m_bits);
        // The top byte 0x80 is the alpha, so every pixel is half transparent; the low byte varies,
        // e.g. i = 100 gives 0x80402013.
        for (int i = 0; i < w * h; ++i) p[i] = 0x80402010u + static_cast<std::uint32_t>(i % 97);
    }
    ~Surface() {
        // The old bitmap goes back into the DC first, so that the DIB is no longer selected when
        // it is deleted.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    HDC Dc() const { return m_dc; }

private:
    HBITMAP m_bitmap = nullptr;
    void* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

void BM_AlphaBlendPerPixel(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Surface src(size, size), dst(size, size);
    // A constant alpha of 255 with AC_SRC_ALPHA leaves the blend to each source pixel's own alpha
    // (0x80 here).
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) {
        AlphaBlend(dst.Dc(), 0, 0, size, size, src.Dc(), 0, 0, size, size, blend);
        benchmark::ClobberMemory();
    }
    // Items are pixels, e.g. 65536 per iteration for Arg(256), so the rate reads as pixels per
    // second.
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_AlphaBlendPerPixel)->Arg(64)->Arg(256);

void BM_DrawTextLine(benchmark::State& state) {
    Surface dst(400, 40);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    HGDIOBJ old = SelectObject(dst.Dc(), font);
    SetBkMode(dst.Dc(), TRANSPARENT);
    // Arg(1) draws a line with CJK characters and Arg(0) an ASCII-only line.
    const char* text = state.range(0) ? "预览 - 三维对象转场 (Preview)" : "Rotating Shapes: speed and angle";
    for (auto _ : state) {
        RECT r{0, 0, 400, 40};
        DrawText(dst.Dc(), text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    SelectObject(dst.Dc(), old);
    DeleteObject(font);
}
BENCHMARK(BM_DrawTextLine)->Arg(0)->Arg(1);

}  // namespace
