/*
 * Keeps tag-to-object pairs in a growable buffer in the order they were added, and finds them by
 * linear search.
 */
#include "fxcore/CFxIdTable.h"

#include "fxcore/FxTagFormat.h"

int CFxIdTable::Add(DWORD key, void* object) {
    Pair pair{key, object};
    return m_pairs.Add(&pair) >= 0 ? 1 : 0;
}

void* CFxIdTable::Find(DWORD key) const {
    for (UINT i = 0; i < m_pairs.GetCount(); ++i) {
        const Pair& pair = m_pairs.Data()[i];
        // A pair whose key has index part 0 matches every key of its type, and the earliest
        // matching pair wins, so a wildcard added first hides exact pairs added later.
        if (pair.key == key || (FxTagIndex(pair.key) == 0 && FxTagType(pair.key) == FxTagType(key)))
            return pair.object;
    }
    return nullptr;
}
