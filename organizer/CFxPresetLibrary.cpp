/*
 * Keeps the preset library under Effects in the destination folder. Its folders are categories,
 * read-only for factory categories and writable for user ones, and each .FBP file holds a header
 * with an icon followed by a preset record. Names are escaped into file names, and relative paths
 * are resolved one safe component at a time below the root. Generate fills the library from the
 * modules that the owner's host lists and records in the registry whether it must run again. Init
 * must come first, since it sets the owner and the root.
 */
#include "organizer/CFxPresetLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxPaths.h"
#include "fxcore/FxSettings.h"
#include "platform/base/HexDigit.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".FBP";
// '#' is escaped too, so each '#' in a file name starts a code and unescaping gives back the exact
// name.
constexpr const char* kEscaped = "\\/:*?\"<>|#";
constexpr UINT kProgressText = 600;
// String ids of the three common category folders, made after a pass that was not stopped.
constexpr UINT kCommonCategories[] = {607, 608, 609};
constexpr UINT kNewPresetName = 612;
constexpr UINT kCustomFolder = 615;

// The code goes to the common client when there is one; otherwise it is dropped.
void RecordCFxPresetLibrary(DWORD code) {
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReportError(code);
}

// The fallback is used when there is no client or the load gives no characters.
std::string Text(UINT id, const char* fallback) {
    char buffer[256] = {};
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!client || client->LoadText(id, buffer, sizeof(buffer)) <= 0)
        return fallback;
    return buffer;
}

// Also false when the attributes cannot be read.
bool IsFolder(const fs::path& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const fs::path& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A read-only folder (a factory category): one that exists is marked, since a generation
// writes factory presets into it (a build that stopped between making and marking it left
// it unmarked). A new one is made and marked under a hidden name and then renamed into
// place, so that a stop at any moment leaves no unmarked folder under its name; a hidden
// one left by a stop is used the next time.
bool MakeFactoryFolder(const fs::path& folder) {
    // The folder is already there: true when it is read-only or can be made so.
    if (IsFolder(folder))
        return (GetFileAttributes(folder.c_str()) & FILE_ATTRIBUTE_READONLY) ||
               SetFileAttributes(folder.c_str(), FILE_ATTRIBUTE_READONLY);
    // For example, a folder Blur gets the hidden sibling .Blur.new.
    const fs::path hidden = folder.parent_path() / ("." + folder.filename().string() + ".new");
    if (!IsFolder(hidden) && !CreateDirectory(hidden.c_str(), nullptr))
        return false;
    // When the rename fails, the marked hidden folder stays and is reused the next time.
    return SetFileAttributes(hidden.c_str(), FILE_ATTRIBUTE_READONLY) && MoveFile(hidden.c_str(), folder.c_str());
}

// size bytes of the file at position into data; false when the file is shorter.
bool ReadExactly(const zn::kernel::File& file, std::uint64_t position, void* data, std::size_t size) {
    // A short read, where the file ends first, fails the same way as a read error.
    auto read = file.ReadAt(position, data, size);
    return read && *read == size;
}

// The entries of a folder search: a kernel search handle walked past what the caller
// does not want.
struct EntryFilter {
    // Files are presets; read-only folders are factory categories and writable ones are user
    // categories.
    static int KindOf(const WIN32_FIND_DATA& data) {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return FX_ENTRY_PRESET;
        return (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? FX_ENTRY_FACTORY : FX_ENTRY_USER;
    }
    static bool Wanted(const WIN32_FIND_DATA& data, int folders_only) {
        return !folders_only || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
};

void TakeEntry(const WIN32_FIND_DATA& data, char* name, int* kind) {
    *kind = EntryFilter::KindOf(data);
    // At most 255 characters plus the terminator. Only preset file names are unescaped; folder
    // names are returned as they are on disk.
    std::strncpy(name, data.cFileName, 255);
    name[255] = '\0';
    if (*kind == FX_ENTRY_PRESET)
        CFxPresetLibrary::UnescapeName(name, 256);
}

}  // namespace

void CFxPresetLibrary::Init(CFxPresetLibraryOwner* owner) {
    m_owner = owner;
    m_root = fs::path(FxGetDestDir()) / "Effects";
    // The default name for new presets comes from the string table, with a built-in fallback, and
    // is cut to fit m_default_name.
    const std::string name = Text(kNewPresetName, "新预置");
    std::strncpy(m_default_name, name.c_str(), sizeof(m_default_name) - 1);
}

int CFxPresetLibrary::EscapeName(char* text, std::size_t size) {
    if (!text)
        return 0;
    // Each character of kEscaped becomes '#' and two lowercase hex digits, which adds two bytes:
    // "A/B" becomes "A#2fB". When the result and its terminator do not fit in size, 0 is returned
    // and text is left unchanged.
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (std::strchr(kEscaped, *p)) {
            char code[4];
            std::snprintf(code, sizeof(code), "#%.2x", static_cast<unsigned char>(*p));
            out += code;
        } else {
            out += *p;
        }
    }
    if (out.size() >= size)
        return 0;
    std::memcpy(text, out.c_str(), out.size() + 1);
    return 1;
}

int CFxPresetLibrary::UnescapeName(char* text, std::size_t size) {
    if (!text || size == 0)
        return 0;
    std::string out;
    for (const char* p = text; *p; ++p) {
        // Only a '#' followed by two hex digits is decoded; "#zz" or a final '#' stays as it is.
        // The result is never longer than the input, so it is written back in place: "A#2fB" gives
        // "A/B".
        const int high = p[0] == '#' ? zn::HexDigitValue(p[1]) : -1;
        const int low = high >= 0 ? zn::HexDigitValue(p[2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            p += 2;
        } else {
            out += *p;
        }
    }
    std::memcpy(text, out.c_str(), out.size() + 1);
    return 1;
}

std::optional<fs::path> CFxPresetLibrary::Resolve(const char* relative) const {
    std::string text = relative ? relative : "";
    // Backslashes count as separators. Empty parts are skipped, so null, "" and "/" all give the
    // root. Every other part must be one safe component, or there is no path: Blur\Soft gives
    // root/Blur/Soft.
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.size() >= kFxLibraryPathLimit)
        return std::nullopt;
    fs::path path = m_root;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (!part.empty()) {
            if (!zn::kernel::IsSafePathComponent(part))
                return std::nullopt;
            path /= part;
        }
        start = end + 1;
    }
    return path;
}

