#pragma once

// The in-memory form of a dialog template, as tools/rescomp compiles it from a DIALOGEX
// statement of a resource script. It stands where Windows has its packed DLGTEMPLATEEX:
// LockResource of an RT_DIALOG resource returns a `const zn::res::DialogTemplate*`, and
// the dialog manager builds windows from it. Positions and sizes are dialog units;
// texts are UTF-8. The object lives as long as the module that holds it stays loaded.

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace zn::res {

struct DialogItem {
    // The window class, spelled as in the script: "BUTTON", "STATIC", "EDIT", "COMBOBOX",
    // "LISTBOX", "msctls_trackbar32", "KELButton", ... (class names compare without regard
    // to case).
    std::string class_name;
    // The window text. For ICON and picture statics whose image is named by a number,
    // `text` is empty and `text_id` holds that number (Windows' 0xFFFF ordinal form).
    std::string text;
    WORD text_id = 0;
    // Control id; -1 (IDC_STATIC) is kept as -1.
    int id = 0;
    // Full styles: the short forms' default styles are already applied, WS_CHILD and
    // WS_VISIBLE included unless the script removed them with NOT.
    DWORD style = 0;
    DWORD exstyle = 0;
    DWORD help_id = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};

struct DialogTemplate {
    // The resource id as compiled (0 when the dialog is named by a string).
    WORD id = 0;
    std::string caption;
    // The window class of the dialog itself (CLASS statement); empty = the dialog class.
    std::string class_name;
    DWORD style = 0;
    DWORD exstyle = 0;
    DWORD help_id = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    // FONT statement; present when DS_SETFONT (0x40) is in style. Point size 0 = none given.
    std::string font_face;
    WORD font_point_size = 0;
    WORD font_weight = 0;  // FW_* value; 0 = normal
    bool font_italic = false;
    BYTE font_charset = 0;
    std::vector<DialogItem> items;
};

}  // namespace zn::res
