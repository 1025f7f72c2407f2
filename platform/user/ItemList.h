#pragma once

// The item store shared by list boxes and combo boxes. Internal.

#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

namespace zn::user {

struct ListItem {
    std::string text;
    LPARAM data = 0;
};

class ItemList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // Inserts at `index` (-1: the end; sorted lists: in order). Returns the index.
    int Insert(int index, const std::string& text, bool sorted);
    bool Remove(int index);
    void Clear() { m_items.clear(); }
    const ListItem& At(int i) const { return m_items[static_cast<size_t>(i)]; }
    ListItem& At(int i) { return m_items[static_cast<size_t>(i)]; }
    // Case-insensitive prefix (or whole-text) search after `start`, wrapping; -1 if none.
    int Find(int start, const std::string& text, bool exact) const;
    // Copies item text into buf (no size given, as LB_GETTEXT); returns its length or -1.
    LRESULT CopyText(int i, LPSTR buf) const;

private:
    std::vector<ListItem> m_items;
};

}  // namespace zn::user
