#pragma once

// The interface that a tagged file answers for its directory and a container tag answers
// for its children, so that readers walk files and containers the same way. Operations
// set the object's FXFILE_ERROR and return 0, -1 or NULL on failure.

#include "fxcore/FxTagFormat.h"
#include "platform/base/WinTypes.h"

class CFxStream;
class CFxTagFile;

class CFxTagList {
public:
    CFxTagList() = default;
    virtual ~CFxTagList() = default;
    CFxTagList(const CFxTagList&) = delete;
    CFxTagList& operator=(const CFxTagList&) = delete;

    // File: the entry count; container: the child count. Not open: 0.
    virtual int GetEntryCount() = 0;
    // The tag id of entry (child) i, 0 beyond the count. directory_index (may be NULL)
    // receives the entry's index in the file's directory.
    virtual DWORD GetEntryId(int* directory_index, int i) = 0;
    // From position start: with a non-zero index part, the entry with exactly this id;
    // with index part 0, the first entry of id's type. -1 when none.
    virtual int FindEntry(int start, DWORD id) = 0;
    // Container: appends an existing tag that is not yet a child (else
    // FXFILE_ERROR_TAG_EXIST). File: 0.
    virtual int AddChild(DWORD id) = 0;
    // language 0 = the default language. The record of the id in that language, else in
    // 1033, else its first record. Copies at most length bytes (cut text is terminated and
    // never splits a UTF-8 sequence); the text length + 1, 0 when the id has no text.
    // buffer NULL: only the size.
    virtual int GetString(DWORD id, char* buffer, int length, WORD language) = 0;
    // The n-th record (from 0) of the id in any language, as GetString.
    virtual int GetStringByIndex(DWORD id, int n, char* buffer, int length) = 0;
    // 1 when stored; 0 when the id already has exactly this text in this language, or on
    // failure (read-only: FXFILE_ERROR_READ_ONLY).
    virtual int PutString(DWORD id, const char* text, WORD language) = 0;
    virtual DWORD GetError() = 0;
    // FxFileErrorName.
    virtual int GetErrorName(DWORD code, char* buffer) = 0;
    // Copies entry (child) index and raises the reference count of *owner (which then
    // takes the CommitEntry). 1/0.
    virtual int GetEntry(int index, FxTagEntry* entry, CFxTagList** owner, BOOL for_write) = 0;
    // A new empty tag; its position (directory index or child position), -1 on failure.
    // Holds a reference like GetEntry.
    virtual int CreateEntry(DWORD id, CFxTagList** owner) = 0;
    // Gives back the reference of GetEntry or CreateEntry. With write (on a writable
    // list) the attributes of entry (when given) replace the stored ones and the data of
    // data (when given) becomes the tag's data.
    virtual int CommitEntry(int index, const FxTagEntry* entry, CFxStream* data, BOOL write) = 0;
    // The file the tags live in.
    virtual CFxTagFile* GetTagFile() = 0;
};
