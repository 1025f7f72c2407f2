#pragma once

#include "fxcore/FxBuffer.h"
#include "platform/base/WinTypes.h"

// A table from tag id to object, kept by a loader for one load. An object may be the
// value -1 (all bits set), which callers use to suppress a tag.
class CFxIdTable {
public:
    explicit CFxIdTable(UINT grow_step = 10) : m_pairs(grow_step) {}

    // 1, or 0 when memory is missing.
    int Add(DWORD key, void* object);
    // The object of the first pair whose key equals key, or whose key has index part 0
    // and the type of key. NULL when none.
    void* Find(DWORD key) const;
    UINT GetCount() const { return m_pairs.GetCount(); }

private:
    struct Pair {
        DWORD key;
        void* object;
    };
    class Pairs : public CFxBuffer {
    public:
        explicit Pairs(UINT step) : CFxBuffer(sizeof(Pair), step) {}
        const Pair* Data() const { return reinterpret_cast<const Pair*>(Bytes()); }
    };

    Pairs m_pairs;
};
