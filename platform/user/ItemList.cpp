/*
 * Keeps list and combo box items in a vector: insertion either follows case-insensitive order or
 * moves a bad index to the end, and the search starts after a given item and wraps once round.
 */
#include "platform/user/ItemList.h"

#include <cstring>

#include "platform/base/AsciiCase.h"

namespace zn::user {

int ItemList::Insert(int index, const std::string& text, bool sorted) {
    if (sorted) {
        // Sorted lists ignore the index and go past every item comparing equal or lower, so "b"
        // inserted into {"a","B","c"} lands at 2, after its equal.
        index = 0;
        while (index < Count() && zn::CompareNoCase(m_items[static_cast<size_t>(index)].text, text) <= 0) ++index;
    } else if (index < 0 || index > Count()) {
        index = Count();
    }
    m_items.insert(m_items.begin() + index, ListItem{text, 0});
    return index;
}

bool ItemList::Remove(int index) {
    if (!Valid(index)) return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int ItemList::Find(int start, const std::string& text, bool exact) const {
    int n = Count();
    if (n == 0) return -1;
    int from = (start < -1 || start >= n) ? -1 : start;
    for (int k = 1; k <= n; ++k) {
        // A start outside -1..n-1 counts as -1. With n 3 and start 1 this tries 2, 0, then 1, so
        // the start item comes last.
        int i = (from + k) % n;
        const std::string& t = m_items[static_cast<size_t>(i)].text;
        bool match = exact ? zn::EqualsNoCase(t, text) : zn::StartsWithNoCase(t, text);
        if (match) return i;
    }
    return -1;
}

LRESULT ItemList::CopyText(int i, LPSTR buf) const {
    if (!Valid(i)) return -1;
    const std::string& t = At(i).text;
    if (buf) {
        std::memcpy(buf, t.data(), t.size());
        buf[t.size()] = 0;
    }
    return static_cast<LRESULT>(t.size());
}

}  // namespace zn::user
