/*
 * Builds in-memory dialog templates. CommonDialogTemplate returns an empty frame with a fixed
 * style and font, and AddDialogItem appends one control per call, so items keep the order of the
 * calls.
 */
#include "platform/user/CommonDialogLayout.h"

#include <utility>

namespace zn::user {

zn::res::DialogTemplate CommonDialogTemplate(std::string caption, int cx, int cy) {
    zn::res::DialogTemplate t;
    t.caption = std::move(caption);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = static_cast<short>(cx);
    t.cy = static_cast<short>(cy);
    t.font_face = "Sans";
    t.font_point_size = 9;
    return t;
}

void AddDialogItem(zn::res::DialogTemplate& t, const char* class_name, std::string text, int id, DWORD style, int x,
                   int y, int cx, int cy, DWORD exstyle) {
    zn::res::DialogItem item;
    item.class_name = class_name;
    item.text = std::move(text);
    item.id = id;
    // WS_CHILD and WS_VISIBLE are always added, so callers pass only the control's own style bits.
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.exstyle = exstyle;
    item.x = static_cast<short>(x);
    item.y = static_cast<short>(y);
    item.cx = static_cast<short>(cx);
    item.cy = static_cast<short>(cy);
    t.items.push_back(std::move(item));
}

}  // namespace zn::user
