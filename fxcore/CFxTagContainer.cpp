/*
 * Opens a container tag as a tag stream, loads its child list (tag id plus directory index pairs)
 * into an in-memory stream, and then serves as a tag list for those children, forwarding entry
 * lookups, commits and string calls to the owning tag file. Open or Create sets a reference count
 * of 1. GetEntry and CreateEntry add one reference for each child tag handed out, and CommitEntry
 * takes it back. Close refuses while any handed-out reference remains. A writable container's
 * Close sorts the children, drops those of the removed type, and commits the rewritten list only
 * when it differs from what was loaded.
 */
#include "fxcore/CFxTagContainer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fxcore/CFxTagFile.h"

CFxTagContainer::~CFxTagContainer() {
    if (IsOpen())
        Finish(nullptr, FALSE);
}

CFxTagFile* CFxTagContainer::GetTagFile() { return m_list ? m_list->GetTagFile() : nullptr; }

// The child list is emptied before the base Open, so a failed open leaves no children from an
// earlier use. A tag that opens but is not a container type is finished without writing and
// reported as an invalid file.
int CFxTagContainer::Open(CFxTagList* list, int index, BOOL writable) {
    m_children.SetSize(0);
    m_children_changed = false;
    if (!CFxTagStream::Open(list, index, writable))
        return 0;
    if (!FxIsContainerTag(m_entry.id)) {
        Finish(nullptr, FALSE);
        return FailWith(FXFILE_ERROR_INVALID_FILE, 0);
    }
    if (!LoadChildren()) {
        // The load error is saved before Finish runs, so the caller sees why the children could
        // not be read rather than whatever Finish leaves in m_error.
        DWORD error = m_error;
        Finish(nullptr, FALSE);
        return FailWith(error, 0);
    }
    m_refs = 1;
    return 1;
}

// The id is checked before the stream is created, so a non-container id never creates anything. A
// new container is marked changed so that Close writes its list even when it stays empty.
int CFxTagContainer::Create(CFxTagList* list, DWORD id) {
    m_children.SetSize(0);
    if (!FxIsContainerTag(id))
        return FailWith(FXFILE_ERROR_CREATE_TAG, 0);
    if (!CFxTagStream::Create(list, id))
        return 0;
    m_children_changed = true;
    m_refs = 1;
    return 1;
}

bool CFxTagContainer::LoadChildren() {
    // The count is the smaller of attribute 0 and the number of whole children that fit in the
    // data. For example, if a child took 8 bytes, attribute 0 of 10 with data_size 40 would load
    // only 5 children.
    DWORD count = std::min<DWORD>(m_entry.attributes[0], m_entry.data_size / sizeof(FxTagChild));
    DWORD bytes = count * static_cast<DWORD>(sizeof(FxTagChild));
    if (!m_children.SetSize(bytes)) {
        m_error = FXFILE_ERROR_OUT_OF_MEMORY;
        return false;
    }
    // The list is read from offset 0 of the tag's own data, and a short read counts as failure.
    return ReadAt(0, m_children.GetData(), bytes) == bytes;
}

bool CFxTagContainer::ChildAt(int i, FxTagChild& child) {
    // The byte size is turned into a child count, so a trailing partial child is never reached.
    if (i < 0 || static_cast<DWORD>(i) >= m_children.GetSize() / sizeof(FxTagChild))
        return false;
    // The child is copied out with memcpy because the memory stream holds plain bytes with no
    // alignment promised.
    std::memcpy(&child, m_children.GetData() + static_cast<std::size_t>(i) * sizeof(child), sizeof(child));
    return true;
}

bool CFxTagContainer::AppendChild(DWORD id, DWORD directory_index) {
    FxTagChild child{id, directory_index};
    // Writing at the current size appends to the list, and only a full write counts.
    if (m_children.WriteAt(m_children.GetSize(), &child, sizeof(child)) != sizeof(child)) {
        m_error = FXFILE_ERROR_OUT_OF_MEMORY;
        return false;
    }
    m_children_changed = true;
    return true;
}

