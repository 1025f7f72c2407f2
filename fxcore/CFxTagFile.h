#pragma once

// One open tagged file (layout in FxTagFormat.h). The file is read in place; every field
// is checked when it opens, so a damaged or hostile file is refused with an error code
// and nothing is ever read outside it. Changes (strings, new and changed tags) stay with
// the object, never in the file, until the last reference is released: then the whole
// file is rewritten compactly into a new file beside it that replaces it atomically, so a
// failure leaves the old file as it was.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/CFxStream.h"
#include "fxcore/CFxTagList.h"
#include "fxcore/CFxTempStream.h"
#include "fxcore/FxBuffer.h"
#include "platform/kernel/File.h"

class CFxTagFile : public CFxTagList {
public:
    CFxTagFile();
    // Closes without saving.
    ~CFxTagFile() override;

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
    // The new entry's data offset is the current end of the data area, its size 0.
    int CreateEntry(DWORD id, CFxTagList** owner) override;
    // New data goes after the end of the data area, or over the tag's earlier new data
    // when it fits there. When the count drops to 0 the file is closed (saved when dirty).
    int CommitEntry(int index, const FxTagEntry* entry, CFxStream* data, BOOL write) override;
    CFxTagFile* GetTagFile() override { return this; }

    // Opens an existing file; writable asks for a file that may be rewritten (else, or when
    // the file may not be rewritten, it opens read-only). 1/0.
    int Open(const char* name, BOOL writable);
    // Drops the reference of Open. At 0: saved when dirty and writable, then closed; 1
    // (0 when the save failed; the old file is then unchanged). Else FXFILE_ERROR_LINKED, 0.
    int Release();
    // Rewrites the file now (sorted directory, containers' child indices recomputed, data
    // and strings of removed tags dropped). Only while no tag is open. 1/0.
    int Save();

    bool IsOpen() const { return m_file.IsOpen(); }
    bool IsReadOnly() const { return m_read_only; }
    bool IsDirty() const { return m_dirty; }
    LONG GetRefCount() const { return m_refs; }
    WORD GetDefaultLanguage() const { return m_default_language; }
    void SetDefaultLanguage(WORD language) { m_default_language = language ? language : kFxTagDefaultLanguage; }
    const FxTagHeader& GetHeader() const { return m_header; }
    // The data area: positions count from the file's data offset; past the end of the
    // stored data lie the tags added or changed since the file was opened.
    CFxStream* GetDataStream() { return &m_data; }

private:
    struct StringRecord {
        DWORD id;
        WORD language;
        std::string text;  // the stored bytes without the closing NUL
    };

    // The directory: 28-byte entries, capacity in steps of 8.
    class Directory : public CFxBuffer {
    public:
        Directory() : CFxBuffer(sizeof(FxTagEntry), 8) {}
        FxTagEntry* Entries() const { return reinterpret_cast<FxTagEntry*>(Bytes()); }
    };

    class DataStream : public CFxStream {
    public:
        explicit DataStream(CFxTagFile& file) : m_file(file) {}
        DWORD ReadAt(DWORD position, void* buffer, DWORD length) override;
        // Writes only after the stored data (the file itself is never changed in place).
        DWORD WriteAt(DWORD position, const void* buffer, DWORD length) override;
        DWORD GetSize() override;

    private:
        CFxTagFile& m_file;
    };

    int Fail(DWORD error, int result = 0) {
        m_error = error;
        return result;
    }
    DWORD CheckLayout(DWORD entry_count);
    DWORD LoadStringTable();
    int FindExact(DWORD id) const;
    const StringRecord* FindString(DWORD id, WORD language) const;
    int CopyString(const StringRecord& record, char* buffer, int length);
    // Final: the file is being closed; Reopen: it stays open for further use.
    enum class SaveMode { Final, Reopen };
    int SaveFile(SaveMode mode);
    void Close();
    bool ReadFile(std::uint64_t position, void* buffer, std::size_t length);
    int DropReference();

    zn::kernel::File m_file;
    LONG m_refs = 0;
    std::string m_name;
    bool m_read_only = false;
    bool m_writable_asked = false;
    FxTagHeader m_header{};
    Directory m_directory;
    std::vector<StringRecord> m_strings;
    WORD m_default_language = kFxTagDefaultLanguage;
    bool m_dirty = false;
    DWORD m_error = FXFILE_ERROR_NONE;
    DWORD m_stored_data_size = 0;  // bytes of the data area inside the file
    std::unique_ptr<CFxTempStream> m_added;  // data written since the file was opened
    DataStream m_data{*this};
};
