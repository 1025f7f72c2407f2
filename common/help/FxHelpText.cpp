/*
 * Renders a help topic into a bitmap. The body is wrapped in the help RTF prefix and a closing
 * brace, then parsed by the rich edit layer. It is measured on a 1x1 memory DC at growing widths
 * until every character fits a box whose height is width divided by ratio. The final bitmap has
 * that width and the height the text used. It is filled with the tooltip background and then drawn
 * into. Canvas owns a DIB and the DC it is selected into; Take hands the bitmap out so it outlives
 * the Canvas.
 */
#include "common/help/FxHelpText.h"

#include <string>

#include "fxcore/FxHelpFormat.h"
#include "fxcore/KelToolkit.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/richedit/RichEdit.h"

namespace zn::common {

namespace {

// With these three values the widths tried are 50, 100, and so on up to 1000 pixels.
constexpr int kStartWidth = 50;
constexpr int kWidthStep = 50;
constexpr int kTries = 20;
constexpr int kInfoText = 23;
constexpr int kInfoBackground = 24;
constexpr KELSTYLE kToolkitStyle = 7;

// A memory DC with a 32-bit top-down DIB of width x height selected.
struct Canvas {
    Canvas(int width, int height) {
        bitmap = zn::gdi::CreateTopDownDib32(width, height, nullptr);
        // A DC is only made when the DIB was, so callers test dc alone.
        dc = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
        if (dc)
            old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
    }
    // Restores the old object and drops the DC, then clears bitmap so the destructor frees
    // nothing. The caller owns the returned bitmap.
    HBITMAP Take() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
            dc = nullptr;
        }
        HBITMAP out = bitmap;
        bitmap = nullptr;
        return out;
    }
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

}  // namespace

COLORREF HelpTextColor() { return KELGetSysColor(kInfoText, kToolkitStyle); }
COLORREF HelpBackgroundColor() { return KELGetSysColor(kInfoBackground, kToolkitStyle); }

std::string WithoutMnemonics(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Example: "S&ave && Quit&" gives "Save & Quit&". A trailing '&' has no following character,
    // so it is kept.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;  // "&x" shows "x", "&&" shows "&"
        out += text[i];
    }
    return out;
}

HBITMAP RenderHelpText(std::string_view body, int ratio, SIZE* size) {
    auto document = zn::richedit::ReadRtf(std::string(kFxHelpRtfPrefix) + std::string(body) + "}");
    // A ratio of zero or less would divide by zero in the box height below.
    if (!document || ratio <= 0)
        return nullptr;
    const LONG total = static_cast<LONG>(document.Value().CharacterCount());
    Canvas measure(1, 1);
    if (!measure.dc)
        return nullptr;
    zn::richedit::LayoutTarget target;
    target.draw = false;
    target.auto_color = HelpTextColor();
    int width = kStartWidth;
    LONG used = 0;
    // A topic's cost is bounded by the largest box, whatever its length: after the last
    // try the start of the text shows.
    for (int attempt = 0; attempt < kTries; ++attempt, width += kWidthStep) {
        // Example with ratio 3: width 50 gives a 50x16 box and width 100 gives 100x33.
        target.rect = {0, 0, width, width / ratio};
        target.page_height = width / ratio;
        target.used_height = &used;
        // The loop stops at the first width where layout consumed every character. used receives
        // the height that layout reports.
        if (zn::richedit::LayoutAndDraw(document.Value(), measure.dc, target) >= total)
            break;
        // Breaking here rather than letting the loop end keeps width at the last size measured,
        // 1000, instead of stepping on to 1050.
        if (attempt + 1 == kTries)
            break;
    }
    // At least one row, so an empty layout still yields a valid 1-pixel-high DIB.
    const int height = std::max<int>(1, used);
    Canvas picture(width, height);
    if (!picture.dc)
        return nullptr;
    RECT all{0, 0, width, height};
    HBRUSH background = CreateSolidBrush(HelpBackgroundColor());
    FillRect(picture.dc, &all, background);
    // FillRect does not keep the brush, so it is deleted at once.
    DeleteObject(background);
    target.draw = true;
    target.rect = {0, 0, width, height};
    target.page_height = height;
    target.used_height = nullptr;
    // The second pass draws at the same width, cut to the used height. When even 1000 pixels did
    // not fit, only the text that fits the last box shows.
    zn::richedit::LayoutAndDraw(document.Value(), picture.dc, target);
    if (size)
        *size = {width, height};
    return picture.Take();
}

}  // namespace zn::common
