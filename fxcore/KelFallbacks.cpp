/*
 * Gives each C-linkage toolkit entry point a plain-platform body. The dialog, message-box,
 * colour-dialog, scroll, metric and frame-control calls pass straight to their standard
 * counterparts with any KELSTYLE argument dropped, so each Ex variant behaves exactly like its
 * plain form. The functions keep no state and may be called in any order.
 */
#include "fxcore/KelFallbacks.h"

// The toolkit's own functions (styles, skinned drawing, control messages) have no plain
// counterpart: they answer 0 and leave drawing to the standard controls.

extern "C" {

// Answers 0 as the version.
DWORD _KELGetVersion() { return 0; }

int _KELSetStyle(KELSTYLE /*style*/) { return 0; }

int _KELDefaultStyle(KELSTYLE /*style*/) { return 0; }

// No style object is made. The 0 handle returned here is the kind of value every other function
// ignores as its style argument.
KELSTYLE _KELCreateStyle(const void* /*style_record*/) { return 0; }

// There is nothing to release, since _KELCreateStyle never hands out a real style.
void _KELReleaseStyle(KELSTYLE /*style*/) {}

// No colours are cached here, so a system colour change needs no work.
void _KELSysColorChange() {}

// The standard colour dialog fills record and returns its result.
BOOL _KELDialogColor(CHOOSECOLOR* record) { return ChooseColor(record); }

BOOL _KELDialogColorEx(CHOOSECOLOR* record, KELSTYLE /*style*/) { return ChooseColor(record); }

// Returns the standard message box's answer, the id of the button pressed, or 0 when the box could
// not be shown.
int _KELMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBox(owner, text, caption, type);
}

int _KELMessageBoxEx(HWND owner, LPCSTR text, LPCSTR caption, UINT type, KELSTYLE /*style*/) {
    return MessageBox(owner, text, caption, type);
}

// Modal dialogs without a param pass 0, so WM_INITDIALOG receives 0 as its lParam. The result is
// the value given to EndDialog, or -1 on failure.
INT_PTR _KELDialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure) {
    return DialogBoxParam(instance, name, parent, procedure, 0);
}

INT_PTR _KELDialogBoxEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, KELSTYLE /*style*/) {
    return DialogBoxParam(instance, name, parent, procedure, 0);
}

INT_PTR _KELDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param) {
    return DialogBoxParam(instance, name, parent, procedure, param);
}

INT_PTR _KELDialogBoxParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param,
                             KELSTYLE /*style*/) {
    return DialogBoxParam(instance, name, parent, procedure, param);
}

// The same applies to dialogs built from an in-memory template instead of a named resource.
INT_PTR _KELDialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure) {
    return DialogBoxIndirectParam(instance, dialog, parent, procedure, 0);
}

INT_PTR _KELDialogBoxIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                KELSTYLE /*style*/) {
    return DialogBoxIndirectParam(instance, dialog, parent, procedure, 0);
}

INT_PTR _KELDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                   LPARAM param) {
    return DialogBoxIndirectParam(instance, dialog, parent, procedure, param);
}

INT_PTR _KELDialogBoxIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                     LPARAM param, KELSTYLE /*style*/) {
    return DialogBoxIndirectParam(instance, dialog, parent, procedure, param);
}

// Modeless dialogs return the new window, or NULL on failure.
HWND _KELCreateDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure) {
    return CreateDialogParam(instance, name, parent, procedure, 0);
}

HWND _KELCreateDialogEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, KELSTYLE /*style*/) {
    return CreateDialogParam(instance, name, parent, procedure, 0);
}

HWND _KELCreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param) {
    return CreateDialogParam(instance, name, parent, procedure, param);
}

HWND _KELCreateDialogParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param,
                             KELSTYLE /*style*/) {
    return CreateDialogParam(instance, name, parent, procedure, param);
}

HWND _KELCreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure) {
    return CreateDialogIndirectParam(instance, dialog, parent, procedure, 0);
}

