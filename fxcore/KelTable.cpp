/*
 * Builds the forwarding table behind every exported KEL name. The table is a struct of 49 function
 * pointers that starts out holding the fallbacks. Binding overwrites it slot by slot from a
 * toolkit library, and unbinding puts the fallbacks back. A static binder object binds during
 * dynamic initialisation and unbinds at exit. Each exported forwarder makes one indirect call
 * through its current slot, and the window helpers query and message windows through that same
 * table.
 */
#include <iterator>

#include "fxcore/KelFallbacks.h"
#include "fxcore/KelToolkit.h"
#include "platform/kernel/Kernel.h"

namespace {

// One slot per bound name, in binding order, typed as and starting at its fallback.
// Written only at start-up and exit.
struct KelTable {
    // Each field's type comes from decltype of its fallback, so a field and its fallback cannot
    // drift apart in signature. Adding a name means adding a field here and a string at the same
    // position in kKelNames. The count in the static_assert must also be updated.
    decltype(&_KELGetVersion) KELGetVersion = _KELGetVersion;
    decltype(&_KELInitControls) KELInitControls = _KELInitControls;
    decltype(&_KELSetStyle) KELSetStyle = _KELSetStyle;
    decltype(&_KELDefaultStyle) KELDefaultStyle = _KELDefaultStyle;
    decltype(&_KELCreateStyle) KELCreateStyle = _KELCreateStyle;
    decltype(&_KELReleaseStyle) KELReleaseStyle = _KELReleaseStyle;
    decltype(&_KELSysColorChange) KELSysColorChange = _KELSysColorChange;
    decltype(&_KELDialogColor) KELDialogColor = _KELDialogColor;
    decltype(&_KELDialogColorEx) KELDialogColorEx = _KELDialogColorEx;
    decltype(&_KELMessageBox) KELMessageBox = _KELMessageBox;
    decltype(&_KELMessageBoxEx) KELMessageBoxEx = _KELMessageBoxEx;
    decltype(&_KELDialogBox) KELDialogBox = _KELDialogBox;
    decltype(&_KELDialogBoxEx) KELDialogBoxEx = _KELDialogBoxEx;
    decltype(&_KELDialogBoxParam) KELDialogBoxParam = _KELDialogBoxParam;
    decltype(&_KELDialogBoxParamEx) KELDialogBoxParamEx = _KELDialogBoxParamEx;
    decltype(&_KELDialogBoxIndirect) KELDialogBoxIndirect = _KELDialogBoxIndirect;
    decltype(&_KELDialogBoxIndirectEx) KELDialogBoxIndirectEx = _KELDialogBoxIndirectEx;
    decltype(&_KELDialogBoxIndirectParam) KELDialogBoxIndirectParam = _KELDialogBoxIndirectParam;
    decltype(&_KELDialogBoxIndirectParamEx) KELDialogBoxIndirectParamEx = _KELDialogBoxIndirectParamEx;
    decltype(&_KELCreateDialog) KELCreateDialog = _KELCreateDialog;
    decltype(&_KELCreateDialogEx) KELCreateDialogEx = _KELCreateDialogEx;
    decltype(&_KELCreateDialogParam) KELCreateDialogParam = _KELCreateDialogParam;
    decltype(&_KELCreateDialogParamEx) KELCreateDialogParamEx = _KELCreateDialogParamEx;
    decltype(&_KELCreateDialogIndirect) KELCreateDialogIndirect = _KELCreateDialogIndirect;
    decltype(&_KELCreateDialogIndirectEx) KELCreateDialogIndirectEx = _KELCreateDialogIndirectEx;
    decltype(&_KELCreateDialogIndirectParam) KELCreateDialogIndirectParam = _KELCreateDialogIndirectParam;
    decltype(&_KELCreateDialogIndirectParamEx) KELCreateDialogIndirectParamEx = _KELCreateDialogIndirectParamEx;
    decltype(&_KELGetSysColor) KELGetSysColor = _KELGetSysColor;
    decltype(&_KELGetColor) KELGetColor = _KELGetColor;
    decltype(&_KELSetScrollInfo) KELSetScrollInfo = _KELSetScrollInfo;
    decltype(&_KELGetScrollInfo) KELGetScrollInfo = _KELGetScrollInfo;
    decltype(&_KELSetScrollRange) KELSetScrollRange = _KELSetScrollRange;
    decltype(&_KELGetScrollRange) KELGetScrollRange = _KELGetScrollRange;
    decltype(&_KELSetScrollPos) KELSetScrollPos = _KELSetScrollPos;
    decltype(&_KELGetScrollPos) KELGetScrollPos = _KELGetScrollPos;
    decltype(&_KELAdjustWindowRectEx) KELAdjustWindowRectEx = _KELAdjustWindowRectEx;
    decltype(&_KELGetSystemMetricsEx) KELGetSystemMetricsEx = _KELGetSystemMetricsEx;
    decltype(&_KELGetFrameSizeEx) KELGetFrameSizeEx = _KELGetFrameSizeEx;
    decltype(&_KELDrawFrameControl) KELDrawFrameControl = _KELDrawFrameControl;
    decltype(&_KELDraw3DFrame) KELDraw3DFrame = _KELDraw3DFrame;
    decltype(&_KELDrawButton) KELDrawButton = _KELDrawButton;
    decltype(&_KELDrawText) KELDrawText = _KELDrawText;
    decltype(&_KELDrawBitmap) KELDrawBitmap = _KELDrawBitmap;
    decltype(&_KELDrawIcon) KELDrawIcon = _KELDrawIcon;
    // These five fields default to double-underscore fallbacks. They are bound from the toolkit's
    // single-underscore export names.
    decltype(&__KELPatchDialog) KELPatchDialog = __KELPatchDialog;
    decltype(&__KELSetStyleOverride) KELSetStyleOverride = __KELSetStyleOverride;
    decltype(&__KELTintBitmap) KELTintBitmap = __KELTintBitmap;
    decltype(&__KELWindowControlMessage) KELWindowControlMessage = __KELWindowControlMessage;
    decltype(&__KELWindowControlMessageDispatch) KELWindowControlMessageDispatch = __KELWindowControlMessageDispatch;
};

// This constant copy of the default-initialised table is what FxUnbindKel assigns back in one
// step, rather than resetting fields one at a time.
constexpr KelTable kFallbacks{};

// Toolkit export names, indexed in lockstep with KelTable's fields: BindToolkit fills slot i from
// the name at index i. The last five keep their one leading underscore.
constexpr const char* kKelNames[] = {
    "KELGetVersion",
    "KELInitControls",
    "KELSetStyle",
    "KELDefaultStyle",
    "KELCreateStyle",
    "KELReleaseStyle",
    "KELSysColorChange",
    "KELDialogColor",
    "KELDialogColorEx",
    "KELMessageBox",
    "KELMessageBoxEx",
    "KELDialogBox",
    "KELDialogBoxEx",
    "KELDialogBoxParam",
    "KELDialogBoxParamEx",
    "KELDialogBoxIndirect",
    "KELDialogBoxIndirectEx",
    "KELDialogBoxIndirectParam",
    "KELDialogBoxIndirectParamEx",
    "KELCreateDialog",
    "KELCreateDialogEx",
    "KELCreateDialogParam",
    "KELCreateDialogParamEx",
    "KELCreateDialogIndirect",
    "KELCreateDialogIndirectEx",
    "KELCreateDialogIndirectParam",
    "KELCreateDialogIndirectParamEx",
    "KELGetSysColor",
    "KELGetColor",
    "KELSetScrollInfo",
    "KELGetScrollInfo",
    "KELSetScrollRange",
    "KELGetScrollRange",
    "KELSetScrollPos",
    "KELGetScrollPos",
    "KELAdjustWindowRectEx",
    "KELGetSystemMetricsEx",
    "KELGetFrameSizeEx",
    "KELDrawFrameControl",
    "KELDraw3DFrame",
    "KELDrawButton",
    "KELDrawText",
    "KELDrawBitmap",
    "KELDrawIcon",
    "_KELPatchDialog",
    "_KELSetStyleOverride",
    "_KELTintBitmap",
    "_KELWindowControlMessage",
    "_KELWindowControlMessageDispatch",
};

// Treats the table as an array of pointer-sized slots, which holds only while every field is a
// plain function pointer. The assert then catches a field or name added on one side only, because
// either change breaks the equality with 49.
constexpr std::size_t kSlotCount = sizeof(KelTable) / sizeof(void*);
static_assert(std::size(kKelNames) == kSlotCount && kSlotCount == 49);

// constinit gives the table its fallbacks before any dynamic initialisation runs. A forwarder
// called before g_binder's constructor therefore reaches a fallback, never an unset pointer.
constinit KelTable g_kel = kFallbacks;
// Non-null exactly while a toolkit is bound. BindToolkit and FxUnbindKel use it as the bound flag.
HMODULE g_toolkit = nullptr;

// Version 1.10 or later within major version 1.
bool AcceptedVersion(DWORD version) { return version != 0 && HIWORD(version) == 1 && LOWORD(version) > 9; }

// Binds at load and puts the fallbacks back when the library is unloaded.
struct KelBinder {
    // Runs during dynamic initialisation of this file's globals. A failed bind is silent and
    // leaves every slot at its fallback.
    KelBinder() { FxBindKel(); }
    // Runs at static destruction. It restores the fallbacks before the library is freed.
    ~KelBinder() { FxUnbindKel(); }
};
// The single instance whose lifetime brackets the toolkit binding.
KelBinder g_binder;

}  // namespace