std::optional<std::string> CFxPresetLibrary::FileName(const char* name, int flag) {
    // The escaped name must fit in kFxLibraryPathLimit, and the finished name, with .FBP added
    // when flag is set, must be one safe component shorter than that limit.
    if (!name || !*name)
        return std::nullopt;
    char escaped[kFxLibraryPathLimit];
    if (std::strlen(name) >= sizeof(escaped))
        return std::nullopt;
    std::strcpy(escaped, name);
    if (!EscapeName(escaped, sizeof(escaped)))
        return std::nullopt;
    std::string file = escaped;
    if (flag)
        file += kExtension;
    if (file.size() >= kFxLibraryPathLimit || !zn::kernel::IsSafePathComponent(file))
        return std::nullopt;
    return file;
}

std::optional<fs::path> CFxPresetLibrary::PresetPath(const char* folder, const char* name, int flag) const {
    const auto base = Resolve(folder);
    const auto file = FileName(name, flag);
    if (!base || !file)
        return std::nullopt;
    return *base / *file;
}

int CFxPresetLibrary::WritePresetFile(const fs::path& folder, const char* name, const FxPresetRecord* record,
                                      const FxPresetFileHeader* header, int flag) {
    const auto file = FileName(name, flag);
    // record_size must cover at least the record's first two fields and stay within its capacity.
    if (!file || !record || !header || record->record_size < 8 || record->record_size > record->capacity)
        return 0;
    // The file is the header followed by the record without its first four bytes; reading the file
    // later takes those bytes from the caller's own record.
    std::string bytes(reinterpret_cast<const char*>(header), sizeof(*header));
    bytes.append(reinterpret_cast<const char*>(record) + 4, record->record_size - 4);
    // On failure, the error code from ReplaceFileAtomically is set as the last error, where
    // NoteFailure reads it.
    const auto written = zn::kernel::ReplaceFileAtomically(folder / *file, bytes);
    if (!written) {
        SetLastError(written.Err().code);
        return 0;
    }
    return 1;
}

