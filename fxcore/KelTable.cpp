#include <iterator>

#include "fxcore/KelFallbacks.h"
#include "fxcore/KelToolkit.h"
#include "platform/kernel/Kernel.h"

namespace {

// One slot per bound name, in binding order, typed as its fallback. Written only at
// start-up and exit.
struct KelTable {
    decltype(&_KELGetVersion) KELGetVersion;
    decltype(&_KELInitControls) KELInitControls;
    decltype(&_KELSetStyle) KELSetStyle;
    decltype(&_KELDefaultStyle) KELDefaultStyle;
    decltype(&_KELCreateStyle) KELCreateStyle;
    decltype(&_KELReleaseStyle) KELReleaseStyle;
    decltype(&_KELSysColorChange) KELSysColorChange;
    decltype(&_KELDialogColor) KELDialogColor;
    decltype(&_KELDialogColorEx) KELDialogColorEx;
    decltype(&_KELMessageBox) KELMessageBox;
    decltype(&_KELMessageBoxEx) KELMessageBoxEx;
    decltype(&_KELDialogBox) KELDialogBox;
    decltype(&_KELDialogBoxEx) KELDialogBoxEx;
    decltype(&_KELDialogBoxParam) KELDialogBoxParam;
    decltype(&_KELDialogBoxParamEx) KELDialogBoxParamEx;
    decltype(&_KELDialogBoxIndirect) KELDialogBoxIndirect;
    decltype(&_KELDialogBoxIndirectEx) KELDialogBoxIndirectEx;
    decltype(&_KELDialogBoxIndirectParam) KELDialogBoxIndirectParam;
    decltype(&_KELDialogBoxIndirectParamEx) KELDialogBoxIndirectParamEx;
    decltype(&_KELCreateDialog) KELCreateDialog;
    decltype(&_KELCreateDialogEx) KELCreateDialogEx;
    decltype(&_KELCreateDialogParam) KELCreateDialogParam;
    decltype(&_KELCreateDialogParamEx) KELCreateDialogParamEx;
    decltype(&_KELCreateDialogIndirect) KELCreateDialogIndirect;
    decltype(&_KELCreateDialogIndirectEx) KELCreateDialogIndirectEx;
    decltype(&_KELCreateDialogIndirectParam) KELCreateDialogIndirectParam;
    decltype(&_KELCreateDialogIndirectParamEx) KELCreateDialogIndirectParamEx;
    decltype(&_KELGetSysColor) KELGetSysColor;
    decltype(&_KELGetColor) KELGetColor;
    decltype(&_KELSetScrollInfo) KELSetScrollInfo;
    decltype(&_KELGetScrollInfo) KELGetScrollInfo;
    decltype(&_KELSetScrollRange) KELSetScrollRange;
    decltype(&_KELGetScrollRange) KELGetScrollRange;
    decltype(&_KELSetScrollPos) KELSetScrollPos;
    decltype(&_KELGetScrollPos) KELGetScrollPos;
    decltype(&_KELAdjustWindowRectEx) KELAdjustWindowRectEx;
    decltype(&_KELGetSystemMetricsEx) KELGetSystemMetricsEx;
    decltype(&_KELGetFrameSizeEx) KELGetFrameSizeEx;
    decltype(&_KELDrawFrameControl) KELDrawFrameControl;
    decltype(&_KELDraw3DFrame) KELDraw3DFrame;
    decltype(&_KELDrawButton) KELDrawButton;
    decltype(&_KELDrawText) KELDrawText;
    decltype(&_KELDrawBitmap) KELDrawBitmap;
    decltype(&_KELDrawIcon) KELDrawIcon;
    decltype(&__KELPatchDialog) KELPatchDialog;
    decltype(&__KELSetStyleOverride) KELSetStyleOverride;
    decltype(&__KELTintBitmap) KELTintBitmap;
    decltype(&__KELWindowControlMessage) KELWindowControlMessage;
    decltype(&__KELWindowControlMessageDispatch) KELWindowControlMessageDispatch;
};

constexpr KelTable kFallbacks = {
    _KELGetVersion,
    _KELInitControls,
    _KELSetStyle,
    _KELDefaultStyle,
    _KELCreateStyle,
    _KELReleaseStyle,
    _KELSysColorChange,
    _KELDialogColor,
    _KELDialogColorEx,
    _KELMessageBox,
    _KELMessageBoxEx,
    _KELDialogBox,
    _KELDialogBoxEx,
    _KELDialogBoxParam,
    _KELDialogBoxParamEx,
    _KELDialogBoxIndirect,
    _KELDialogBoxIndirectEx,
    _KELDialogBoxIndirectParam,
    _KELDialogBoxIndirectParamEx,
    _KELCreateDialog,
    _KELCreateDialogEx,
    _KELCreateDialogParam,
    _KELCreateDialogParamEx,
    _KELCreateDialogIndirect,
    _KELCreateDialogIndirectEx,
    _KELCreateDialogIndirectParam,
    _KELCreateDialogIndirectParamEx,
    _KELGetSysColor,
    _KELGetColor,
    _KELSetScrollInfo,
    _KELGetScrollInfo,
    _KELSetScrollRange,
    _KELGetScrollRange,
    _KELSetScrollPos,
    _KELGetScrollPos,
    _KELAdjustWindowRectEx,
    _KELGetSystemMetricsEx,
    _KELGetFrameSizeEx,
    _KELDrawFrameControl,
    _KELDraw3DFrame,
    _KELDrawButton,
    _KELDrawText,
    _KELDrawBitmap,
    _KELDrawIcon,
    __KELPatchDialog,
    __KELSetStyleOverride,
    __KELTintBitmap,
    __KELWindowControlMessage,
    __KELWindowControlMessageDispatch,
};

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

constexpr std::size_t kSlotCount = sizeof(KelTable) / sizeof(void*);
static_assert(std::size(kKelNames) == kSlotCount && kSlotCount == 49);

constinit KelTable g_kel = kFallbacks;
HMODULE g_toolkit = nullptr;

// Version 1.10 or later within major version 1.
bool AcceptedVersion(DWORD version) { return version != 0 && HIWORD(version) == 1 && LOWORD(version) > 9; }

// Binds at load and puts the fallbacks back when the library is unloaded.
struct KelBinder {
    KelBinder() { FxBindKel(); }
    ~KelBinder() { FxUnbindKel(); }
};
KelBinder g_binder;

}  // namespace

