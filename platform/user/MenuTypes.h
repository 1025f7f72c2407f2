/*
 * Constants for menu item flags and popup tracking options, each a single bit or zero, so callers
 * combine them with | and the menu code tests them with &.
 */
#pragma once

// Flags of menus and of TrackPopupMenu, with the numbers Win32 programs use.

#include "platform/user/UserTypes.h"

inline constexpr UINT MF_INSERT = 0x0000;
// Several names equal 0 and just name the default. A flag word without MF_BYPOSITION looks items
// up by command, and one without MF_GRAYED or MF_DISABLED is enabled.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_HELP = 0x4000;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
// For example, TPM_RIGHTBUTTON|TPM_RETURNCMD is 0x0102.
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The window class of open popup menus.
#define WC_POPUPMENU "#32768"