int CFxPresetLibrary::SavePreset(FxPresetRecord* record, const char* folder, const char* name, int flag) {
    const auto base = Resolve(folder);
    if (!base || !record || !m_owner)
        return 0;
    auto header = std::make_unique<FxPresetFileHeader>();
    header->magic = kFxPresetMagic;
    header->icon_size = kFxIconSize;
    header->kind = record->kind;
    // The icon is written even when the effect did not render: it shows the "fx" picture.
    m_owner->GetModuleHost().RenderIcon(record, header->icon, kFxIconSize);
    return WritePresetFile(*base, name, record, header.get(), flag);
}

int CFxPresetLibrary::ReadPresetIcon(const char* folder, const char* name, FxPresetFileHeader* header, int flag,
                                     std::string* effect) {
    // effect is cleared first, so it stays empty on any failure.
    if (effect)
        effect->clear();
    const auto path = PresetPath(folder, name, flag);
    if (!path || !header)
        return 0;
    auto file = zn::kernel::File::Open(*path, zn::kernel::FileAccess::kRead);
    if (!file || !ReadExactly(*file, 0, header, sizeof(*header)) || header->magic != kFxPresetMagic)
        return 0;
    if (effect) {
        // The record's header follows the icon from its second field on.
        FxPresetRecord record{};
        // When this part cannot be read, the function still returns 1 and effect stays empty.
        if (ReadExactly(*file, sizeof(*header), reinterpret_cast<std::uint8_t*>(&record) + 4, sizeof(record) - 4))
            *effect = FxPresetModuleName(record);
    }
    return 1;
}

int CFxPresetLibrary::ReadPresetFile(const char* folder, const char* name, FxPresetRecord* record, int flag) {
    const auto path = PresetPath(folder, name, flag);
    if (!path || !record || record->capacity < kFxPresetHeaderSize || !m_owner)
        return 0;
    auto file = zn::kernel::File::Open(*path, zn::kernel::FileAccess::kRead);
    auto header = std::make_unique<FxPresetFileHeader>();
    std::uint32_t size = 0;
    constexpr std::uint64_t kSizeAt = sizeof(FxPresetFileHeader);
    // The size stored right after the header is the record's size. It must lie between
    // kFxPresetHeaderSize and the caller's capacity.
    if (!file || !ReadExactly(*file, 0, header.get(), sizeof(*header)) || header->magic != kFxPresetMagic ||
        !ReadExactly(*file, kSizeAt, &size, sizeof(size)) || size > record->capacity || size < kFxPresetHeaderSize)
        return 0;
    // A scratch copy: a file that turns out bad leaves the caller's record as it was.
    std::vector<std::uint8_t> scratch(record->capacity);
    // The scratch starts as a copy of the caller's record, so its first field and any bytes past
    // the file's size keep the caller's values. Example: capacity 4096 and size 600 read 592 bytes
    // into offsets 8 to 599.
    std::memcpy(scratch.data(), record, record->capacity);
    auto* copy = reinterpret_cast<FxPresetRecord*>(scratch.data());
    copy->record_size = size;
    if (!ReadExactly(*file, kSizeAt + sizeof(size), scratch.data() + 8, size - 8) ||
        !FxPresetSizesValid(*copy, record->capacity))
        return 0;
    const std::string_view module = FxPresetModuleName(*copy);
    // A preset whose module name is empty, or whose module the host does not have, is refused.
    if (module.empty() || !m_owner->GetModuleHost().ModuleExists(std::string(module).c_str()))
        return 0;
    std::memcpy(record, scratch.data(), scratch.size());
    return 1;
}

