// Menus: handles, items, menus built from MENU resources, and each window's system menu.

#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel/ApiGuard.h"
#include "platform/res/MenuTemplate.h"
#include "platform/res/Resources.h"
#include "platform/user/Menus.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// A menu's items in display order; an entry with a popup handle stands for a submenu whose own
// record lives in the same table under that handle.
struct Menu {
    std::vector<MenuEntry> items;
};

// Holds every live menu and each window's system menu; its methods take no lock, so every caller
// holds mutex while using them.
struct MenuTable {
    std::mutex mutex;
    std::map<HMENU, Menu> menus;
    std::map<HWND, HMENU> system_menus;
    // Handles come from this counter, which rises by 4 on each Add and never goes back, so a freed
    // handle is never handed out again.
    uintptr_t next = 0x700000;

    HMENU Add() {
        auto h = reinterpret_cast<HMENU>(next);
        next += 4;
        // operator[] inserts an empty Menu, so the new handle passes Find at once.
        menus[h];
        return h;
    }
    Menu* Find(HMENU h) {
        auto it = menus.find(h);
        return it == menus.end() ? nullptr : &it->second;
    }
    // Frees a menu and the popups it holds.
    void Free(HMENU h) {
        auto it = menus.find(h);
        if (it == menus.end()) return;
        // Popups are collected first because erase destroys the Menu whose items are being read.
        std::vector<HMENU> popups;
        for (const MenuEntry& e : it->second.items) {
            if (e.popup) popups.push_back(e.popup);
        }
        menus.erase(it);
        // Each popup is freed recursively once its parent is gone; a handle that is already gone
        // stops at the find above.
        for (HMENU p : popups) Free(p);
    }
};

// Built on first use; C++ makes that initialization thread-safe.
MenuTable& Table() {
    static MenuTable table;
    return table;
}

using Guard = std::lock_guard<std::mutex>;

// The item `item` names in `menu` (a position or a command, searched through popups),
// with the menu that holds it.
MenuEntry* Locate(MenuTable& t, HMENU menu, UINT item, UINT flags, Menu** holder = nullptr) {
    Menu* m = t.Find(menu);
    if (!m) return nullptr;
    // By position only the menu's own items count, and an index at or past the end gives null.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (holder) *holder = m;
        return &m->items[item];
    }
    // By command, the menu's own command items are tried before any popup, then each popup
    // depth-first in order; for example, if id 40 is both in a popup and at the top level, the
    // top-level item matches.
    for (MenuEntry& e : m->items) {
        if (!e.popup && !(e.flags & MF_SEPARATOR) && e.id == item) {
            if (holder) *holder = m;
            return &e;
        }
    }
    for (MenuEntry& e : m->items) {
        if (e.popup) {
            if (MenuEntry* found = Locate(t, e.popup, item, flags, holder)) return found;
        }
    }
    return nullptr;
}

// Changes the bits `mask` of an item to `bits`; the previous bits, or -1.
DWORD ChangeState(HMENU menu, UINT item, UINT flags, UINT mask, UINT bits) {
    auto& t = Table();
    Guard g(t.mutex);
    MenuEntry* e = Locate(t, menu, item, flags);
    if (!e) return static_cast<DWORD>(-1);
    // Only bits inside mask change. For example, with mask MF_GRAYED|MF_DISABLED and bits
    // MF_BYPOSITION|MF_GRAYED, an item holding MF_CHECKED goes from 0x0008 to 0x0009 and 0 is
    // returned; MF_BYPOSITION falls outside the mask.
    DWORD old = e->flags & mask;
    e->flags = (e->flags & ~mask) | (bits & mask);
    return old;
}

// Each popup item gets a fresh handle and a zeroed id, and its submenu is filled recursively
// before the entry is appended to h.
void Build(MenuTable& t, HMENU h, const std::vector<zn::res::MenuTemplateItem>& items) {
    for (const auto& item : items) {
        MenuEntry e{item.flags, item.id, item.text, nullptr};
        if (item.flags & zn::res::kMenuPopup) {
            e.popup = t.Add();
            e.id = 0;
            Build(t, e.popup, item.items);
        }
        t.Find(h)->items.push_back(std::move(e));
    }
}

