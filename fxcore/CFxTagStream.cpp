/*
 * Implements a cursor over one tag. Open or Create takes a reference from a list through GetEntry
 * or CreateEntry and keeps the owner it got back in m_list. Reads go straight to the file's data
 * stream at the entry's data offset until the first write, which makes MakeCopy clone the tag into
 * a temporary stream. Commit passes the entry and, when modified, that copy to the owner's
 * CommitEntry through Finish. A non-null m_list means a reference is held, and every path out goes
 * through Finish exactly once.
 */
#include "fxcore/CFxTagStream.h"

#include <algorithm>
#include <new>

#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTempStream.h"

CFxTagStream::~CFxTagStream() {
    if (m_list)
        Finish(nullptr, FALSE);
}

// Reopening first gives back the previous tag without writing, so one stream never holds two
// references.
int CFxTagStream::Open(CFxTagList* list, int index, BOOL writable) {
    if (m_list)
        Finish(nullptr, FALSE);
    m_error = FXFILE_ERROR_NONE;
    if (!list || !list->GetTagFile())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    CFxTagList* owner = nullptr;
    // owner may be a different list than list, and it is the one that must receive CommitEntry.
    if (!list->GetEntry(index, &m_entry, &owner, writable))
        return Fail(list->GetError());
    m_list = owner;
    m_index = index;
    m_source = list->GetTagFile()->GetDataStream();
    m_writable = writable != 0;
    m_modified = false;
    m_position = 0;
    return 1;
}

int CFxTagStream::Create(CFxTagList* list, DWORD id) {
    if (m_list)
        Finish(nullptr, FALSE);
    m_error = FXFILE_ERROR_NONE;
    if (!list || !list->GetTagFile())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    CFxTagList* owner = nullptr;
    int index = list->CreateEntry(id, &owner);
    if (index < 0)
        return Fail(list->GetError());
    m_list = owner;
    m_index = index;
    m_entry = FxTagEntry{};
    m_entry.id = id;
    m_source = list->GetTagFile()->GetDataStream();
    m_writable = true;
    // Marking the new tag modified makes MakeCopy start from an empty copy, and Commit then always
    // hands data over, even when nothing was written.
    m_modified = true;
    m_position = 0;
    if (!MakeCopy()) {
        // Gives back the reference CreateEntry took, so a failed temporary file does not leave the
        // count raised.
        Finish(nullptr, FALSE);
        return Fail(FXFILE_ERROR_TMP_FILE);
    }
    return 1;
}

bool CFxTagStream::MakeCopy() {
    std::unique_ptr<CFxTempStream> copy(new (std::nothrow) CFxTempStream);
    if (!copy || !copy->Create())
        return false;
    // An unmodified tag of data_size 100 at offset 4000 gives CopyFrom(0, source, 4000, 100), and
    // anything short of 100 bytes counts as failure.
    DWORD size = m_modified ? 0 : m_entry.data_size;
    if (size && copy->CopyFrom(0, m_source, m_entry.data_offset, size) != size)
        return false;
    m_copy = std::move(copy);
    return true;
}

DWORD CFxTagStream::GetSize() { return m_copy ? m_copy->GetSize() : m_entry.data_size; }

DWORD CFxTagStream::ReadAt(DWORD position, void* buffer, DWORD length) {
    if (!m_list)
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    if (m_copy) {
        DWORD n = m_copy->ReadAt(position, buffer, length);
        m_error = m_copy->GetError();
        m_position = m_copy->GetPosition();
        return n;
    }
    // position equal to data_size is allowed and reads 0 bytes without touching the source.
    if (position > m_entry.data_size)
        return Fail(FXFILE_ERROR_INVALID_OFFSET);
    DWORD want = std::min(length, m_entry.data_size - position);
    DWORD n = want ? m_source->ReadAt(m_entry.data_offset + position, buffer, want) : 0;
    if (n < want)
        m_error = m_source->GetError();
    m_position = position + n;
    return n;
}

DWORD CFxTagStream::WriteAt(DWORD position, const void* buffer, DWORD length) {
    if (!m_list)
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    if (!m_writable)
        return Fail(FXFILE_ERROR_READ_ONLY);
    if (!m_copy && !MakeCopy())
        return Fail(FXFILE_ERROR_TMP_FILE);
    m_modified = true;
    DWORD n = m_copy->WriteAt(position, buffer, length);
    if (n < length)
        m_error = m_copy->GetError();
    // Keeping data_size in step with the copy means the committed entry carries the new size.
    m_entry.data_size = m_copy->GetSize();
    m_position = position + n;
    return n;
}

int CFxTagStream::Commit() {
    if (!m_list)
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    // An unmodified stream commits no data, so only the attributes are passed on.
    return Finish(m_modified ? m_copy.get() : nullptr, m_writable);
}

int CFxTagStream::Finish(CFxStream* data, BOOL write) {
    CFxTagList* list = m_list;
    // m_list is cleared before CommitEntry, so the reference is given back once even when
    // CommitEntry fails.
    m_list = nullptr;
    int result = list->CommitEntry(m_index, &m_entry, data, write);
    if (!result)
        m_error = list->GetError();
    // The copy is released only after CommitEntry has returned, because data points into it.
    m_copy.reset();
    m_source = nullptr;
    m_modified = false;
    return result;
}
