/*
 * Reads a tag file made of a header, a directory of fixed-size entries, and a data area that
 * starts with a string table followed by each tag's data. Open checks the header and the whole
 * layout, then keeps the directory and strings in memory. GetEntry and CreateEntry each add a
 * reference, and CommitEntry gives it back, possibly storing new attributes or data. New data
 * never overwrites the file: DataStream appends it to a temporary stream placed after the stored
 * data. When the last reference goes while changes are pending, or on Save, SaveFile builds a
 * compacted image and replaces the file atomically.
 */
#include "fxcore/CFxTagFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fxcore/CFxTempStream.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Kernel.h"

namespace {

// An id whose index part is zero matches every entry of the same type, and any other id must match
// exactly.
bool Matches(DWORD entry_id, DWORD id) {
    return FxTagIndex(id) ? entry_id == id : FxTagType(entry_id) == FxTagType(id);
}

void AppendBytes(std::string& out, const void* bytes, std::size_t size) {
    out.append(static_cast<const char*>(bytes), size);
}

}  // namespace

CFxTagFile::CFxTagFile() = default;

CFxTagFile::~CFxTagFile() { Close(); }

bool CFxTagFile::ReadFile(std::uint64_t position, void* buffer, std::size_t length) {
    // Only a read that returns every requested byte counts as success.
    auto read = m_file.ReadAt(position, buffer, length);
    return read && *read == length;
}

// ---------------------------------------------------------------- opening and checking

int CFxTagFile::Open(const char* name, BOOL writable) {
    // Any earlier file is closed first, so reopening discards its directory, strings and added
    // data.
    Close();
    m_error = FXFILE_ERROR_NONE;
    if (!name || !name[0])
        return Fail(FXFILE_ERROR_FILE_NOT_FOUND);
    try {
        m_name = name;
    } catch (const std::bad_alloc&) {
        return Fail(FXFILE_ERROR_OUT_OF_MEMORY);
    }
    auto opened = zn::kernel::File::Open(name, zn::kernel::FileAccess::kRead);
    // An open failure is carried into the size result, so one check covers both a missing file and
    // an unreadable size.
    auto size = opened ? opened->Size() : zn::Result<std::uint64_t>(opened.Err());
    if (!size)
        return Fail(FXFILE_ERROR_FILE_NOT_FOUND);
    m_file = std::move(*opened);

    DWORD error = FXFILE_ERROR_NONE;
    const std::uint64_t file_size = *size;
    // Checks that the header fits, the magic and entry size match, and the directory starts after
    // the header and ends inside the file. The sums are done in 64 bits so large counts cannot
    // wrap. For example, directory_offset 64 with 10 entries needs a file of at least 64 + 10 ×
    // sizeof(FxTagEntry) bytes.
    if (file_size < sizeof(FxTagHeader) || !ReadFile(0, &m_header, sizeof(m_header)) ||
        std::memcmp(m_header.magic, kFxTagMagic, sizeof(kFxTagMagic)) != 0 || m_header.entry_size != sizeof(FxTagEntry) ||
        m_header.directory_offset < sizeof(FxTagHeader) ||
        m_header.directory_offset + std::uint64_t{m_header.entry_count} * sizeof(FxTagEntry) > file_size) {
        error = FXFILE_ERROR_INVALID_FILE;
    } else if (m_header.data_offset > file_size ||
               std::uint64_t{m_header.data_offset} + m_header.string_table_size > file_size) {
        error = FXFILE_ERROR_INVALID_OFFSET;
    } else if (m_directory.Resize(m_header.entry_count) != m_header.entry_count && m_header.entry_count) {
        error = FXFILE_ERROR_OUT_OF_MEMORY;
    } else if (!ReadFile(m_header.directory_offset, m_directory.Entries(),
                         std::size_t{m_header.entry_count} * sizeof(FxTagEntry))) {
        error = FXFILE_ERROR_INVALID_FILE;
    } else {
        // The stored data area runs from data_offset to the end of the file, capped at 32 bits,
        // and includes the string table. CheckLayout and DataStream both measure against this
        // size.
        std::uint64_t stored = file_size - m_header.data_offset;
        m_stored_data_size = static_cast<DWORD>(std::min<std::uint64_t>(stored, 0xFFFFFFFFu));
        error = CheckLayout(m_header.entry_count);
        if (error == FXFILE_ERROR_NONE)
            error = LoadStringTable();
    }
    if (error != FXFILE_ERROR_NONE) {
        Close();
        return Fail(error);
    }
    // The requested mode is kept so SaveFile can reopen the file the same way. The file is also
    // read-only when the platform reports it cannot be replaced. The opener holds the first
    // reference.
    m_writable_asked = writable != 0;
    m_read_only = !writable || !zn::kernel::MayReplaceFile(m_name);
    m_refs = 1;
    m_dirty = false;
    return 1;
}