int CFxTagContainer::Close() {
    if (!IsOpen())
        return FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
    // The container stays open until the tags opened through it are committed.
    if (m_refs > 1)
        return FailWith(FXFILE_ERROR_LINKED, 0);
    // The count is cleared before any Finish, so the container no longer counts as holding its own
    // reference. A read-only container is released without writing.
    m_refs = 0;
    if (!m_writable)
        return Finish(nullptr, FALSE);

    DWORD count = m_children.GetSize() / sizeof(FxTagChild);
    std::vector<FxTagChild> children(count);
    if (count)
        std::memcpy(children.data(), m_children.GetData(), count * sizeof(FxTagChild));
    // A sorted copy is kept apart from the loaded order so the two can be compared. stable_sort
    // keeps children with equal keys in their list order.
    std::vector<FxTagChild> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FxTagChild& a, const FxTagChild& b) { return FxTagDirectoryLess(a.id, b.id); });
    sorted.erase(std::remove_if(sorted.begin(), sorted.end(),
                                [](const FxTagChild& c) { return FxTagType(c.id) == kFxTagDeletedType; }),
                 sorted.end());
    // A rewrite is needed when the list was edited, when removed children were dropped, or when
    // sorting moved anything. For example, a loaded list whose first child sorts after its second
    // differs under memcmp and is rewritten.
    bool changed = m_children_changed || sorted.size() != children.size() ||
                   (!sorted.empty() &&
                    std::memcmp(sorted.data(), children.data(), sorted.size() * sizeof(FxTagChild)) != 0);
    // Attribute 0 is set to the kept count even on the unchanged path, so Finish stores the count
    // that matches the list.
    m_entry.attributes[0] = static_cast<DWORD>(sorted.size());
    if (!changed)
        return Finish(nullptr, TRUE);
    // The stream is emptied and refilled from offset 0, so it holds exactly the sorted list with
    // no leftover tail. If the refill fails, the container is finished without writing.
    m_children.SetSize(0);
    DWORD bytes = static_cast<DWORD>(sorted.size() * sizeof(FxTagChild));
    if (bytes && m_children.WriteAt(0, sorted.data(), bytes) != bytes) {
        m_error = FXFILE_ERROR_OUT_OF_MEMORY;
        Finish(nullptr, FALSE);
        return 0;
    }
    return Finish(&m_children, TRUE);
}

int CFxTagContainer::GetEntryCount() {
    if (!IsOpen())
        return FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
    return static_cast<int>(m_children.GetSize() / sizeof(FxTagChild));
}

// Returns 0 for a closed container or a position out of range. Otherwise it returns the child's id
// and, when asked, its directory index in the file rather than its position.
DWORD CFxTagContainer::GetEntryId(int* directory_index, int i) {
    FxTagChild child;
    if (!IsOpen() || !ChildAt(i, child))
        return 0;
    if (directory_index)
        *directory_index = static_cast<int>(child.index);
    return child.id;
}

// An id whose index part is zero matches any child of the same type, and any other id matches only
// itself. The walk stops at the first position past the end, so -1 means no match from start
// onward.
int CFxTagContainer::FindEntry(int start, DWORD id) {
    FxTagChild child;
    for (int i = std::max(start, 0); ChildAt(i, child); ++i) {
        if (FxTagIndex(id) ? child.id == id : FxTagType(child.id) == FxTagType(id))
            return i;
    }
    return -1;
}

// Links a tag that already exists in the file. The file directory is searched for the exact id,
// and the result is FXFILE_ERROR_TAG_EXIST both when the id is not in the file and when it is
// already a child.
int CFxTagContainer::AddChild(DWORD id) {
    CFxTagFile* file = GetTagFile();
    if (!IsOpen() || !file)
        return FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
    if (!m_writable)
        return FailWith(FXFILE_ERROR_READ_ONLY, 0);
    int directory_index = -1;
    for (int i = 0, n = file->GetEntryCount(); i < n; ++i) {
        if (file->GetEntryId(nullptr, i) == id) {
            directory_index = i;
            break;
        }
    }
    FxTagChild child;
    bool listed = false;
    for (int i = 0; !listed && ChildAt(i, child); ++i)
        listed = child.id == id;
    if (directory_index < 0 || listed)
        return FailWith(FXFILE_ERROR_TAG_EXIST, 0);
    return AppendChild(id, static_cast<DWORD>(directory_index)) ? 1 : 0;
}