namespace zn::kel {

// Returns 1 at once when a toolkit is already bound, whatever path is passed this time. A loaded
// library is kept only if its KELGetVersion export exists and passes AcceptedVersion. Otherwise
// the library is freed, the table is left untouched and 0 is returned.
int BindToolkit(const char* absolute_path) {
    if (g_toolkit) return 1;
    HMODULE library = LoadLibrary(absolute_path);
    if (!library) return 0;
    // Calls the library's version export directly, not through the table, because no slot has been
    // filled yet.
    auto get_version = reinterpret_cast<DWORD (*)()>(GetProcAddress(library, "KELGetVersion"));
    if (!get_version || !AcceptedVersion(get_version())) {
        FreeLibrary(library);
        return 0;
    }
    // A name the toolkit lacks keeps its fallback: no slot is ever empty.
    auto* slots = reinterpret_cast<FARPROC*>(&g_kel);
    // Slot i takes the export named kKelNames[i]. The version slot is included, so afterwards
    // KELGetVersion reports the toolkit's own version.
    for (std::size_t i = 0; i < kSlotCount; ++i)
        if (FARPROC function = GetProcAddress(library, kKelNames[i])) slots[i] = function;
    // g_toolkit is set only after the loop finishes. When it is non-null, the slots already point
    // into the library.
    g_toolkit = library;
    return 1;
}

HMODULE BoundToolkit() { return g_toolkit; }

}  // namespace zn::kel

