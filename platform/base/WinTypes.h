/*
 * Declares the Windows-style integer, pointer and handle types, wait results, geometry records and
 * packing helpers that Windows-era code compiles against. Each handle from the macro is a pointer
 * to a struct of its own, so two such handle types never convert into one another; HGDIOBJ and
 * HGLOBAL stay untyped pointers, and any of the typed handles converts to HGDIOBJ implicitly.
 */
#pragma once

// The basic types and constants that the system's Windows-era code is written in.
// Our own declarations: sizes follow LP64 where the type holds a pointer or handle,
// and fixed widths where the system stores the value.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using HRESULT = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;

using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

using HANDLE = void*;

// Distinct handle types, so that a window is never passed where a bitmap is expected.
#define ZN_DECLARE_HANDLE(name) \
    struct name##__ { int unused; }; \
    using name = name##__*
// Expands to struct HINSTANCE__ { int unused; } and using HINSTANCE = HINSTANCE__*.
ZN_DECLARE_HANDLE(HINSTANCE);
ZN_DECLARE_HANDLE(HWND);
ZN_DECLARE_HANDLE(HDC);
ZN_DECLARE_HANDLE(HGDIOBJ_);
ZN_DECLARE_HANDLE(HBITMAP);
ZN_DECLARE_HANDLE(HBRUSH);
ZN_DECLARE_HANDLE(HPEN);
ZN_DECLARE_HANDLE(HFONT);
ZN_DECLARE_HANDLE(HRGN);
ZN_DECLARE_HANDLE(HICON);
ZN_DECLARE_HANDLE(HMENU);
ZN_DECLARE_HANDLE(HKEY);
ZN_DECLARE_HANDLE(HRSRC);
ZN_DECLARE_HANDLE(HHOOK);
ZN_DECLARE_HANDLE(HIMAGELIST_);
#undef ZN_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HGLOBAL = HANDLE;
using COLORREF = DWORD;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// INFINITE and WAIT_FAILED share 0xFFFFFFFF; the first is a wait time passed in, the second a
// result given back.
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAX_PATH = 260;

// All bits set, unlike null, so a check against null alone does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// LOWORD(0x12345678) is 0x5678 and HIWORD is 0x1234; bits above 31 of a 64-bit value are dropped.
constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// COLORREF keeps red in the low byte: RGB(0x10, 0x20, 0x30) is 0x302010, and GetRValue of it gives
// 0x10.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
// MAKELONG's result is zero-extended into the signed LPARAM, so MAKELPARAM(0, 0x8000) is
// 0x80000000, positive on LP64.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
