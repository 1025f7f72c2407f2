#pragma once

// Resources of a module: strings, dialog templates, bitmaps, icons, cursors and waves,
// compiled from the module's resource script by tools/rescomp and found by
// (module, type, name). A module is its HMODULE, the load base of the library; a null
// HMODULE stands for the main program, as on Windows.
//
// Resource data is read-only and lives as long as its module stays loaded.

#include <initializer_list>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/res/DialogTemplate.h"
#include "platform/res/ResourceTable.h"

// A resource name or type is a string or a number 1..65535 passed in the pointer.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
// Wave resources have no number on Windows; scripts name their type WAVE.
#define RT_WAVE "WAVE"

inline constexpr WORD LANG_NEUTRAL = 0x00;
inline constexpr WORD LANG_CHINESE = 0x04;
inline constexpr WORD LANG_GERMAN = 0x07;
inline constexpr WORD LANG_ENGLISH = 0x09;
inline constexpr WORD LANG_FRENCH = 0x0C;
inline constexpr WORD SUBLANG_NEUTRAL = 0x00;
inline constexpr WORD SUBLANG_DEFAULT = 0x01;
inline constexpr WORD SUBLANG_CHINESE_SIMPLIFIED = 0x02;
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }

extern "C" {
ZN_PLATFORM_API_BEGIN

// FindResource looks for the neutral language, then the system's language (2052), then
// any. FindResourceEx (note: type before name, as on Windows) looks for `language`
// first, then the same order. Null when the module has no such resource.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Nothing to free: resources live in their module. Returns FALSE, as Windows does.
BOOL FreeResource(HGLOBAL data);

// Copies string `id` (UTF-8) into buf and NUL-terminates it, cut to size - 1 bytes at a
// character boundary. Returns the bytes copied without the NUL; 0 (and an empty buf)
// when the string does not exist or size < 1.
int LoadString(HMODULE module, UINT id, LPSTR buf, int size);

ZN_PLATFORM_API_END
}  // extern "C"

namespace zn::res {
ZN_PLATFORM_API_BEGIN

// The language the system's own resources are written in (Chinese, PRC).
inline constexpr WORD kSystemLanguage = 2052;

// The dialog template named `name` (RT_DIALOG), or null.
const DialogTemplate* FindDialogTemplate(HMODULE module, LPCSTR name);
const DialogTemplate* FindDialogTemplate(HMODULE module, int id);

// Lookups over several modules in order, e.g. {plug-in, common library}: the first module
// that has the resource wins. Null entries (a library that is not loaded) are skipped;
// they do NOT stand for the main program here.
struct FoundResource {
    HMODULE module = nullptr;
    HRSRC resource = nullptr;
    explicit operator bool() const { return resource != nullptr; }
};
FoundResource FindInModules(std::initializer_list<HMODULE> modules, LPCSTR name, LPCSTR type);
int LoadStringInModules(std::initializer_list<HMODULE> modules, UINT id, LPSTR buf, int size);
const DialogTemplate* FindDialogTemplateInModules(std::initializer_list<HMODULE> modules, LPCSTR name);

ZN_PLATFORM_API_END
}  // namespace zn::res
