#pragma once

#include <memory>

#include "fxcore/CFxStream.h"
#include "fxcore/CFxTagList.h"
#include "fxcore/CFxTempStream.h"

// A cursor on one tag of a file or container. Reads come from the file's data area; the
// first write copies the tag into a temporary stream and changes go there until Commit
// hands them to the file. The stream holds a reference to its file from Open (or Create)
// to Commit; destroying an uncommitted stream gives the reference back and drops its
// changes.
class CFxTagStream : public CFxStream {
public:
    CFxTagStream() = default;
    ~CFxTagStream() override;

    // Opens entry (child) index of list. 1/0 (the list's error).
    int Open(CFxTagList* list, int index, BOOL writable);
    // Creates a new empty tag id in list and opens it for writing.
    int Create(CFxTagList* list, DWORD id);

    DWORD ReadAt(DWORD position, void* buffer, DWORD length) override;
    DWORD WriteAt(DWORD position, const void* buffer, DWORD length) override;
    // The tag's size (of the copy once written).
    DWORD GetSize() override;

    // Hands the entry (with its attributes as set through GetEntry) and the changed data
    // to the file and gives back the reference. 1/0.
    int Commit();

    bool IsOpen() const { return m_list != nullptr; }
    DWORD GetId() const { return m_entry.id; }
    FxTagEntry& GetEntry() { return m_entry; }
    const FxTagEntry& GetEntry() const { return m_entry; }

protected:
    int Fail(DWORD error) {
        m_error = error;
        return 0;
    }
    int Finish(CFxStream* data, BOOL write);

    CFxTagList* m_list = nullptr;  // the list that took the reference
    int m_index = -1;              // position in that list
    FxTagEntry m_entry{};
    CFxStream* m_source = nullptr;  // the file's data area
    std::unique_ptr<CFxTempStream> m_copy;
    bool m_writable = false;
    bool m_modified = false;

private:
    bool MakeCopy();
};