namespace zn::kel {

int BindToolkit(const char* absolute_path) {
    if (g_toolkit) return 1;
    HMODULE library = LoadLibrary(absolute_path);
    if (!library) return 0;
    auto get_version = reinterpret_cast<DWORD (*)()>(GetProcAddress(library, "KELGetVersion"));
    if (!get_version || !AcceptedVersion(get_version())) {
        FreeLibrary(library);
        return 0;
    }
    // A name the toolkit lacks keeps its fallback: no slot is ever empty.
    auto* slots = reinterpret_cast<FARPROC*>(&g_kel);
    for (std::size_t i = 0; i < kSlotCount; ++i)
        if (FARPROC function = GetProcAddress(library, kKelNames[i])) slots[i] = function;
    g_toolkit = library;
    return 1;
}

HMODULE BoundToolkit() { return g_toolkit; }

}  // namespace zn::kel

int FxBindKel() { return zn::kel::BindToolkit(zn::kel::kToolkitPath); }

void FxUnbindKel() {
    if (!g_toolkit) return;
    g_kel = kFallbacks;
    FreeLibrary(g_toolkit);
    g_toolkit = nullptr;
}

BOOL FxIsKelWindow(HWND window) {
    return window && IsWindow(window) && _KELWindowControlMessage(window, 0, 0, nullptr) == kKelWindowIdentity;
}

LRESULT FxKelControlSet(HWND window, UINT_PTR value, UINT code) {
    return FxIsKelWindow(window) ? _KELWindowControlMessage(window, 200, code, reinterpret_cast<void*>(value)) : 0;
}

LRESULT FxKelControlCommand(HWND window, UINT_PTR value) {
    return FxIsKelWindow(window) ? _KELWindowControlMessage(window, 50, 0, reinterpret_cast<void*>(value)) : 0;
}

extern "C" {

int _KELInitControls(KELSTYLE style) {
    if (!FxBindKel()) return 1;
    if (g_kel.KELInitControls == _KELInitControls) return 0;
    return g_kel.KELInitControls(style);
}

DWORD KELGetVersion() { return g_kel.KELGetVersion(); }

int KELInitControls(KELSTYLE style) { return g_kel.KELInitControls(style); }

int KELSetStyle(KELSTYLE style) { return g_kel.KELSetStyle(style); }

int KELSetDefaultStyle(KELSTYLE style) { return g_kel.KELDefaultStyle(style); }

KELSTYLE KELCreateStyle(const void* style_record) { return g_kel.KELCreateStyle(style_record); }

void KELReleaseStyle(KELSTYLE style) { g_kel.KELReleaseStyle(style); }

void KELSysColorChange() { g_kel.KELSysColorChange(); }

LRESULT KELDialogColor(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return g_kel.KELDialogColor(dialog, message, wparam, lparam);
}

LRESULT KELDialogColorEx(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, KELSTYLE style) {
    return g_kel.KELDialogColorEx(dialog, message, wparam, lparam, style);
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

int _KELPatchDialog(HWND dialog) { return g_kel.KELPatchDialog(dialog); }

void _KELSetStyleOverride(KELSTYLE style) { g_kel.KELSetStyleOverride(style); }

HBITMAP _KELTintBitmap(HBITMAP bitmap, COLORREF tint) { return g_kel.KELTintBitmap(bitmap, tint); }

LRESULT _KELWindowControlMessage(HWND window, UINT code, UINT_PTR value, void* pointer) {
    return g_kel.KELWindowControlMessage(window, code, value, pointer);
}

LRESULT _KELWindowControlMessageDispatch(HWND window, WORD code, WORD value, void* pointer) {
    return g_kel.KELWindowControlMessageDispatch(window, code, value, pointer);
}

}  // extern "C"