// Called both by g_binder at load and by _KELInitControls on demand. Once a toolkit is bound it
// returns 1 without loading again.
int FxBindKel() { return zn::kel::BindToolkit(zn::kel::kToolkitPath); }

void FxUnbindKel() {
    // With no toolkit bound there is nothing to undo, so a second call, or exit after a failed
    // bind, does nothing.
    if (!g_toolkit) return;
    // The slots go back to the fallbacks before FreeLibrary. In the opposite order, a call made in
    // between would jump into unloaded code.
    g_kel = kFallbacks;
    FreeLibrary(g_toolkit);
    g_toolkit = nullptr;
}

BOOL FxIsKelWindow(HWND window) {
    // The null and IsWindow checks come first, so no control message is sent for a missing or
    // destroyed handle. A window counts only when control message 0 answers kKelWindowIdentity.
    return window && IsWindow(window) && _KELWindowControlMessage(window, 0, 0, nullptr) == kKelWindowIdentity;
}

LRESULT FxKelControlSet(HWND window, UINT_PTR value, UINT code) {
    // Message 200 carries value in the pointer argument and code in the value argument, the
    // reverse of this function's parameter order.
    return FxIsKelWindow(window) ? _KELWindowControlMessage(window, 200, code, reinterpret_cast<void*>(value)) : 0;
}