int CFxPresetLibrary::MovePreset(const char* from, const char* to, const char* name, int flag) {
    const auto source = PresetPath(from, name, flag), target = PresetPath(to, name, flag);
    // The name stays the same; MoveFile fails when the target already exists.
    return source && target && MoveFile(source->c_str(), target->c_str()) ? 1 : 0;
}

int CFxPresetLibrary::CopyPreset(const char* from, const char* to, const char* name, FxPresetRecord* buffer,
                                 int flag) {
    const auto source = PresetPath(from, name, flag), target = PresetPath(to, name, flag);
    if (!source || !target || !buffer)
        return 0;
    auto header = std::make_unique<FxPresetFileHeader>();
    if (!ReadPresetIcon(from, name, header.get(), flag))
        return 0;
    // Non-factory presets are copied byte for byte; CopyFile with FALSE replaces an existing
    // target.
    if (header->kind != FX_PRESET_FACTORY)
        return CopyFile(source->c_str(), target->c_str(), FALSE) ? 1 : 0;
    // A factory preset becomes the user's own.
    std::vector<std::uint8_t> copy(buffer->capacity);
    std::memcpy(copy.data(), buffer, buffer->capacity);
    auto* record = reinterpret_cast<FxPresetRecord*>(copy.data());
    if (!ReadPresetFile(from, name, record, flag))
        return 0;
    record->kind = FX_PRESET_USER;
    header->kind = FX_PRESET_USER;
    return WritePresetFile(target->parent_path(), name, record, header.get(), flag);
}

int CFxPresetLibrary::RenamePreset(const char* folder, const char* old_name, const char* new_name, int flag) {
    const auto source = PresetPath(folder, old_name, flag), target = PresetPath(folder, new_name, flag);
    return source && target && MoveFile(source->c_str(), target->c_str()) ? 1 : 0;
}

int CFxPresetLibrary::DeletePreset(const char* folder, const char* name, int flag) {
    const auto path = PresetPath(folder, name, flag);
    return path && DeleteFile(path->c_str()) ? 1 : 0;
}

int CFxPresetLibrary::IsNameFree(const char* folder, const char* name, int flag) {
    const auto base = Resolve(folder);
    const auto file = FileName(name, flag);
    if (!base || !file)
        return 0;
    // Names compare without case, as on the file systems the library was made for.
    return zn::kernel::FindFileNoCase(*base, *file) || IsFolder(*base / *file) ? 0 : 1;
}

int CFxPresetLibrary::MakeUniqueName(const char* folder, char* name, int flag) {
    if (!name)
        return 0;
    // An empty name takes the default. The candidates are base, base (1), base (2) and so on, so
    // with Soft and Soft (1) taken the result is Soft (2). A name that cannot be a file name fails
    // on the first round, and the search gives up after 100000 tries.
    const std::string base = name[0] ? name : m_default_name;
    std::string candidate = base;
    for (int n = 1; !IsNameFree(folder, candidate.c_str(), flag); ++n) {
        if (!FileName(candidate.c_str(), flag) || n > 100000)
            return 0;
        candidate = base + " (" + std::to_string(n) + ")";
    }
    if (candidate.size() >= kFxLibraryPathLimit)
        return 0;
    // The caller's buffer must hold up to kFxLibraryPathLimit bytes.
    std::strcpy(name, candidate.c_str());
    return 1;
}

int CFxPresetLibrary::MakeCategoryName(const char* parent, char* name) {
    const auto base = Resolve(parent);
    if (!base || !name)
        return 0;
    std::string candidate = "New Category";
    // A name counts as taken when it is present as written or in any case. The candidates are New
    // Category, then New Category (1), (2) and so on.
    for (int n = 1; Exists(*base / candidate) || zn::kernel::FindFileNoCase(*base, candidate); ++n)
        candidate = "New Category (" + std::to_string(n) + ")";
    std::strcpy(name, candidate.c_str());
    return 1;
}

