#pragma once

// The registry: the two hives the system uses, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER,
// kept as hand-editable UTF-8 text files HKLM.reg and HKCU.reg in the folder named by
// $ZANTROP_REGISTRY (default $XDG_CONFIG_HOME/Zantrop/registry, XDG default ~/.config).
//
// The functions have the Win32 shapes (no A suffix; every string is UTF-8) and return the
// Windows error codes. Key and value names compare case-insensitively (ASCII folding); a
// key keeps the case it was first created with. Value types: REG_SZ, REG_DWORD, REG_BINARY.
//
// Every call sees the hive file as it is now: values are read fresh, so another process's
// writes are seen at the next call. Every write re-reads the file under an exclusive lock,
// applies its one change and replaces the file atomically, so two processes writing
// different values lose neither. A damaged hive file makes every call on that hive return
// ERROR_BADDB (zn::registry::LastErrorText() names the file and line) and is never written.
//
// Handles: the predefined roots need no closing; every other HKEY comes from RegOpenKeyEx or
// RegCreateKeyEx and is released with RegCloseKey. A handle is cheap (hive + key path) and
// may be used from any thread. Access rights are honoured as on Windows: querying needs
// KEY_QUERY_VALUE, setting and deleting values KEY_SET_VALUE, enumerating sub-keys
// KEY_ENUMERATE_SUB_KEYS, creating a sub-key below a handle KEY_CREATE_SUB_KEY.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/WinError.h"  // the ERROR_* results

using REGSAM = DWORD;

// Predefined roots, with the Windows values.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002u))))

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = 0x20019;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

extern "C" {
ZN_PLATFORM_API_BEGIN

// Opens an existing key below `key` (sub_key NULL or "" opens `key` again).
// ERROR_FILE_NOT_FOUND when it does not exist. `options` is ignored.
LONG RegOpenKeyEx(HKEY key, const char* sub_key, DWORD options, REGSAM sam, HKEY* result);

// Opens or creates `sub_key` and every missing key on the way. `disposition` (may be NULL)
// receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. `key_class` and
// `security_attributes` are ignored; REG_OPTION_VOLATILE keys are stored like any other.
LONG RegCreateKeyEx(HKEY key, const char* sub_key, DWORD reserved, char* key_class, DWORD options, REGSAM sam,
                    const void* security_attributes, HKEY* result, DWORD* disposition);

// Reads a value (name NULL or "" = the key's default value). `type` (may be NULL) receives
// its type. With data NULL, *size receives the size needed. A buffer too small gives
// ERROR_MORE_DATA with the needed size in *size. REG_SZ data comes with its terminating NUL,
// counted in *size. A missing value gives ERROR_FILE_NOT_FOUND; callers that want "another
// type means the default" check *type.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);

// Writes a value. REG_SZ takes the text up to its first NUL within `size` bytes;
// REG_DWORD needs size 4; REG_BINARY any size. Other types: ERROR_INVALID_PARAMETER.
LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

LONG RegDeleteValue(HKEY key, const char* name);

// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED when it has, as on Windows).
LONG RegDeleteKey(HKEY key, const char* sub_key);

// Sub-keys in case-insensitive name order. *name_size: in, the buffer's size in chars
// including the NUL; out, the name's length without it. ERROR_MORE_DATA when it does not
// fit (*name_size then holds the size needed, NUL included), ERROR_NO_MORE_ITEMS past the last. `key_class` gets "" when given; `last_write_time`
// is not kept and is left untouched.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved, char* key_class,
                  DWORD* class_size, void* last_write_time);

// Values in the order they were first written; name and data as for RegEnumKeyEx and
// RegQueryValueEx.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* data_size);

LONG RegCloseKey(HKEY key);

// Writes are on disk when they return; nothing to do.
LONG RegFlushKey(HKEY key);

ZN_PLATFORM_API_END
}  // extern "C"

// The convenience layer the rest of the system uses. `root` is HKEY_LOCAL_MACHINE or
// HKEY_CURRENT_USER; `key` a path such as "SOFTWARE\\Zantrop\\Orvanta Transitions\\GUI".
// Reads give `fallback` when the key or value is missing, is of another type, or the hive
// cannot be read. Writes create the key and return a Windows error code.
namespace zn::registry {
ZN_PLATFORM_API_BEGIN

std::string ReadString(HKEY root, std::string_view key, std::string_view name, std::string_view fallback = {});
DWORD ReadDword(HKEY root, std::string_view key, std::string_view name, DWORD fallback = 0);
std::vector<BYTE> ReadBinary(HKEY root, std::string_view key, std::string_view name,
                             const std::vector<BYTE>& fallback = {});

LONG WriteString(HKEY root, std::string_view key, std::string_view name, std::string_view value);
LONG WriteDword(HKEY root, std::string_view key, std::string_view name, DWORD value);
LONG WriteBinary(HKEY root, std::string_view key, std::string_view name, const void* data, std::size_t size);

// The text of the most recent failing registry call on this thread: a damaged hive names
// its file and line, an I/O failure the file and the system's reason; empty when the
// failure needs no words (a missing value). Successful calls leave it as it was.
std::string LastErrorText();

// The folder that holds the hive files.
std::filesystem::path Folder();

ZN_PLATFORM_API_END
}  // namespace zn::registry
