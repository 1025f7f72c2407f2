#pragma once

// FX_ERR codes: the low 16 bits are the id of the message string (401 for ids of 400 or
// less). FX_ERR_FATAL marks errors that stop the operation; FX_ERR_COUNTED errors are
// shown at most once in 5 seconds. Plain values 501-506 are non-fatal and name their
// own string.

#include "platform/base/WinTypes.h"

inline constexpr DWORD FX_ERR_FATAL = 0x10000000;
inline constexpr DWORD FX_ERR_COUNTED = 0x20000000;

inline constexpr DWORD FX_ERR_FAILED = 0x10000002;
inline constexpr DWORD FX_ERR_NO_MEMORY = 0x10000194;
inline constexpr DWORD FX_ERR_STAGE_RESOURCES = 0x1000019A;
inline constexpr DWORD FX_ERR_BAD_SETTINGS = 0x1000019B;
inline constexpr DWORD FX_ERR_BAD_IMPORT = 0x100001A0;
inline constexpr DWORD FX_ERR_STAGE_INIT = 0x30000193;
inline constexpr DWORD FX_ERR_NO_COMMON_LIB = 0x300001A1;
inline constexpr DWORD FX_ERR_NO_STAGE = 0x300001A2;
inline constexpr DWORD FX_ERR_WRONG_VERSION = 0x300001A3;
inline constexpr DWORD FX_ERR_BITMAP_LOAD = 501;
inline constexpr DWORD FX_ERR_IMAGE_TOO_BIG = 502;
inline constexpr DWORD FX_ERR_TEXTURE_CREATE = 503;
inline constexpr DWORD FX_ERR_IMAGE_FORMAT = 504;
inline constexpr DWORD FX_ERR_X3D_LOAD = 505;
inline constexpr DWORD FX_ERR_AVI_LOAD = 506;

// Caption strings of the message boxes.
inline constexpr UINT FX_STRING_ERROR_CAPTION = 400;
inline constexpr UINT FX_STRING_WARNING_CAPTION = 500;
