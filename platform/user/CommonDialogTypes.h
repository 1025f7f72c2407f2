#pragma once

// Records and flags of the message box, the open-file dialog and the colour chooser.

#include "platform/user/UserTypes.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// lpstrFilter: pairs of NUL-terminated texts (label, patterns separated by ';'), ended by
// an empty text. lpstrFile: in the initial file name (may be empty), out the chosen path.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_SHOWHELP = 0x00000010;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_LONGNAMES = 0x00200000;

// CommDlgExtendedError codes.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours, read and written back
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
inline constexpr DWORD CC_SHOWHELP = 0x00000008;
inline constexpr DWORD CC_ENABLEHOOK = 0x00000010;
inline constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

// Control ids inside the common dialogs, for scripts that drive them.
inline constexpr int ZN_IDC_MSGBOX_ICON = 20;
inline constexpr int ZN_IDC_MSGBOX_TEXT = 0xFFFF;
inline constexpr int ZN_IDC_FILE_FOLDER = 1120;  // current folder (static)
inline constexpr int ZN_IDC_FILE_LIST = 1121;    // entries of the folder (list box)
inline constexpr int ZN_IDC_FILE_NAME = 1152;    // file name (edit)
inline constexpr int ZN_IDC_FILE_TYPE = 1136;    // filter (drop-down list)
inline constexpr int ZN_IDC_COLOR_CUSTOM = 720;  // 16 custom swatches: ids 720..735
inline constexpr int ZN_IDC_COLOR_BASIC = 752;   // 48 basic swatches: ids 752..799
inline constexpr int ZN_IDC_COLOR_RED = 706;     // edits for red, green, blue
inline constexpr int ZN_IDC_COLOR_GREEN = 707;
inline constexpr int ZN_IDC_COLOR_BLUE = 708;
inline constexpr int ZN_IDC_COLOR_PREVIEW = 709;
inline constexpr int ZN_IDC_COLOR_ADDCUSTOM = 712;