LRESULT FxKelControlCommand(HWND window, UINT_PTR value) {
    // Message 50 passes 0 as its value argument and carries value in the pointer argument.
    return FxIsKelWindow(window) ? _KELWindowControlMessage(window, 50, 0, reinterpret_cast<void*>(value)) : 0;
}

extern "C" {

// This is both the fallback and the slot's starting value. It returns 1 if no toolkit can be
// bound. If a toolkit is bound but lacks KELInitControls, the slot still holds this very function,
// so it returns 0 instead of calling itself without end.
int _KELInitControls(KELSTYLE style) {
    if (!FxBindKel()) return 1;
    if (g_kel.KELInitControls == _KELInitControls) return 0;
    return g_kel.KELInitControls(style);
}

// Each forwarder below reads its slot on every call. It reaches the toolkit while one is bound and
// the fallback otherwise.
DWORD KELGetVersion() { return g_kel.KELGetVersion(); }

// Until a toolkit is bound, this lands in _KELInitControls, which may bind the toolkit on the spot
// and then call the toolkit's own entry.
int KELInitControls(KELSTYLE style) { return g_kel.KELInitControls(style); }

int KELSetStyle(KELSTYLE style) { return g_kel.KELSetStyle(style); }

// The exported name differs from the slot's: KELSetDefaultStyle uses the slot bound from the
// toolkit's KELDefaultStyle.
int KELSetDefaultStyle(KELSTYLE style) { return g_kel.KELDefaultStyle(style); }

KELSTYLE KELCreateStyle(const void* style_record) { return g_kel.KELCreateStyle(style_record); }

void KELReleaseStyle(KELSTYLE style) { g_kel.KELReleaseStyle(style); }

void KELSysColorChange() { g_kel.KELSysColorChange(); }

BOOL KELDialogColor(CHOOSECOLOR* record) {
    return g_kel.KELDialogColor(record);
}

BOOL KELDialogColorEx(CHOOSECOLOR* record, KELSTYLE style) {
    return g_kel.KELDialogColorEx(record, style);
}

int KELMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return g_kel.KELMessageBox(owner, text, caption, type);
}

int KELMessageBoxEx(HWND owner, LPCSTR text, LPCSTR caption, UINT type, KELSTYLE style) {
    return g_kel.KELMessageBoxEx(owner, text, caption, type, style);
}

INT_PTR KELDialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure) {
    return g_kel.KELDialogBox(instance, name, parent, procedure);
}

INT_PTR KELDialogBoxEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, KELSTYLE style) {
    return g_kel.KELDialogBoxEx(instance, name, parent, procedure, style);
}

INT_PTR KELDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param) {
    return g_kel.KELDialogBoxParam(instance, name, parent, procedure, param);
}

INT_PTR KELDialogBoxParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param,
                            KELSTYLE style) {
    return g_kel.KELDialogBoxParamEx(instance, name, parent, procedure, param, style);
}

INT_PTR KELDialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure) {
    return g_kel.KELDialogBoxIndirect(instance, dialog, parent, procedure);
}

INT_PTR KELDialogBoxIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                               KELSTYLE style) {
    return g_kel.KELDialogBoxIndirectEx(instance, dialog, parent, procedure, style);
}

INT_PTR KELDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                  LPARAM param) {
    return g_kel.KELDialogBoxIndirectParam(instance, dialog, parent, procedure, param);
}

INT_PTR KELDialogBoxIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                    LPARAM param, KELSTYLE style) {
    return g_kel.KELDialogBoxIndirectParamEx(instance, dialog, parent, procedure, param, style);
}

HWND KELCreateDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure) {
    return g_kel.KELCreateDialog(instance, name, parent, procedure);
}

HWND KELCreateDialogEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, KELSTYLE style) {
    return g_kel.KELCreateDialogEx(instance, name, parent, procedure, style);
}

HWND KELCreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param) {
    return g_kel.KELCreateDialogParam(instance, name, parent, procedure, param);
}

HWND KELCreateDialogParamEx(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param,
                            KELSTYLE style) {
    return g_kel.KELCreateDialogParamEx(instance, name, parent, procedure, param, style);
}