// A new system menu holds an SC_MOVE item, a separator and an SC_CLOSE item whose text shows
// Alt+F4 after a tab.
HMENU NewSystemMenu(MenuTable& t) {
    HMENU h = t.Add();
    t.Find(h)->items = {{MF_STRING, SC_MOVE, "移动(&M)", nullptr},
                        {MF_SEPARATOR, 0, "", nullptr},
                        {MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4", nullptr}};
    return h;
}

BOOL InsertItem(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    auto& t = Table();
    Guard g(t.mutex);
    Menu* m = t.Find(menu);
    if (!m) return FALSE;
    // MF_BYPOSITION only says how to look items up, so it is not kept on the item; separators and
    // null text store an empty string.
    MenuEntry e{flags & ~MF_BYPOSITION, id, (flags & MF_SEPARATOR) || !text ? "" : text, nullptr};
    if (flags & MF_POPUP) {
        // For a popup the id argument carries the submenu handle, which must already be in the
        // table.
        e.popup = reinterpret_cast<HMENU>(id);
        e.id = 0;
        if (!t.Find(e.popup)) return FALSE;
    }
    size_t at = m->items.size();
    // Position -1 appends. By position the index is clamped to the end, so 99 in a 3-item menu
    // appends. By command the item goes before the last top-level non-popup item with that id, or
    // at the end if none has it.
    if (position != static_cast<UINT>(-1)) {
        if (flags & MF_BYPOSITION) {
            at = std::min<size_t>(position, m->items.size());
        } else {
            for (size_t i = 0; i < m->items.size(); ++i) {
                if (!m->items[i].popup && m->items[i].id == position) at = i;
            }
        }
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    return TRUE;
}

BOOL Remove(HMENU menu, UINT item, UINT flags, bool destroy_popup) {
    auto& t = Table();
    Guard g(t.mutex);
    Menu* holder = nullptr;
    MenuEntry* e = Locate(t, menu, item, flags, &holder);
    if (!e) return FALSE;
    HMENU popup = e->popup;
    // The index is the entry's offset in its holder's vector, so an item found inside a nested
    // popup is erased from that popup.
    holder->items.erase(holder->items.begin() + (e - holder->items.data()));
    // The popup handle was saved before erase destroyed the entry; RemoveMenu leaves the popup
    // alive for the caller.
    if (popup && destroy_popup) t.Free(popup);
    return TRUE;
}

}  // namespace

namespace zn::user {

std::optional<std::vector<MenuEntry>> MenuEntries(HMENU menu) {
    auto& t = Table();
    Guard g(t.mutex);
    Menu* m = t.Find(menu);
    if (!m) return std::nullopt;
    // Returned by copy, so the caller can read the items after the lock is released.
    return m->items;
}

bool SystemCloseDisabled(HWND hwnd) {
    auto& t = Table();
    Guard g(t.mutex);
    auto it = t.system_menus.find(hwnd);
    // A window with no system menu yet, or a menu with no SC_CLOSE item, counts as enabled.
    if (it == t.system_menus.end()) return false;
    MenuEntry* e = Locate(t, it->second, SC_CLOSE, MF_BYCOMMAND);
    return e && (e->flags & (MF_GRAYED | MF_DISABLED));
}

void DropSystemMenu(HWND hwnd) {
    auto& t = Table();
    Guard g(t.mutex);
    auto it = t.system_menus.find(hwnd);
    if (it == t.system_menus.end()) return;
    t.Free(it->second);
    t.system_menus.erase(it);
}

}  // namespace zn::user

extern "C" {

HMENU CreateMenu() {
    return zn::kernel::GuardApi<HMENU>(nullptr, [&]() -> HMENU {
        auto& t = Table();
        Guard g(t.mutex);
        return t.Add();
    });
}

// Popup menus share the table and handle space with menu bars, and nothing marks them apart.
HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL DestroyMenu(HMENU menu) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& t = Table();
        Guard g(t.mutex);
        if (!t.Find(menu)) return FALSE;
        // A window's system menu is refused here; it is freed through GetSystemMenu with revert or
        // through DropSystemMenu.
        for (const auto& [hwnd, system] : t.system_menus) {
            if (system == menu) return FALSE;  // belongs to its window
        }
        t.Free(menu);
        return TRUE;
    });
}

