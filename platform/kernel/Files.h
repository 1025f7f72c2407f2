#pragma once

// Files, folders and names. Paths are UTF-8 with '/'; Windows semantics where the system
// relies on them (MoveFile never replaces, GetTempFileName creates its file).

#include <cstdint>
#include <filesystem>
#include <string>
#include <optional>
#include <string_view>

#include "platform/base/Export.h"
#include "platform/base/Result.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/WinError.h"

extern "C" {
ZN_PLATFORM_API_BEGIN

// The temporary folder ($TMPDIR, else /tmp) with a trailing '/'. Returns the length
// without the terminator, or the size needed (terminator included) when size is too small.
DWORD GetTempPath(DWORD size, LPSTR buffer);
// unique 0: creates a new empty file "<path>/<prefix, 3 bytes at most><hex>.tmp" and
// returns its number; otherwise only builds the name from unique. buffer: MAX_PATH bytes.
// 0 on failure.
UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer);
BOOL DeleteFile(LPCSTR path);
BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
// The folder must be empty.
BOOL RemoveDirectory(LPCSTR path);
// Renames a file or folder; fails with ERROR_ALREADY_EXISTS when the target exists.
BOOL MoveFile(LPCSTR existing, LPCSTR target);
// fail_if_exists FALSE replaces the target (atomically).
BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL fail_if_exists);

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
#define ERROR_NO_MORE_FILES 18L

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    CHAR cFileName[MAX_PATH];
};

// The entries of a folder whose names match the last component of pattern ('*' any run,
// '?' one byte, letters without case), in case-insensitive name order, without "." and
// "..". INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when none matches.
HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE search);

// A folder's read-only attribute is the marker file ".readonly" inside it: enumeration
// hides it, RemoveDirectory removes it with the folder, MoveFile carries it, CopyFile
// never copies it. POSIX permissions are left alone. A file is read-only when it cannot
// be written.
DWORD GetFileAttributes(LPCSTR path);
// Folders only: FILE_ATTRIBUTE_READONLY sets or clears the marker.
BOOL SetFileAttributes(LPCSTR path, DWORD attributes);

ZN_PLATFORM_API_END
}

namespace zn::kernel {

ZN_PLATFORM_API_BEGIN

// Who may read a file that ReplaceFileAtomically creates (a replaced file keeps its bits).
enum class NewFileAccess { kShared, kOwnerOnly };

// Writes bytes to a new file ".<name>.tmp-<pid>-<n>" in path's folder, flushes it and
// renames it over path. On any failure path is left as it was. A replaced file keeps its
// permission bits; a new one is 0666 (kShared) or 0600 (kOwnerOnly) less the umask.
// Temporaries of path that writers left when they died before the rename are removed
// first, so that they never pile up.
Result<void> ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                   NewFileAccess access = NewFileAccess::kShared);

// A regular file (or a link to one) exists at path.
bool FileExists(const std::filesystem::path& path);

// The bytes of a regular file. A missing file fails with ERROR_FILE_NOT_FOUND, a file
// larger than max_bytes with ERROR_INVALID_DATA (nothing of it is read).
Result<std::string> ReadWholeFile(const std::filesystem::path& path, std::uint64_t max_bytes = UINT64_MAX);

// Files are replaced by writing a new file beside the old one and renaming it over, so a
// file may be replaced when its folder takes new files and the file itself is not marked
// read-only. A file without any write permission bit counts as read-only even for the
// superuser (who ignores permission bits), so the read-only attribute holds for every user.
// A missing file may be created when its folder takes files.
bool MayReplaceFile(const std::filesystem::path& path);

// The entry of folder whose name equals name case-insensitively (an exact match first);
// nullopt when there is none or the folder cannot be read.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view name);

// A name from stored data or a user that becomes one component of a path: not empty, no
// '/' or '\\', no NUL, not "." or "..".
bool IsSafePathComponent(std::string_view name);

ZN_PLATFORM_API_END

}  // namespace zn::kernel