int CFxPresetLibrary::CreateCategory(const char* parent, const char* name) {
    const auto base = Resolve(parent);
    if (!base || !name || !zn::kernel::IsSafePathComponent(name))
        return 0;
    // CreateDirectory fails when the folder exists. A new folder is not read-only, so it lists as
    // a user category.
    return CreateDirectory((*base / name).c_str(), nullptr) ? 1 : 0;
}

int CFxPresetLibrary::RenameCategory(const char* old_path, const char* new_path) {
    const auto source = Resolve(old_path), target = Resolve(new_path);
    // The root itself can be neither renamed nor moved, and both paths must resolve inside it.
    return source && target && *source != m_root && MoveFile(source->c_str(), target->c_str()) ? 1 : 0;
}

int CFxPresetLibrary::MoveCategory(const char* path, const char* new_parent, const char* name) {
    const auto source = Resolve(path), parent = Resolve(new_parent);
    if (!source || !parent || !name || !zn::kernel::IsSafePathComponent(name) || *source == m_root)
        return 0;
    return MoveFile(source->c_str(), (*parent / name).c_str()) ? 1 : 0;
}

int CFxPresetLibrary::CopyContents(const fs::path& from, const fs::path& to, FxPresetRecord* buffer) {
    WIN32_FIND_DATA data{};
    // A folder with nothing to list counts as copied. The first failure ends the walk.
    HANDLE search = ::FindFirstFile((from / "*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    int ok = 1;
    do {
        const fs::path source = from / data.cFileName, target = to / data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Subfolders are created writable, so copies of factory categories list as user
            // categories.
            ok = CreateDirectory(target.c_str(), nullptr) && CopyContents(source, target, buffer);
        } else {
            const std::string from_rel = fs::relative(from, m_root).string();
            const std::string to_rel = fs::relative(to, m_root).string();
            char name[256];
            std::strncpy(name, data.cFileName, 255);
            name[255] = '\0';
            // The name is unescaped because CopyPreset escapes it again. Flag is 0 because the
            // name is the full name on disk, extension included. A relative path of "." means the
            // root and is passed as empty.
            UnescapeName(name, sizeof(name));
            ok = CopyPreset(from_rel == "." ? "" : from_rel.c_str(), to_rel == "." ? "" : to_rel.c_str(), name, buffer,
                            0);
        }
    } while (ok && ::FindNextFile(search, &data));
    ::FindClose(search);
    return ok;
}

int CFxPresetLibrary::CopyCategory(const char* path, const char* new_parent, const char* name,
                                   FxPresetRecord* buffer) {
    const auto source = Resolve(path), parent = Resolve(new_parent);
    if (!source || !parent || !name || !buffer || !zn::kernel::IsSafePathComponent(name))
        return 0;
    const fs::path target = *parent / name;
    // Never into itself: the copy would grow for ever.
    const std::string source_text = source->string() + "/";
    // Example: source root/A with target root/A/B is refused, because the target's text starts
    // with the source's text plus a separator.
    if (target.string().rfind(source_text, 0) == 0 || target == *source)
        return 0;
    // The target must not exist yet.
    if (!CreateDirectory(target.c_str(), nullptr))
        return 0;
    return CopyContents(*source, target, buffer);
}

int CFxPresetLibrary::DeleteContents(const fs::path& folder) {
    WIN32_FIND_DATA data{};
    HANDLE search = ::FindFirstFile((folder / "*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        int ok = 1;
        do {
            const fs::path entry = folder / data.cFileName;
            // Depth first: files and emptied subfolders are removed before the folder itself. The
            // first failure stops the walk and leaves the rest on disk.
            ok = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? DeleteContents(entry)
                                                                     : (DeleteFile(entry.c_str()) ? 1 : 0);
        } while (ok && ::FindNextFile(search, &data));
        ::FindClose(search);
        if (!ok)
            return 0;
    }
    return RemoveDirectory(folder.c_str()) ? 1 : 0;
}

int CFxPresetLibrary::DeleteCategory(const char* path) {
    const auto folder = Resolve(path);
    // The root is never deleted.
    if (!folder || *folder == m_root)
        return 0;
    return DeleteContents(*folder);
}

HANDLE CFxPresetLibrary::FindFirstEntry(const char* path, char* name, int* kind, int folders_only) {
    const auto folder = Resolve(path);
    if (!folder || !name || !kind)
        return INVALID_HANDLE_VALUE;
    WIN32_FIND_DATA data{};
    HANDLE search = ::FindFirstFile((*folder / "*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    // When the first entry is not wanted, the search moves on; a folder with no wanted entry
    // closes the search and returns INVALID_HANDLE_VALUE. The caller owns a returned handle and
    // ends it with FindClose.
    if (!EntryFilter::Wanted(data, folders_only) && !FindNextEntry(search, name, kind, folders_only)) {
        ::FindClose(search);
        return INVALID_HANDLE_VALUE;
    }
    if (EntryFilter::Wanted(data, folders_only))
        TakeEntry(data, name, kind);
    return search;
}

int CFxPresetLibrary::FindNextEntry(HANDLE search, char* name, int* kind, int folders_only) {
    WIN32_FIND_DATA data{};
    // Unwanted entries are passed over; the result is 0 once the folder is exhausted.
    while (::FindNextFile(search, &data)) {
        if (EntryFilter::Wanted(data, folders_only)) {
            TakeEntry(data, name, kind);
            return 1;
        }
    }
    return 0;
}

void CFxPresetLibrary::FindClose(HANDLE search) {
    if (search != INVALID_HANDLE_VALUE)
        ::FindClose(search);
}

int CFxPresetLibrary::WriteList(CFxModuleHost& host, FxPresetRecord* record, FxPresetFileHeader* header,
                                const fs::path& folder, int list) {
    char name[256];
    int all_written = 1;
    // Presets j = 0, 1, 2 and so on are written until the host has no more in this list; each
    // takes the header's kind.
    for (int j = 0; host.GetPreset(j, name, record, list); ++j) {
        record->kind = header->kind;
        // Pumped once per preset.
        if (CFxProgressSink* progress = m_owner->GetProgress())
            progress->Pump();
        // An icon that does not render gets the "fx" picture; the preset is still the user's.
        if (!host.RenderIcon(record, header->icon, kFxIconSize))
            RecordCFxPresetLibrary(FX_ERR_FAILED);
        if (!WritePresetFile(folder, name, record, header, 1)) {
            // The first failing folder is kept. Once a disk-full failure is the one kept, this
            // list ends and Generate stops.
            NoteFailure(folder);
            all_written = 0;
            // Nothing more fits on a full disk.
            if (m_failure_disk_full)
                break;
        }
    }
    return all_written;
}

void CFxPresetLibrary::NoteFailure(const fs::path& folder) {
    // The last error is read first, before anything else can change it; only the first failure is
    // kept.
    const DWORD error = GetLastError();
    if (!m_failure.empty())
        return;
    m_failure = folder.string();
    m_failure_disk_full = error == ERROR_DISK_FULL;
}

int CFxPresetLibrary::Generate(HWND parent) {
    if (!m_owner)
        return 0;
    m_failure.clear();
    m_failure_disk_full = false;
    const std::string key = kFxProductKey;
    // A missing value reads as "1", and text that is not a number gives 0. A missing root forces
    // generation; with a root present and a value of 0, there is nothing to do.
    std::string init = zn::registry::ReadString(HKEY_LOCAL_MACHINE, key, "InitPresets", "1");
    long n = std::strtol(init.c_str(), nullptr, 10);
    if (!IsFolder(m_root))
        n = 1;
    else if (n == 0)
        return 1;
    if (!MakeFactoryFolder(m_root)) {
        // When the root could not be made, its parent is the folder reported.
        NoteFailure(IsFolder(m_root) ? m_root : m_root.parent_path());
        RecordCFxPresetLibrary(FX_ERR_FAILED);
        return 0;
    }
    CFxModuleHost& host = m_owner->GetModuleHost();
    CFxProgressSink* progress = m_owner->GetProgress();
    if (progress)
        progress->Show(parent, Text(kProgressText, "").c_str());
    const int count = host.CountModules();
    int result = 1;
    // Every preset written: the library counts as generated only then.
    bool complete = true;
    bool stopped = false;
    char module[256];
    for (int i = 0; !stopped && host.GetModuleName(i, module, 1); ++i) {
        if (!host.Load(module))
            continue;
        FxEffectInfo info{};
        host.GetInfo(&info);
        // The plug-in's strings are cut to fit their arrays in case it did not terminate them.
        info.category[sizeof(info.category) - 1] = '\0';
        info.display_name[sizeof(info.display_name) - 1] = '\0';
        if (progress) {
            // Example: with 5 modules, module 2 shows 0.5; a single module shows 1.
            progress->SetProgress(count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f);
            progress->SetItemText(info.display_name);
        }
        // Names from a plug-in become folders: anything that is not one safe component
        // skips that plug-in.
        if (!zn::kernel::IsSafePathComponent(info.category) || !zn::kernel::IsSafePathComponent(info.display_name)) {
            RecordCFxPresetLibrary(FX_ERR_FAILED);
            result = 0;
            continue;
        }
        const fs::path category = m_root / info.category, effect = category / info.display_name;
        // Category and effect folders are factory folders; failing to make one stops the whole
        // pass.
        if (!MakeFactoryFolder(category) || !MakeFactoryFolder(effect)) {
            NoteFailure(IsFolder(category) ? category : m_root);
            RecordCFxPresetLibrary(FX_ERR_FAILED);
            stopped = true;
            result = 0;
            break;
        }
        const std::uint32_t size = host.GetRecordSize();
        // Zeroed memory of the record size the host gives. When it is too small or cannot be
        // allocated, this plug-in is skipped with a memory error.
        std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[size]());
        if (!memory || size < kFxPresetHeaderSize) {
            RecordCFxPresetLibrary(FX_ERR_NO_MEMORY);
            result = 0;
            continue;
        }
        auto* record = reinterpret_cast<FxPresetRecord*>(memory.get());
        record->capacity = size;
        auto header = std::make_unique<FxPresetFileHeader>();
        header->magic = kFxPresetMagic;
        header->icon_size = kFxIconSize;
        header->kind = FX_PRESET_FACTORY;
        complete = WriteList(host, record, header.get(), effect, 0) && complete;
        header->kind = FX_PRESET_USER;
        char first[256];
        // User presets are written only when the host's user list has a named first preset. They
        // go into a writable custom folder, which lists as a user category.
        if (!m_failure_disk_full && host.GetPreset(0, first, record, 1) && first[0] != '\0') {
            const fs::path custom = effect / Text(kCustomFolder, "自定义");
            if (!IsFolder(custom) && !CreateDirectory(custom.c_str(), nullptr)) {
                NoteFailure(effect);
                RecordCFxPresetLibrary(FX_ERR_FAILED);
                stopped = true;
                result = 0;
                break;
            }
            complete = WriteList(host, record, header.get(), custom, 1) && complete;
        }
        // A full disk anywhere ends the pass after this plug-in.
        if (m_failure_disk_full) {
            stopped = true;
            result = 0;
        }
    }
    if (!stopped) {
        for (UINT id : kCommonCategories) {
            // The fallback names end in the id minus 606, so ids 607 to 609 give 1 to 3. A failed
            // creation is ignored.
            const fs::path folder = m_root / Text(id, ("常用-" + std::to_string(id - 606)).c_str());
            if (!IsFolder(folder))
                CreateDirectory(folder.c_str(), nullptr);
        }
    }
    // A library with presets missing is generated again at the next start.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, key, "InitPresets", !stopped && complete ? "0" : "1");
    // Missing presets make the result 0 even though the pass went through.
    if (!complete)
        result = 0;
    if (progress)
        progress->Close();
    return stopped ? 0 : result;
}
