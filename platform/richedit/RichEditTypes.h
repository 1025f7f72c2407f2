#pragma once

// Messages, flags and records of the rich-edit control, with the numbers callers rely on.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

inline constexpr char RICHEDIT_CLASS[] = "RichEdit20A";

inline constexpr UINT EM_SETRECT = 0x00B3;
inline constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
inline constexpr UINT EM_FORMATRANGE = WM_USER + 57;
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
inline constexpr UINT EM_STREAMIN = WM_USER + 73;
inline constexpr UINT EM_STREAMOUT = WM_USER + 74;
inline constexpr UINT EM_SETTEXTMODE = WM_USER + 89;
inline constexpr UINT EM_GETZOOM = WM_USER + 224;
inline constexpr UINT EM_SETZOOM = WM_USER + 225;

inline constexpr WPARAM SF_TEXT = 0x0001;
inline constexpr WPARAM SF_RTF = 0x0002;
inline constexpr WPARAM SFF_SELECTION = 0x8000;
inline constexpr WPARAM SFF_PLAINRTF = 0x4000;

inline constexpr WPARAM TM_PLAINTEXT = 1;
inline constexpr WPARAM TM_RICHTEXT = 2;
inline constexpr WPARAM TM_MULTILEVELUNDO = 8;
inline constexpr WPARAM TM_MULTICODEPAGE = 32;

// Stream callback: fills or drains `buffer` (count bytes), sets *done to the bytes moved,
// and returns non-zero to stop the stream (that value becomes dwError).
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done);

struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct FORMATRANGE {
    HDC hdc;
    HDC hdcTarget;
    RECT rc;      // twips of hdc
    RECT rcPage;  // twips of hdc
    CHARRANGE chrg;
};
