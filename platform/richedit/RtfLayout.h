#pragma once

// Lays a rich-text document out in lines at a width and draws it with the drawing layer.

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/richedit/RtfDocument.h"

namespace zn::richedit {
ZN_PLATFORM_API_BEGIN

struct LayoutTarget {
    RECT rect{};           // pixels before zoom: the text wraps at its width
    LONG page_height = 0;  // pixels before zoom: lines below it are not drawn
    double zoom = 1.0;     // device pixels per layout pixel
    bool draw = true;
    COLORREF auto_color = RGB(0, 0, 0);  // text that names no colour of its own
    LONG* used_height = nullptr;         // out (when given): layout pixels the drawn lines take
};

// Returns the index of the first character that did not fit on the page (the character
// count when everything fitted).
LONG LayoutAndDraw(const RtfDocument& document, HDC dc, const LayoutTarget& target);

ZN_PLATFORM_API_END
}  // namespace zn::richedit