// Every entry's data lies inside the file; every container's child list is inside its
// data, names entries that exist under the id it gives, and never leads back to itself.
DWORD CFxTagFile::CheckLayout(DWORD count) {
    // Each container's child list is read once into memory, so the cycle walk below works only on
    // memory.
    const FxTagEntry* entries = m_directory.Entries();
    std::vector<std::vector<FxTagChild>> children;
    try {
        children.resize(count);
    } catch (const std::bad_alloc&) {
        return FXFILE_ERROR_OUT_OF_MEMORY;
    }
    for (DWORD i = 0; i < count; ++i) {
        const FxTagEntry& entry = entries[i];
        // Entry offsets are relative to the data area and must end within the stored data.
        if (std::uint64_t{entry.data_offset} + entry.data_size > m_stored_data_size)
            return FXFILE_ERROR_INVALID_OFFSET;
        if (!FxIsContainerTag(entry.id))
            continue;
        // The declared child count must fit in the tag's own data. The multiplication is done in
        // 64 bits to avoid wrapping.
        if (std::uint64_t{entry.attributes[0]} * sizeof(FxTagChild) > entry.data_size)
            return FXFILE_ERROR_INVALID_FILE;
        try {
            children[i].resize(entry.attributes[0]);
        } catch (const std::bad_alloc&) {
            return FXFILE_ERROR_OUT_OF_MEMORY;
        }
        if (!ReadFile(std::uint64_t{m_header.data_offset} + entry.data_offset, children[i].data(),
                      children[i].size() * sizeof(FxTagChild)))
            return FXFILE_ERROR_INVALID_FILE;
        for (const FxTagChild& child : children[i]) {
            // Each child must name a directory index in range whose entry carries the same id.
            if (child.index >= count || entries[child.index].id != child.id)
                return FXFILE_ERROR_INDEX_INVALID;
        }
    }
    // Depth-first walk without recursion: a hostile file may chain any number of containers.
    enum : BYTE { kNew, kOnPath, kDone };
    std::vector<BYTE> state;
    std::vector<std::pair<DWORD, std::size_t>> path;
    try {
        state.assign(count, kNew);
        // Every tag that has children and has not been reached yet starts a new walk.
        for (DWORD root = 0; root < count; ++root) {
            if (state[root] != kNew || children[root].empty())
                continue;
            state[root] = kOnPath;
            path.assign(1, {root, 0});
            while (!path.empty()) {
                // Each path element is a node and the position of its next child to visit. The
                // node is marked done once all its children are visited.
                auto& [node, next] = path.back();
                if (next == children[node].size()) {
                    state[node] = kDone;
                    path.pop_back();
                    continue;
                }
                DWORD child = children[node][next++].index;
                // Reaching a node that is already on the current path means a cycle. For example,
                // if A lists B and B lists A, the walk A → B → A stops here.
                if (state[child] == kOnPath)
                    return FXFILE_ERROR_INVALID_FILE;
                // Nodes already marked done are skipped, so a tag shared by two containers is
                // accepted and visited only once.
                if (state[child] == kNew) {
                    state[child] = kOnPath;
                    path.emplace_back(child, 0);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return FXFILE_ERROR_OUT_OF_MEMORY;
    }
    return FXFILE_ERROR_NONE;
}

DWORD CFxTagFile::LoadStringTable() {
    m_strings.clear();
    DWORD size = m_header.string_table_size;
    if (!size)
        return FXFILE_ERROR_NONE;
    try {
        std::string table(size, '\0');
        // The string table sits at the start of the data area, at data_offset.
        if (!ReadFile(m_header.data_offset, table.data(), size))
            return FXFILE_ERROR_READ_FILE;
        std::size_t position = 0;
        while (position < size) {
            FxTagStringHeader head;
            if (size - position < sizeof(head))
                return FXFILE_ERROR_READ_FILE;
            std::memcpy(&head, table.data() + position, sizeof(head));
            // Each record's length covers the header, the text and the trailing NUL. It must be at
            // least the overhead, fit in what remains of the table, and end in a NUL byte.
            // Otherwise the whole table is rejected.
            if (head.length < kFxTagStringOverhead || head.length > size - position ||
                table[position + head.length - 1] != '\0')
                return FXFILE_ERROR_READ_FILE;
            // The stored text excludes the header and the NUL: the record length minus
            // kFxTagStringOverhead bytes starting right after the header.
            m_strings.push_back(StringRecord{head.id, head.language,
                                             table.substr(position + sizeof(head), head.length - kFxTagStringOverhead)});
            position += head.length;
        }
    } catch (const std::bad_alloc&) {
        // The partial list is cleared on failure so no half-loaded table is left behind.
        m_strings.clear();
        return FXFILE_ERROR_OUT_OF_MEMORY;
    }
    return FXFILE_ERROR_NONE;
}

// Resets every loaded piece of state, including the temporary stream of added data, but leaves
// m_error untouched.
void CFxTagFile::Close() {
    m_file.Close();
    m_refs = 0;
    m_dirty = false;
    m_read_only = false;
    m_directory.RemoveAll();
    m_strings.clear();
    m_strings.shrink_to_fit();
    m_added.reset();
    m_stored_data_size = 0;
    m_header = FxTagHeader{};
}

// ---------------------------------------------------------------- directory

int CFxTagFile::GetEntryCount() {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    return static_cast<int>(m_directory.GetCount());
}

DWORD CFxTagFile::GetEntryId(int* directory_index, int i) {
    // In the file itself a tag's position is its directory index, so both outputs come from i.
    if (!IsOpen() || i < 0 || static_cast<UINT>(i) >= m_directory.GetCount())
        return 0;
    if (directory_index)
        *directory_index = i;
    return m_directory.Entries()[i].id;
}

int CFxTagFile::FindEntry(int start, DWORD id) {
    if (!IsOpen()) {
        m_error = FXFILE_ERROR_NOT_INITIALIZED;
        return -1;
    }
    for (UINT i = static_cast<UINT>(std::max(start, 0)); i < m_directory.GetCount(); ++i) {
        if (Matches(m_directory.Entries()[i].id, id))
            return static_cast<int>(i);
    }
    return -1;
}

// Matches only the full id, unlike FindEntry, so an id with index zero does not match tags of its
// type. CreateEntry uses this to refuse duplicates.
int CFxTagFile::FindExact(DWORD id) const {
    for (UINT i = 0; i < m_directory.GetCount(); ++i) {
        if (m_directory.Entries()[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// The file keeps no child list of its own, so this always returns 0.
int CFxTagFile::AddChild(DWORD) { return 0; }

int CFxTagFile::GetErrorName(DWORD code, char* buffer) { return FxFileErrorName(code, buffer); }

int CFxTagFile::GetEntry(int index, FxTagEntry* entry, CFxTagList** owner, BOOL for_write) {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    if (for_write && m_read_only)
        return Fail(FXFILE_ERROR_READ_ONLY);
    if (index < 0 || static_cast<UINT>(index) >= m_directory.GetCount())
        return Fail(FXFILE_ERROR_INDEX_INVALID);
    // The entry is copied out, and the added reference stays until CommitEntry gives it back.
    if (entry)
        *entry = m_directory.Entries()[index];
    if (owner)
        *owner = this;
    ++m_refs;
    return 1;
}

int CFxTagFile::CreateEntry(DWORD id, CFxTagList** owner) {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED, -1);
    if (m_read_only)
        return Fail(FXFILE_ERROR_READ_ONLY, -1);
    // Id 0 ends every walk over a directory and type 0xFFFF marks removed tags.
    if (id == 0 || FxTagType(id) == kFxTagDeletedType)
        return Fail(FXFILE_ERROR_CREATE_TAG, -1);
    if (FindExact(id) >= 0)
        return Fail(FXFILE_ERROR_TAG_EXIST, -1);
    // A new entry starts with zero size at the current end of the data area, so its first commit
    // appends after everything already there.
    FxTagEntry entry{};
    entry.id = id;
    entry.data_offset = m_data.GetSize();
    int index = m_directory.Add(&entry);
    if (index < 0)
        return Fail(FXFILE_ERROR_OUT_OF_MEMORY, -1);
    if (owner)
        *owner = this;
    ++m_refs;
    m_dirty = true;
    return index;
}

int CFxTagFile::CommitEntry(int index, const FxTagEntry* entry, CFxStream* data, BOOL write) {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    if (index < 0 || static_cast<UINT>(index) >= m_directory.GetCount())
        return Fail(FXFILE_ERROR_INDEX_INVALID);
    int result = 1;
    // A write on a read-only file fails, but the reference is still dropped below.
    if (write && m_read_only) {
        result = Fail(FXFILE_ERROR_READ_ONLY);
    } else if (write) {
        FxTagEntry& stored = m_directory.Entries()[index];
        // Attributes are copied only when they differ, so a commit that changes nothing does not
        // force a save.
        if (entry && std::memcmp(stored.attributes, entry->attributes, sizeof(stored.attributes)) != 0) {
            std::memcpy(stored.attributes, entry->attributes, sizeof(stored.attributes));
            m_dirty = true;
        }
        if (data) {
            DWORD size = data->GetSize();
            // Data read from the file is never overwritten: only earlier new data is reused.
            bool reuse = stored.data_offset >= m_stored_data_size && size <= stored.data_size;
            DWORD offset = reuse ? stored.data_offset : m_data.GetSize();
            if (m_data.CopyFrom(offset, data, 0, size) != size) {
                result = Fail(m_data.GetError() == FXFILE_ERROR_OUT_OF_MEMORY ? FXFILE_ERROR_OUT_OF_MEMORY
                                                                               : FXFILE_ERROR_TMP_FILE);
            } else {
                stored.data_offset = offset;
                stored.data_size = size;
                m_dirty = true;
            }
        }
    }
    // The reference is dropped even when the write failed, and 1 is returned only if both the
    // write and any final save succeed.
    int dropped = DropReference();
    return result && dropped;
}

int CFxTagFile::DropReference() {
    // The last reference saves pending changes on a writable file and then closes it. The error is
    // kept across Close so the caller still sees it.
    if (--m_refs > 0)
        return 1;
    int result = 1;
    if (m_dirty && !m_read_only)
        result = SaveFile(SaveMode::Final);
    DWORD error = m_error;
    Close();
    m_error = error;
    return result;
}

int CFxTagFile::Release() {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    // While other references remain, the caller's reference is still given up, but the call
    // reports FXFILE_ERROR_LINKED.
    if (m_refs > 1) {
        --m_refs;
        return Fail(FXFILE_ERROR_LINKED);
    }
    return DropReference();
}

// ---------------------------------------------------------------- strings

const CFxTagFile::StringRecord* CFxTagFile::FindString(DWORD id, WORD language) const {
    // An exact language match wins. Otherwise the first record in the default language is used,
    // and failing that, the first record with the id. For example, asking for a language the id
    // lacks returns its default-language text if it has one.
    const StringRecord* fallback = nullptr;
    const StringRecord* first = nullptr;
    for (const StringRecord& record : m_strings) {
        if (record.id != id)
            continue;
        if (record.language == language)
            return &record;
        if (!fallback && record.language == kFxTagDefaultLanguage)
            fallback = &record;
        if (!first)
            first = &record;
    }
    return fallback ? fallback : first;
}

int CFxTagFile::CopyString(const StringRecord& record, char* buffer, int length) {
    // The text is cut at its first NUL, and the returned length includes the NUL whether or not a
    // buffer was given, so a caller can ask with a null buffer to learn the size.
    std::size_t text_length = strnlen(record.text.data(), record.text.size());
    if (buffer && length > 0)
        zn::CopyUtf8Cut(buffer, static_cast<std::size_t>(length), {record.text.data(), text_length});
    return static_cast<int>(text_length + 1);
}

int CFxTagFile::GetString(DWORD id, char* buffer, int length, WORD language) {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    // A language of 0 asks for the file's default language.
    const StringRecord* record = FindString(id, language ? language : m_default_language);
    return record ? CopyString(*record, buffer, length) : 0;
}

int CFxTagFile::GetStringByIndex(DWORD id, int n, char* buffer, int length) {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    for (const StringRecord& record : m_strings) {
        // Counts only records with this id, in table order, starting from 0.
        if (record.id == id && n-- == 0)
            return CopyString(record, buffer, length);
    }
    return 0;
}

int CFxTagFile::PutString(DWORD id, const char* text, WORD language) {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    if (m_read_only)
        return Fail(FXFILE_ERROR_READ_ONLY);
    if (!text)
        text = "";
    if (!language)
        language = m_default_language;
    std::size_t length = std::strlen(text);
    // The record length is a u16 that counts the text, the header and the NUL.
    if (length > 0xFFFF - kFxTagStringOverhead)
        return Fail(FXFILE_ERROR_INVALID_OFFSET);
    auto same = std::find_if(m_strings.begin(), m_strings.end(),
                             [&](const StringRecord& r) { return r.id == id && r.language == language; });
    // Identical text for the same id and language returns 0 and leaves the file clean.
    if (same != m_strings.end() && same->text == text)
        return 0;
    try {
        if (same != m_strings.end())
            m_strings.erase(same);
        // The record goes before the first record with a larger id, so records stay grouped by id.
        // A replaced record moves to the end of its id's group.
        auto after = std::find_if(m_strings.begin(), m_strings.end(), [&](const StringRecord& r) { return r.id > id; });
        m_strings.insert(after, StringRecord{id, language, std::string(text, length)});
    } catch (const std::bad_alloc&) {
        return Fail(FXFILE_ERROR_OUT_OF_MEMORY);
    }
    m_dirty = true;
    return 1;
}

// ---------------------------------------------------------------- rewriting

int CFxTagFile::Save() {
    if (!IsOpen())
        return Fail(FXFILE_ERROR_NOT_INITIALIZED);
    if (m_read_only)
        return Fail(FXFILE_ERROR_READ_ONLY);
    // Save refuses while any tag is still handed out, and afterwards reopens the file so it can be
    // used again.
    if (m_refs > 1)
        return Fail(FXFILE_ERROR_LINKED);
    return SaveFile(SaveMode::Reopen);
}

int CFxTagFile::SaveFile(SaveMode mode) {
    std::string image;
    try {
        // Compact directory: sorted, removed tags left out. Children name their tags by
        // directory index, which stays right where a damaged file repeats an id.
        const FxTagEntry* old_entries = m_directory.Entries();
        const std::size_t old_count = m_directory.GetCount();
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < old_count; ++i) {
            if (FxTagType(old_entries[i].id) != kFxTagDeletedType)
                order.push_back(i);
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return FxTagDirectoryLess(old_entries[a].id, old_entries[b].id);
        });
        std::vector<FxTagEntry> entries;
        // moved_to maps each old directory index to its new index, or -1 when the tag was removed.
        std::vector<long> moved_to(old_count, -1);
        entries.reserve(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            entries.push_back(old_entries[order[i]]);
            moved_to[order[i]] = static_cast<long>(i);
        }
        // Used for children whose stored index no longer names their id: the child is found by id
        // in the new directory.
        auto new_index = [&](DWORD id) -> long {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].id == id)
                    return static_cast<long>(i);
            }
            return -1;
        };

        // Each tag's new data; containers get their child lists with the new indices.
        std::vector<std::string> blocks(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            FxTagEntry& entry = entries[i];
            std::string& block = blocks[i];
            block.resize(entry.data_size);
            // Data is read through m_data, which covers both the stored file data and the added
            // temporary stream.
            if (m_data.ReadAt(entry.data_offset, block.data(), entry.data_size) != entry.data_size)
                return Fail(FXFILE_ERROR_WRITE_FILE);
            if (!FxIsContainerTag(entry.id))
                continue;
            DWORD count = std::min<DWORD>(entry.attributes[0], entry.data_size / sizeof(FxTagChild));
            std::string list;
            for (DWORD c = 0; c < count; ++c) {
                FxTagChild child;
                std::memcpy(&child, block.data() + c * sizeof(child), sizeof(child));
                // A child whose target was removed maps to -1 and is dropped, and attribute 0 is
                // then set to the kept count.
                const long index = child.index < old_count && old_entries[child.index].id == child.id
                                       ? moved_to[child.index]
                                       : new_index(child.id);
                if (index < 0)
                    continue;
                child.index = static_cast<DWORD>(index);
                AppendBytes(list, &child, sizeof(child));
            }
            block = std::move(list);
            entry.attributes[0] = static_cast<DWORD>(block.size() / sizeof(FxTagChild));
        }

        std::string strings;
        for (const StringRecord& record : m_strings) {
            // Strings whose id no longer names a tag are left out of the new table.
            if (new_index(record.id) < 0)
                continue;
            FxTagStringHeader head{record.id, static_cast<WORD>(record.text.size() + kFxTagStringOverhead),
                                   record.language};
            AppendBytes(strings, &head, sizeof(head));
            strings += record.text;
            strings += '\0';
        }

        // Offsets are relative to the data area, and the string table comes first. For example,
        // 100 bytes of strings with blocks of 40 and 0 bytes give offsets 100 and 140.
        std::uint64_t running = strings.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].data_offset = static_cast<DWORD>(running);
            entries[i].data_size = static_cast<DWORD>(blocks[i].size());
            running += entries[i].data_size;
        }

        FxTagHeader header = m_header;
        header.entry_size = sizeof(FxTagEntry);
        header.entry_count = static_cast<DWORD>(entries.size());
        header.string_table_size = static_cast<DWORD>(strings.size());
        // The data area starts right after the new directory, and the whole image must fit in 32
        // bits.
        std::uint64_t data_offset = header.directory_offset + std::uint64_t{header.entry_count} * sizeof(FxTagEntry);
        std::uint64_t total = data_offset + running;
        if (total > 0xFFFFFFFFu)
            return Fail(FXFILE_ERROR_WRITE_FILE);
        header.data_offset = static_cast<DWORD>(data_offset);
        image.reserve(static_cast<std::size_t>(total));
        AppendBytes(image, &header, sizeof(header));
        // Bytes between the header and the directory are kept as they were.
        std::string gap(header.directory_offset - sizeof(FxTagHeader), '\0');
        if (!gap.empty() && !ReadFile(sizeof(FxTagHeader), gap.data(), gap.size()))
            return Fail(FXFILE_ERROR_WRITE_FILE);
        image += gap;
        AppendBytes(image, entries.data(), entries.size() * sizeof(FxTagEntry));
        image += strings;
        for (const std::string& block : blocks)
            image += block;
    } catch (const std::bad_alloc&) {
        return Fail(FXFILE_ERROR_OUT_OF_MEMORY);
    }

    auto replaced = zn::kernel::ReplaceFileAtomically(m_name, image);
    if (!replaced)
        return Fail(replaced.Err().text.rfind("cannot create", 0) == 0 ? FXFILE_ERROR_WRITE_FILE : FXFILE_ERROR_TMP_FILE);
    m_dirty = false;
    // A final save leaves reopening to DropReference, which closes the file right after.
    if (mode == SaveMode::Final)
        return 1;
    // Open resets the count to 1 and discards the added data, so the references held before the
    // save are restored after reopening.
    LONG refs = m_refs;
    bool writable = m_writable_asked;
    std::string name = m_name;
    if (!Open(name.c_str(), writable))
        return 0;
    m_refs = refs;
    return 1;
}

