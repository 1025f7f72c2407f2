#pragma once

// The in-memory form of a menu, as tools/rescomp compiles it from a MENU statement of a
// resource script: LockResource of an RT_MENU resource returns a `const
// zn::res::MenuTemplate*`, and LoadMenu builds a menu from it. Texts are UTF-8 with "&"
// marking the mnemonic. The object lives as long as the module that holds it.

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace zn::res {

// The MF_* bits a script can give an item.
inline constexpr WORD kMenuGrayed = 0x0001;     // GRAYED
inline constexpr WORD kMenuDisabled = 0x0002;   // INACTIVE
inline constexpr WORD kMenuChecked = 0x0008;    // CHECKED
inline constexpr WORD kMenuPopup = 0x0010;      // POPUP: `items` holds its menu
inline constexpr WORD kMenuBarBreak = 0x0020;   // MENUBARBREAK
inline constexpr WORD kMenuBreak = 0x0040;      // MENUBREAK
inline constexpr WORD kMenuHelp = 0x4000;       // HELP
inline constexpr WORD kMenuSeparator = 0x0800;  // MENUITEM SEPARATOR

struct MenuTemplateItem {
    WORD flags = 0;
    WORD id = 0;
    std::string text;
    std::vector<MenuTemplateItem> items;
};

struct MenuTemplate {
    WORD id = 0;  // 0 when named by a string
    std::vector<MenuTemplateItem> items;
};

}  // namespace zn::res
