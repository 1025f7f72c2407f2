#pragma once

// Shared memory (page-file mappings). A named mapping is shared by every process of the
// same user: CreateFileMapping creates it or opens the existing one (GetLastError() ==
// ERROR_ALREADY_EXISTS); the first creator sees zeroes. It lives while a handle or a view
// of it is open in any process; when every process that had it is gone (crashed ones
// included) the next creator starts from zeroes again. Only INVALID_HANDLE_VALUE (memory
// backed by the system, not a file) is supported as the file.

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/WinError.h"

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD FILE_MAP_COPY = 0x0001;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

extern "C" {
ZN_PLATFORM_API_BEGIN

// The size of an existing mapping is kept (the arguments' size is not applied to it).
HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximum_size_high,
                         DWORD maximum_size_low, LPCSTR name);
HANDLE OpenFileMapping(DWORD desired_access, BOOL inherit_handle, LPCSTR name);
// bytes 0 = to the end of the mapping. The offset must be a multiple of the page size
// (ERROR_MAPPED_ALIGNMENT). The view keeps the mapping alive after its handle is closed.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desired_access, DWORD offset_high, DWORD offset_low, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID base_address);

ZN_PLATFORM_API_END
}
