#pragma once

// Libraries: HMODULE is the load base address of a library (dladdr's dli_fbase), as on
// Windows. Libraries are opened by absolute path only, RTLD_NOW | RTLD_LOCAL; a relative
// or bare name fails with ERROR_MOD_NOT_FOUND (callers build the path themselves).

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

using FARPROC = void (*)();

extern "C" {
ZN_PLATFORM_API_BEGIN

// Every successful LoadLibrary is paired with one FreeLibrary.
HMODULE LoadLibrary(LPCSTR absolute_path);
BOOL FreeLibrary(HMODULE module);
// A function or data symbol; data is reached by casting the result to a pointer type.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// nullptr: the main program. Otherwise an absolute path of a loaded library, or its file
// name (compared case-insensitively; ".so" is assumed when the name has no extension).
// The count of the library is not raised.
HMODULE GetModuleHandle(LPCSTR name);
// The absolute path of the module (nullptr: the main program). Windows semantics: the
// result is cut to size - 1 bytes and terminated, and then returns size with
// ERROR_INSUFFICIENT_BUFFER; otherwise returns the length without the terminator.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

ZN_PLATFORM_API_END
}

namespace zn::kernel {

// The HMODULE of the library (or program) whose image holds the address, or nullptr.
// A library finds its own handle with ModuleOf(reinterpret_cast<const void*>(&SomeFunctionOfIt)).
ZN_PLATFORM_API HMODULE ModuleOf(const void* address);

// How many times the process has loaded a library since it started (it grows with every
// load, the program's own libraries included). Code that must run before the exit work of
// every library loaded so far registers it again when this has grown.
ZN_PLATFORM_API unsigned long long LibraryLoadCount();

}  // namespace zn::kernel
