#pragma once

// The KEL user-interface toolkit API. Every deliverable but the render stage exports
// these names itself and forwards each call through its own table either to the outside
// toolkit library (version 1.10 or later within major version 1, probed by absolute path
// only) or to the plain fallbacks, which are a complete behaviour on the window system.
// The Ex forms take a style (a toolkit style record's address or a style id) that the
// fallbacks ignore. The fallbacks are exported too, as "_KEL..." ("__KEL..." for the
// five names that already begin with an underscore).

#include "platform/user/User.h"

// A toolkit style: the address of a style record or a small style id.
using KELSTYLE = UINT_PTR;

#define ZN_KEL_EXPORT __attribute__((visibility("default")))

extern "C" {

ZN_KEL_EXPORT DWORD KELGetVersion();
ZN_KEL_EXPORT int KELInitControls(KELSTYLE style);
ZN_KEL_EXPORT int KELSetStyle(KELSTYLE style);
ZN_KEL_EXPORT int KELSetDefaultStyle(KELSTYLE style);
ZN_KEL_EXPORT KELSTYLE KELCreateStyle(const void* style_record);
ZN_KEL_EXPORT void KELReleaseStyle(KELSTYLE style);
ZN_KEL_EXPORT void KELSysColorChange();
// The colour chooser: non-zero when a colour was chosen (record's rgbResult and custom
// colours then hold the choice).
ZN_KEL_EXPORT BOOL KELDialogColor(CHOOSECOLOR* record);
ZN_KEL_EXPORT BOOL KELDialogColorEx(CHOOSECOLOR* record, KELSTYLE style);
ZN_KEL_EXPORT int KELMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
ZN_KEL_EXPORT int KELMessageBoxEx(HWND owner, LPCSTR text, LPCSTR caption, UINT type, KELSTYLE style);
ZN_KEL_EXPORT INT_PTR KELDialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure);
ZN_KEL_EXPORT INT_PTR KELDialogBoxEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                     KELSTYLE style);
ZN_KEL_EXPORT INT_PTR KELDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                        LPARAM param);
ZN_KEL_EXPORT INT_PTR KELDialogBoxParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                          LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT INT_PTR KELDialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                           DLGPROC procedure);
ZN_KEL_EXPORT INT_PTR KELDialogBoxIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                             DLGPROC procedure, KELSTYLE style);
ZN_KEL_EXPORT INT_PTR KELDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                DLGPROC procedure, LPARAM param);
ZN_KEL_EXPORT INT_PTR KELDialogBoxIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                  DLGPROC procedure, LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT HWND KELCreateDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure);
ZN_KEL_EXPORT HWND KELCreateDialogEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                     KELSTYLE style);
ZN_KEL_EXPORT HWND KELCreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                        LPARAM param);
ZN_KEL_EXPORT HWND KELCreateDialogParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                          LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT HWND KELCreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                           DLGPROC procedure);
ZN_KEL_EXPORT HWND KELCreateDialogIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                             DLGPROC procedure, KELSTYLE style);
ZN_KEL_EXPORT HWND KELCreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                DLGPROC procedure, LPARAM param);
ZN_KEL_EXPORT HWND KELCreateDialogIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                  DLGPROC procedure, LPARAM param, KELSTYLE style);
ZN_KEL_EXPORT DWORD KELGetSysColor(int index, KELSTYLE style);
ZN_KEL_EXPORT DWORD KELGetColor(int index, KELSTYLE style);
ZN_KEL_EXPORT int KELSetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
ZN_KEL_EXPORT BOOL KELGetScrollInfo(HWND window, int bar, SCROLLINFO* info);
ZN_KEL_EXPORT BOOL KELSetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
ZN_KEL_EXPORT BOOL KELGetScrollRange(HWND window, int bar, int* minimum, int* maximum);
ZN_KEL_EXPORT int KELSetScrollPos(HWND window, int bar, int position, BOOL redraw);
ZN_KEL_EXPORT int KELGetScrollPos(HWND window, int bar);
ZN_KEL_EXPORT BOOL KELAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
ZN_KEL_EXPORT int KELSystemMetricsEx(int index, KELSTYLE style);
// Border sizes of a toolkit frame; 0 without the toolkit.
ZN_KEL_EXPORT int KELFrameSizeEx(int index, KELSTYLE style);
ZN_KEL_EXPORT BOOL KELDrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
ZN_KEL_EXPORT BOOL KELDraw3DFrame(HDC dc, RECT* rect, UINT flags, KELSTYLE style);
ZN_KEL_EXPORT BOOL KELDrawButton(HDC dc, RECT* rect, UINT state, KELSTYLE style);
ZN_KEL_EXPORT int KELDrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format, KELSTYLE style);
ZN_KEL_EXPORT BOOL KELDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, UINT flags, KELSTYLE style);
ZN_KEL_EXPORT BOOL KELDrawIcon(HDC dc, HICON icon, int x, int y, UINT flags, KELSTYLE style);
ZN_KEL_EXPORT int _KELPatchDialog(HWND dialog);
ZN_KEL_EXPORT void _KELSetStyleOverride(KELSTYLE style);
ZN_KEL_EXPORT HBITMAP _KELTintBitmap(HBITMAP bitmap, COLORREF tint);
ZN_KEL_EXPORT LRESULT _KELWindowControlMessage(HWND window, UINT code, UINT_PTR value, void* pointer);
ZN_KEL_EXPORT LRESULT _KELWindowControlMessageDispatch(HWND window, WORD code, WORD value, void* pointer);

}  // extern "C"

// The identity answer of a toolkit window to control message 0: "KEL1" as a
// little-endian number.
inline constexpr LRESULT kKelWindowIdentity = 0x4B454C31;

// Binds the toolkit when it is installed; 1 when bound (or already bound), 0 otherwise.
int FxBindKel();
// Frees the toolkit and puts every slot back to its fallback.
void FxUnbindKel();
// The window exists and is a toolkit window.
BOOL FxIsKelWindow(HWND window);
// Control messages 200 and 50 of toolkit windows; 0 for other windows.
LRESULT FxKelControlSet(HWND window, UINT_PTR value, UINT code);
LRESULT FxKelControlCommand(HWND window, UINT_PTR value);

namespace zn::kel {

// Where FxBindKel looks for the toolkit: the common program-files folder of this port.
inline constexpr const char* kToolkitPath = "/usr/lib/Zantrop Shared/ZNTPGUI.so";
// Binds the toolkit library at an absolute path (FxBindKel uses kToolkitPath).
int BindToolkit(const char* absolute_path);
// The toolkit library while bound, else NULL.
HMODULE BoundToolkit();

}  // namespace zn::kel
