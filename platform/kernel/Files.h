#pragma once

// Files, folders and names. Paths are UTF-8 with '/'; Windows semantics where the system
// relies on them (MoveFile never replaces, GetTempFileName creates its file).

#include <filesystem>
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

ZN_PLATFORM_API_END
}

namespace zn::kernel {

ZN_PLATFORM_API_BEGIN

// Writes bytes to a new file in path's folder, flushes it and renames it over path. On any
// failure path is left as it was. A replaced file keeps its permission bits.
Result<void> ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// A regular file (or a link to one) exists at path.
bool FileExists(const std::filesystem::path& path);

// The one case-insensitive comparison of names the system compares so (module names,
// preset and category names): ASCII letters fold, every other byte compares exactly.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The entry of folder whose name equals name case-insensitively (an exact match first);
// nullopt when there is none or the folder cannot be read.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view name);

// A name from stored data or a user that becomes one component of a path: not empty, no
// '/' or '\\', no NUL, not "." or "..".
bool IsSafePathComponent(std::string_view name);

ZN_PLATFORM_API_END

}  // namespace zn::kernel
