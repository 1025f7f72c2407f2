#pragma once

#include "fxcore/CFxMemStream.h"
#include "fxcore/CFxTagList.h"
#include "fxcore/CFxTagStream.h"

// A container tag opened for its children. The child list is held in memory while the
// container is open and written back by Close. The container answers the CFxTagList
// interface for its children (positions are child positions); tags opened through it
// hold a reference to it as well as to the file.
class CFxTagContainer : public CFxTagStream, public CFxTagList {
public:
    CFxTagContainer() : m_children(80) {}
    // Gives back the references without writing the child list.
    ~CFxTagContainer() override;

    int Open(CFxTagList* list, int index, BOOL writable);
    int Create(CFxTagList* list, DWORD id);
    // Sorts the children (type descending, index ascending), drops removed ones, stores
    // the count in attribute 0 and commits the list. Still referenced by open children:
    // FXFILE_ERROR_LINKED and 0.
    int Close();

    int GetChildCount() { return GetEntryCount(); }
    DWORD GetChildId(int i) { return GetEntryId(nullptr, i); }
    // The file's GetEntry of the child's directory index (the file takes the commit).
    int GetChildEntry(int i, FxTagEntry* entry, CFxTagList** owner, BOOL for_write);
    // Creates the tag in the file and appends it; its child position, -1 on failure.
    int CreateChild(DWORD id, CFxTagList** owner) { return CreateEntry(id, owner); }
    int CommitChild(int i, const FxTagEntry* entry, CFxStream* data, BOOL write) {
        return CommitEntry(i, entry, data, write);
    }

    int GetEntryCount() override;
    DWORD GetEntryId(int* directory_index, int i) override;
    int FindEntry(int start, DWORD id) override;
    int AddChild(DWORD id) override;
    int GetString(DWORD id, char* buffer, int length, WORD language) override;
    int GetStringByIndex(DWORD id, int n, char* buffer, int length) override;
    int PutString(DWORD id, const char* text, WORD language) override;
    DWORD GetError() override { return m_error; }
    int GetErrorName(DWORD code, char* buffer) override;
    int GetEntry(int index, FxTagEntry* entry, CFxTagList** owner, BOOL for_write) override;
    int CreateEntry(DWORD id, CFxTagList** owner) override;
    int CommitEntry(int index, const FxTagEntry* entry, CFxStream* data, BOOL write) override;
    CFxTagFile* GetTagFile() override;

private:
    bool LoadChildren();
    bool ChildAt(int i, FxTagChild& child);
    bool AppendChild(DWORD id, DWORD directory_index);
    int FailWith(DWORD error, int result) {
        m_error = error;
        return result;
    }

    CFxMemStream m_children;
    LONG m_refs = 0;
    bool m_children_changed = false;
};