int CFxTagContainer::GetString(DWORD id, char* buffer, int length, WORD language) {
    CFxTagFile* file = GetTagFile();
    return file ? file->GetString(id, buffer, length, language) : FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
}

int CFxTagContainer::GetStringByIndex(DWORD id, int n, char* buffer, int length) {
    CFxTagFile* file = GetTagFile();
    return file ? file->GetStringByIndex(id, n, buffer, length) : FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
}

int CFxTagContainer::PutString(DWORD id, const char* text, WORD language) {
    CFxTagFile* file = GetTagFile();
    if (!file)
        return FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
    int result = file->PutString(id, text, language);
    // The file's error is copied after the call so GetError on the container reports the same
    // outcome as the file.
    m_error = file->GetError();
    return result;
}

int CFxTagContainer::GetErrorName(DWORD code, char* buffer) { return FxFileErrorName(code, buffer); }

int CFxTagContainer::GetChildEntry(int i, FxTagEntry* entry, CFxTagList** owner, BOOL for_write) {
    FxTagChild child;
    CFxTagFile* file = GetTagFile();
    if (!IsOpen() || !file)
        return FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
    if (!ChildAt(i, child))
        return FailWith(FXFILE_ERROR_INDEX_INVALID, 0);
    // The child's directory index, not its position, goes to the file. The file's GetEntry adds a
    // reference to the file that the matching commit gives back.
    if (!file->GetEntry(static_cast<int>(child.index), entry, owner, for_write))
        return FailWith(file->GetError(), 0);
    return 1;
}

int CFxTagContainer::GetEntry(int index, FxTagEntry* entry, CFxTagList** owner, BOOL for_write) {
    if (for_write && IsOpen() && !m_writable)
        return FailWith(FXFILE_ERROR_READ_ONLY, 0);
    // A null owner is passed so the file does not name itself, and the container is named as owner
    // instead. Commits then come back through CommitEntry, which turns the position into a
    // directory index.
    if (!GetChildEntry(index, entry, nullptr, for_write))
        return 0;
    if (owner)
        *owner = this;
    // The container's own count rises next to the file's, so Close refuses until this tag is
    // committed.
    ++m_refs;
    return 1;
}

int CFxTagContainer::CreateEntry(DWORD id, CFxTagList** owner) {
    CFxTagFile* file = GetTagFile();
    if (!IsOpen() || !file)
        return FailWith(FXFILE_ERROR_NOT_INITIALIZED, -1);
    if (!m_writable)
        return FailWith(FXFILE_ERROR_READ_ONLY, -1);
    // The file creates the directory entry and takes a file reference for it. The child's position
    // is read before the append, so it equals the new child's position.
    int directory_index = file->CreateEntry(id, nullptr);
    if (directory_index < 0)
        return FailWith(file->GetError(), -1);
    int position = GetEntryCount();
    if (!AppendChild(id, static_cast<DWORD>(directory_index))) {
        // If the append fails, a commit without writing gives back the file reference taken by
        // CreateEntry. The new directory entry stays in the file.
        file->CommitEntry(directory_index, nullptr, nullptr, FALSE);
        return -1;
    }
    if (owner)
        *owner = this;
    ++m_refs;
    return position;
}

int CFxTagContainer::CommitEntry(int index, const FxTagEntry* entry, CFxStream* data, BOOL write) {
    FxTagChild child;
    CFxTagFile* file = GetTagFile();
    if (!IsOpen() || !file)
        return FailWith(FXFILE_ERROR_NOT_INITIALIZED, 0);
    if (!ChildAt(index, child))
        return FailWith(FXFILE_ERROR_INDEX_INVALID, 0);
    // The file commits by directory index and drops the file reference whether or not the write
    // succeeds.
    int result = file->CommitEntry(static_cast<int>(child.index), entry, data, write);
    if (!result)
        m_error = file->GetError();
    // The count never drops below 1, the reference held by the open container itself, so a stray
    // commit cannot let Close run while the container is still in use.
    if (m_refs > 1)
        --m_refs;
    return result;
}