// ---------------------------------------------------------------- the data area

DWORD CFxTagFile::DataStream::GetSize() {
    // The data area is the stored part of the file followed by whatever the temporary stream
    // holds.
    return m_file.m_stored_data_size + (m_file.m_added ? m_file.m_added->GetSize() : 0);
}

DWORD CFxTagFile::DataStream::ReadAt(DWORD position, void* buffer, DWORD length) {
    if (!m_file.IsOpen()) {
        m_error = FXFILE_ERROR_NOT_INITIALIZED;
        return 0;
    }
    DWORD size = GetSize();
    if (position > size) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    DWORD n = std::min(length, size - position);
    DWORD done = 0;
    auto* out = static_cast<BYTE*>(buffer);
    DWORD stored = m_file.m_stored_data_size;
    // A read can span both parts. For example, with 1000 stored bytes, 20 bytes read at 990 take
    // 10 bytes from the file at data_offset + 990 and 10 from the temporary stream at 0.
    if (position < stored) {
        DWORD part = std::min(n, stored - position);
        if (!m_file.ReadFile(std::uint64_t{m_file.m_header.data_offset} + position, out, part)) {
            m_error = FXFILE_ERROR_READ_FILE;
            return 0;
        }
        done = part;
    }
    if (done < n) {
        DWORD got = m_file.m_added->ReadAt(position + done - stored, out + done, n - done);
        done += got;
        if (done < n)
            m_error = m_file.m_added->GetError();
    }
    m_position = position + done;
    return done;
}

DWORD CFxTagFile::DataStream::WriteAt(DWORD position, const void* buffer, DWORD length) {
    if (!m_file.IsOpen()) {
        m_error = FXFILE_ERROR_NOT_INITIALIZED;
        return 0;
    }
    DWORD stored = m_file.m_stored_data_size;
    // Stored file data is never written, and writes may land only at or after its end.
    if (position < stored) {
        m_error = FXFILE_ERROR_READ_ONLY;
        return 0;
    }
    // The temporary stream is created on the first write and kept until Close.
    if (!m_file.m_added) {
        std::unique_ptr<CFxTempStream> added(new (std::nothrow) CFxTempStream);
        if (!added) {
            m_error = FXFILE_ERROR_OUT_OF_MEMORY;
            return 0;
        }
        if (!added->Create()) {
            m_error = FXFILE_ERROR_TMP_FILE;
            return 0;
        }
        m_file.m_added = std::move(added);
    }
    // Positions in the temporary stream are counted from the end of the stored data.
    DWORD done = m_file.m_added->WriteAt(position - stored, buffer, length);
    if (done < length)
        m_error = m_file.m_added->GetError();
    m_position = position + done;
    return done;
}
