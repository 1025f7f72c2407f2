#pragma once

// The organizer's library of presets on disk: the installation's Effects/ folder, one
// sub-folder per category (nested), one ".FBP" file per preset holding its 64 x 64 icon
// and its FxPresetRecord. Names are escaped into file names; nothing is ever created,
// moved or deleted outside the root. Folder kinds: 1 a factory category (read-only),
// 2 a user category, 3 a preset.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "organizer/CFxModuleHost.h"
#include "organizer/FxPresetRecord.h"
#include "platform/base/WinTypes.h"

inline constexpr std::uint32_t kFxPresetMagic = 42117;
inline constexpr std::uint32_t kFxPresetIconBytes = kFxIconSize * kFxIconSize * 4;
inline constexpr std::uint32_t kFxPresetFileHeader = 16 + kFxPresetIconBytes;  // 16400
inline constexpr std::size_t kFxLibraryPathLimit = 256;

enum FX_ENTRY_KIND : int {
    FX_ENTRY_FACTORY = 1,
    FX_ENTRY_USER = 2,
    FX_ENTRY_PRESET = 3,
};

// The first 16400 bytes of a preset file.
struct FxPresetFileHeader {
    std::uint32_t magic;
    std::uint32_t zero;
    std::uint32_t icon_size;
    std::uint32_t kind;
    std::uint8_t icon[kFxPresetIconBytes];  // blue, green, red, alpha 255; top row first
};
static_assert(sizeof(FxPresetFileHeader) == kFxPresetFileHeader);

// The progress dialog of a generation.
class CFxProgressSink {
public:
    virtual ~CFxProgressSink() = default;
    virtual void Show(HWND parent, const char* text) = 0;
    virtual void SetItemText(const char* text) = 0;
    // 0..1.
    virtual void SetProgress(float fraction) = 0;
    // Handles the dialog's pending messages.
    virtual void Pump() = 0;
    virtual void Close() = 0;
};

// What the library needs of the program that owns it.
class CFxPresetLibraryOwner {
public:
    virtual ~CFxPresetLibraryOwner() = default;
    virtual CFxModuleHost& GetModuleHost() = 0;
    // Null: a generation shows no progress.
    virtual CFxProgressSink* GetProgress() = 0;
};

class CFxPresetLibrary {
public:
    // Stores the owner and the default name of new presets (string 612).
    void Init(CFxPresetLibraryOwner* owner);

    // The factory library from every plug-in's built-in presets; 1, or 0 when it stopped
    // or a plug-in could not be taken (recorded; the others are generated).
    int Generate(HWND parent);

    // Paths below are relative to the root ('/' or '\'); flag 1 appends ".FBP" to the
    // escaped name, 0 for names that carry it already.
    int SavePreset(FxPresetRecord* record, const char* folder, const char* name, int flag);
    int WritePresetFile(const std::filesystem::path& folder, const char* name, const FxPresetRecord* record,
                        const FxPresetFileHeader* header, int flag);
    int ReadPresetFile(const char* folder, const char* name, FxPresetRecord* record, int flag);
    // The icon header; with effect, in the same pass the effect module the file's record names
    // ("" when it names none a record may hold).
    int ReadPresetIcon(const char* folder, const char* name, FxPresetFileHeader* header, int flag,
                       std::string* effect = nullptr);
    int MovePreset(const char* from, const char* to, const char* name, int flag);
    int CopyPreset(const char* from, const char* to, const char* name, FxPresetRecord* buffer, int flag);
    int RenamePreset(const char* folder, const char* old_name, const char* new_name, int flag);
    int DeletePreset(const char* folder, const char* name, int flag);
    int IsNameFree(const char* folder, const char* name, int flag);
    // name: 256 bytes in and out.
    int MakeUniqueName(const char* folder, char* name, int flag);
    int MakeCategoryName(const char* parent, char* name);
    int CreateCategory(const char* parent, const char* name);
    int RenameCategory(const char* old_path, const char* new_path);
    int MoveCategory(const char* path, const char* new_parent, const char* name);
    int CopyCategory(const char* path, const char* new_parent, const char* name, FxPresetRecord* buffer);
    int DeleteCategory(const char* path);

    // name: 256 bytes out. An invalid handle when there is no entry.
    HANDLE FindFirstEntry(const char* path, char* name, int* kind, int folders_only);
    int FindNextEntry(HANDLE search, char* name, int* kind, int folders_only);
    void FindClose(HANDLE search);

    // The nine characters file names cannot hold, and '#', become "#hh"; "#hh" reads back.
    // 0 when the result does not fit size bytes.
    static int EscapeName(char* text, std::size_t size);
    static int UnescapeName(char* text, std::size_t size);

    const std::filesystem::path& GetRoot() const { return m_root; }
    // The folder that the last generation could not write into, for the message the program
    // shows ("" when none), and whether the disk was full.
    const std::string& GetFailure() const { return m_failure; }
    bool FailedForDiskFull() const { return m_failure_disk_full; }
    const char* GetDefaultName() const { return m_default_name; }

private:
    // root/relative, or nullopt when it leaves the root or does not fit 256 bytes.
    std::optional<std::filesystem::path> Resolve(const char* relative) const;
    // The escaped file name of name (".FBP" appended with flag 1), or nullopt.
    static std::optional<std::string> FileName(const char* name, int flag);
    std::optional<std::filesystem::path> PresetPath(const char* folder, const char* name, int flag) const;
    int CopyContents(const std::filesystem::path& from, const std::filesystem::path& to, FxPresetRecord* buffer);
    int DeleteContents(const std::filesystem::path& folder);
    // Generation of one plug-in's presets of one list into folder; 0 when one of them was
    // not written (the folder is noted as the failure).
    int WriteList(CFxModuleHost& host, FxPresetRecord* record, FxPresetFileHeader* header,
                  const std::filesystem::path& folder, int list);

    CFxPresetLibraryOwner* m_owner = nullptr;
    std::filesystem::path m_root;
    char m_default_name[256] = {};
    // Notes the folder that could not be written, with the last error, unless one is noted.
    void NoteFailure(const std::filesystem::path& folder);

    std::string m_failure;
    bool m_failure_disk_full = false;
};
