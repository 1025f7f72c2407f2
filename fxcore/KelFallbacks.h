/*
 * Declares with C linkage the fallback functions of the KEL table. KelTable.cpp uses each address
 * both as the starting value of a slot and, through decltype, as that slot's type. Each
 * declaration here therefore also fixes the signature a bound toolkit export is called with. The
 * signatures must match the toolkit's exports exactly, because GetProcAddress results are stored
 * into these slots unchecked.
 */
#pragma once

// The plain fallbacks of the KEL toolkit table, exported as "_KEL..." (and "__KEL..." for
// the names that begin with an underscore). Each reaches the window system directly.

#include "fxcore/KelToolkit.h"

extern "C" {

// Once a toolkit passes the version check, its own KELGetVersion replaces this slot. KELGetVersion
// reports this fallback's answer only while no toolkit is bound.
ZN_KEL_EXPORT DWORD _KELGetVersion();
// Defined in KelTable.cpp rather than beside the other fallbacks. It tries to bind the toolkit and
// then calls the toolkit's entry. It returns 1 when binding fails.
ZN_KEL_EXPORT int _KELInitControls(KELSTYLE style);
ZN_KEL_EXPORT int _KELSetStyle(KELSTYLE style);
// The exported KELSetDefaultStyle reaches this fallback through the slot named KELDefaultStyle.
ZN_KEL_EXPORT int _KELDefaultStyle(KELSTYLE style);
ZN_KEL_EXPORT KELSTYLE _KELCreateStyle(const void* style_record);
ZN_KEL_EXPORT void _KELReleaseStyle(KELSTYLE style);
ZN_KEL_EXPORT void _KELSysColorChange();
// The colour chooser works on a caller-owned CHOOSECOLOR record. The Ex form below adds only a
// style.
ZN_KEL_EXPORT BOOL _KELDialogColor(CHOOSECOLOR* record);
ZN_KEL_EXPORT BOOL _KELDialogColorEx(CHOOSECOLOR* record, KELSTYLE style);
ZN_KEL_EXPORT int _KELMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
ZN_KEL_EXPORT int _KELMessageBoxEx(HWND owner, LPCSTR text, LPCSTR caption, UINT type, KELSTYLE style);
// Sixteen dialog fallbacks follow, pairing the named and indirect-template forms with plain, Ex,
// Param and ParamEx variants, for modal boxes and then for modeless dialogs.
ZN_KEL_EXPORT INT_PTR _KELDialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure);
ZN_KEL_EXPORT INT_PTR _KELDialogBoxEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, KELSTYLE style);
ZN_KEL_EXPORT INT_PTR _KELDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param);
ZN_KEL_EXPORT INT_PTR _KELDialogBoxParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                           LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT INT_PTR _KELDialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure);
ZN_KEL_EXPORT INT_PTR _KELDialogBoxIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                              KELSTYLE style);
ZN_KEL_EXPORT INT_PTR _KELDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                 DLGPROC procedure, LPARAM param);
ZN_KEL_EXPORT INT_PTR _KELDialogBoxIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                   DLGPROC procedure, LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT HWND _KELCreateDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure);
ZN_KEL_EXPORT HWND _KELCreateDialogEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, KELSTYLE style);
ZN_KEL_EXPORT HWND _KELCreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param);
ZN_KEL_EXPORT HWND _KELCreateDialogParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                           LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT HWND _KELCreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure);
ZN_KEL_EXPORT HWND _KELCreateDialogIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                              KELSTYLE style);
ZN_KEL_EXPORT HWND _KELCreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                 DLGPROC procedure, LPARAM param);
ZN_KEL_EXPORT HWND _KELCreateDialogIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                   DLGPROC procedure, LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT DWORD _KELGetSysColor(int index, KELSTYLE style);
ZN_KEL_EXPORT DWORD _KELGetColor(int index, KELSTYLE style);
ZN_KEL_EXPORT int _KELSetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
ZN_KEL_EXPORT BOOL _KELGetScrollInfo(HWND window, int bar, SCROLLINFO* info);
ZN_KEL_EXPORT BOOL _KELSetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
ZN_KEL_EXPORT BOOL _KELGetScrollRange(HWND window, int bar, int* minimum, int* maximum);
ZN_KEL_EXPORT int _KELSetScrollPos(HWND window, int bar, int position, BOOL redraw);
ZN_KEL_EXPORT int _KELGetScrollPos(HWND window, int bar);
ZN_KEL_EXPORT BOOL _KELAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
// Reached through the exported KELSystemMetricsEx, whose name lacks the Get of this slot.
ZN_KEL_EXPORT int _KELGetSystemMetricsEx(int index, KELSTYLE style);
// Reached through the exported KELFrameSizeEx, which also drops the Get.
ZN_KEL_EXPORT int _KELGetFrameSizeEx(int index, KELSTYLE style);
ZN_KEL_EXPORT BOOL _KELDrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
ZN_KEL_EXPORT BOOL _KELDraw3DFrame(HDC dc, RECT* rect, UINT flags, KELSTYLE style);
ZN_KEL_EXPORT BOOL _KELDrawButton(HDC dc, RECT* rect, UINT state, KELSTYLE style);
ZN_KEL_EXPORT int _KELDrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format, KELSTYLE style);
ZN_KEL_EXPORT BOOL _KELDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, UINT flags, KELSTYLE style);
ZN_KEL_EXPORT BOOL _KELDrawIcon(HDC dc, HICON icon, int x, int y, UINT flags, KELSTYLE style);
// The five double-underscore fallbacks back the names that already begin with one underscore. The
// toolkit's own exports for them are looked up with a single underscore. The single-underscore
// functions of the same names in KelTable.cpp are forwarders, not fallbacks.
ZN_KEL_EXPORT int __KELPatchDialog(HWND dialog);
ZN_KEL_EXPORT void __KELSetStyleOverride(KELSTYLE style);
ZN_KEL_EXPORT HBITMAP __KELTintBitmap(HBITMAP bitmap, COLORREF tint);
// While no toolkit is bound, or the toolkit lacks this export, FxIsKelWindow's identity query with
// code 0 lands here. This answer then decides whether any window counts as a toolkit window.
ZN_KEL_EXPORT LRESULT __KELWindowControlMessage(HWND window, UINT code, UINT_PTR value, void* pointer);
// Unlike the function above, this one takes its code and value as 16-bit WORDs.
ZN_KEL_EXPORT LRESULT __KELWindowControlMessageDispatch(HWND window, WORD code, WORD value, void* pointer);

}  // extern "C"