BOOL IsMenu(HMENU menu) {
    auto& t = Table();
    Guard g(t.mutex);
    return t.Find(menu) != nullptr;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    return zn::kernel::GuardApi<HMENU>(nullptr, [&]() -> HMENU {
        // The resource lookups run before the table lock is taken; the lock is held only while
        // handles are made and filled.
        HRSRC found = FindResource(instance, name, RT_MENU);
        if (!found) return nullptr;
        auto* tmpl = static_cast<const zn::res::MenuTemplate*>(LockResource(LoadResource(instance, found)));
        if (!tmpl) return nullptr;
        auto& t = Table();
        Guard g(t.mutex);
        HMENU h = t.Add();
        Build(t, h, tmpl->items);
        return h;
    });
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        return InsertItem(menu, static_cast<UINT>(-1), flags, id, text);
    });
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        return InsertItem(menu, position, flags, id, text);
    });
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        return Remove(menu, item, flags, true);
    });
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        return Remove(menu, item, flags, false);
    });
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    // flags is both the lookup mode and the new state; MF_ENABLED is zero, so enabling clears both
    // bits. ChangeState locks and unlocks on its own, the owner search locks again, and the frame
    // is redrawn only after that lock is released.
    DWORD old = ChangeState(menu, item, flags, MF_GRAYED | MF_DISABLED, flags);
    HWND owner = nullptr;
    {
        auto& t = Table();
        Guard g(t.mutex);
        for (const auto& [hwnd, system] : t.system_menus) {
            if (system == menu) owner = hwnd;
        }
    }
    if (owner) RedrawWindow(owner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    // The result is the item's previous MF_GRAYED|MF_DISABLED bits, or -1 when no item matched.
    return old == static_cast<DWORD>(-1) ? -1 : static_cast<BOOL>(old);
}

// Returns the previous MF_CHECKED bit (0 or MF_CHECKED), or -1 when no item matches.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) { return ChangeState(menu, item, flags, MF_CHECKED, flags); }

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto& t = Table();
    Guard g(t.mutex);
    MenuEntry* e = Locate(t, menu, item, flags);
    if (!e) return static_cast<UINT>(-1);
    // For a popup item, the submenu's item count is placed from bit 8 up. A greyed popup with 3
    // items gives 0x01 | 0x10 | 0x300 = 0x311.
    if (e->popup) {
        Menu* sub = t.Find(e->popup);
        return (e->flags & 0xFF) | MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
    }
    return e->flags;
}

int GetMenuItemCount(HMENU menu) {
    auto& t = Table();
    Guard g(t.mutex);
    Menu* m = t.Find(menu);
    // -1 marks a handle that is not a menu.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    auto& t = Table();
    Guard g(t.mutex);
    MenuEntry* e = Locate(t, menu, static_cast<UINT>(position), MF_BYPOSITION);
    // Popup entries keep id 0 internally, and they report -1 as having no command id.
    if (!e || e->popup) return static_cast<UINT>(-1);
    return static_cast<UINT>(e->id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    auto& t = Table();
    Guard g(t.mutex);
    // A negative position turns into a huge UINT and fails the range check, which gives null.
    MenuEntry* e = Locate(t, menu, static_cast<UINT>(position), MF_BYPOSITION);
    return e ? e->popup : nullptr;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags) {
    auto& t = Table();
    Guard g(t.mutex);
    MenuEntry* e = Locate(t, menu, item, flags);
    if (!e) return 0;
    // With no buffer, the text's length in bytes is returned so the caller can size one.
    if (!buf || size <= 0) return static_cast<int>(e->text.size());
    return static_cast<int>(zn::CopyUtf8Cut(buf, static_cast<size_t>(size), e->text));
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    return zn::kernel::GuardApi<HMENU>(nullptr, [&]() -> HMENU {
        if (!IsWindow(hwnd)) return nullptr;
        auto& t = Table();
        Guard g(t.mutex);
        auto it = t.system_menus.find(hwnd);
        // Revert frees the current system menu and returns null; the next call without revert
        // builds a fresh one.
        if (revert) {
            if (it != t.system_menus.end()) {
                t.Free(it->second);
                t.system_menus.erase(it);
            }
            return nullptr;
        }
        if (it != t.system_menus.end()) return it->second;
        // Each window's system menu is created on the first request for it.
        HMENU h = NewSystemMenu(t);
        t.system_menus[hwnd] = h;
        return h;
    });
}

}  // extern "C"