HWND _KELCreateDialogIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                KELSTYLE /*style*/) {
    return CreateDialogIndirectParam(instance, dialog, parent, procedure, 0);
}

HWND _KELCreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                   LPARAM param) {
    return CreateDialogIndirectParam(instance, dialog, parent, procedure, param);
}

HWND _KELCreateDialogIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                     LPARAM param, KELSTYLE /*style*/) {
    return CreateDialogIndirectParam(instance, dialog, parent, procedure, param);
}

// Both colour queries read the system colour table, because a style has no palette of its own
// here.
DWORD _KELGetSysColor(int index, KELSTYLE /*style*/) { return GetSysColor(index); }

DWORD _KELGetColor(int index, KELSTYLE /*style*/) { return GetSysColor(index); }

// Scroll-bar calls are forwarded with their arguments unchanged, including the redraw flag.
int _KELSetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    return SetScrollInfo(window, bar, info, redraw);
}

BOOL _KELGetScrollInfo(HWND window, int bar, SCROLLINFO* info) { return GetScrollInfo(window, bar, info); }

BOOL _KELSetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    return SetScrollRange(window, bar, minimum, maximum, redraw);
}

BOOL _KELGetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    return GetScrollRange(window, bar, minimum, maximum);
}

int _KELSetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    return SetScrollPos(window, bar, position, redraw);
}

int _KELGetScrollPos(HWND window, int bar) { return GetScrollPos(window, bar); }

BOOL _KELAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style) {
    return AdjustWindowRectEx(rect, style, menu, ex_style);
}

int _KELGetSystemMetricsEx(int index, KELSTYLE /*style*/) { return GetSystemMetrics(index); }

// Every index gives 0, as no skinned frame is drawn.
int _KELGetFrameSizeEx(int /*index*/, KELSTYLE /*style*/) { return 0; }

// Standard frame controls are drawn by the platform; only the skinned variants below draw nothing.
BOOL _KELDrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    return DrawFrameControl(dc, rect, type, state);
}

// These answer FALSE, so a caller that checks the result sees that nothing was drawn.
BOOL _KELDraw3DFrame(HDC /*dc*/, RECT* /*rect*/, UINT /*flags*/, KELSTYLE /*style*/) { return 0; }

BOOL _KELDrawButton(HDC /*dc*/, RECT* /*rect*/, UINT /*state*/, KELSTYLE /*style*/) { return 0; }

// Draws no text and answers 0.
int _KELDrawText(HDC /*dc*/, LPCSTR /*text*/, int /*count*/, RECT* /*rect*/, UINT /*format*/, KELSTYLE /*style*/) {
    return 0;
}

BOOL _KELDrawBitmap(HDC /*dc*/, HBITMAP /*bitmap*/, int /*x*/, int /*y*/, UINT /*flags*/, KELSTYLE /*style*/) {
    return 0;
}

BOOL _KELDrawIcon(HDC /*dc*/, HICON /*icon*/, int /*x*/, int /*y*/, UINT /*flags*/, KELSTYLE /*style*/) { return 0; }

// The dialog is left as it was created, and 0 reports that nothing was changed.
int __KELPatchDialog(HWND /*dialog*/) { return 0; }

void __KELSetStyleOverride(KELSTYLE /*style*/) {}

// No tinted copy is made. NULL means no new bitmap exists for the caller to delete.
HBITMAP __KELTintBitmap(HBITMAP /*bitmap*/, COLORREF /*tint*/) { return nullptr; }

// Toolkit control messages are not handled; both this function and its dispatch form answer 0.
LRESULT __KELWindowControlMessage(HWND /*window*/, UINT /*code*/, UINT_PTR /*value*/, void* /*pointer*/) { return 0; }

LRESULT __KELWindowControlMessageDispatch(HWND /*window*/, WORD /*code*/, WORD /*value*/, void* /*pointer*/) {
    return 0;
}

}  // extern "C"