HWND KELCreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure) {
    return g_kel.KELCreateDialogIndirect(instance, dialog, parent, procedure);
}

HWND KELCreateDialogIndirectEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                               KELSTYLE style) {
    return g_kel.KELCreateDialogIndirectEx(instance, dialog, parent, procedure, style);
}

HWND KELCreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                  LPARAM param) {
    return g_kel.KELCreateDialogIndirectParam(instance, dialog, parent, procedure, param);
}

HWND KELCreateDialogIndirectParamEx(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                    LPARAM param, KELSTYLE style) {
    return g_kel.KELCreateDialogIndirectParamEx(instance, dialog, parent, procedure, param, style);
}

DWORD KELGetSysColor(int index, KELSTYLE style) { return g_kel.KELGetSysColor(index, style); }

DWORD KELGetColor(int index, KELSTYLE style) { return g_kel.KELGetColor(index, style); }

int KELSetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    return g_kel.KELSetScrollInfo(window, bar, info, redraw);
}

BOOL KELGetScrollInfo(HWND window, int bar, SCROLLINFO* info) { return g_kel.KELGetScrollInfo(window, bar, info); }

BOOL KELSetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    return g_kel.KELSetScrollRange(window, bar, minimum, maximum, redraw);
}

BOOL KELGetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    return g_kel.KELGetScrollRange(window, bar, minimum, maximum);
}

int KELSetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    return g_kel.KELSetScrollPos(window, bar, position, redraw);
}

int KELGetScrollPos(HWND window, int bar) { return g_kel.KELGetScrollPos(window, bar); }

BOOL KELAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style) {
    return g_kel.KELAdjustWindowRectEx(rect, style, menu, ex_style);
}

// The exported KELSystemMetricsEx and KELFrameSizeEx forward to slots bound from the toolkit's
// KELGetSystemMetricsEx and KELGetFrameSizeEx.
int KELSystemMetricsEx(int index, KELSTYLE style) { return g_kel.KELGetSystemMetricsEx(index, style); }

int KELFrameSizeEx(int index, KELSTYLE style) { return g_kel.KELGetFrameSizeEx(index, style); }

BOOL KELDrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    return g_kel.KELDrawFrameControl(dc, rect, type, state);
}

BOOL KELDraw3DFrame(HDC dc, RECT* rect, UINT flags, KELSTYLE style) {
    return g_kel.KELDraw3DFrame(dc, rect, flags, style);
}

BOOL KELDrawButton(HDC dc, RECT* rect, UINT state, KELSTYLE style) {
    return g_kel.KELDrawButton(dc, rect, state, style);
}

int KELDrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format, KELSTYLE style) {
    return g_kel.KELDrawText(dc, text, count, rect, format, style);
}

BOOL KELDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, UINT flags, KELSTYLE style) {
    return g_kel.KELDrawBitmap(dc, bitmap, x, y, flags, style);
}

BOOL KELDrawIcon(HDC dc, HICON icon, int x, int y, UINT flags, KELSTYLE style) {
    return g_kel.KELDrawIcon(dc, icon, x, y, flags, style);
}

// These single-underscore functions are forwarders, not fallbacks. Their slots default to the
// double-underscore fallbacks and bind to the toolkit's single-underscore exports.
int _KELPatchDialog(HWND dialog) { return g_kel.KELPatchDialog(dialog); }

void _KELSetStyleOverride(KELSTYLE style) { g_kel.KELSetStyleOverride(style); }

HBITMAP _KELTintBitmap(HBITMAP bitmap, COLORREF tint) { return g_kel.KELTintBitmap(bitmap, tint); }

// FxIsKelWindow, FxKelControlSet and FxKelControlCommand all go through this forwarder. Their
// answers follow whatever this slot holds at the moment of the call.
LRESULT _KELWindowControlMessage(HWND window, UINT code, UINT_PTR value, void* pointer) {
    return g_kel.KELWindowControlMessage(window, code, value, pointer);
}

LRESULT _KELWindowControlMessageDispatch(HWND window, WORD code, WORD value, void* pointer) {
    return g_kel.KELWindowControlMessageDispatch(window, code, value, pointer);
}

}  // extern "C"
