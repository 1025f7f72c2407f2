// Dialog and colour wrappers that give the toolkit the library's style, and the
// open-file dialog.

#include <cstdint>

#include "common/FxCommonExports.h"
#include "fxcore/KelToolkit.h"
#include "platform/base/EdgeGuard.h"

namespace {

// The toolkit style record of the framework's dialogs.
struct FxToolkitStyle {
    std::uint32_t size;
    std::uint32_t magic;
    std::uint32_t style_id;
};
static_assert(sizeof(FxToolkitStyle) == 12);

// size equals sizeof the record. style_id 7 is the same value that kStyleId passes to the colour
// calls.
constexpr FxToolkitStyle kStyle = {12, 0x7F7F, 7};
constexpr KELSTYLE kStyleId = 7;

// The dialog calls get the address of kStyle passed as a KELSTYLE, while the colour calls get the
// plain id kStyleId.
KELSTYLE Style() { return reinterpret_cast<KELSTYLE>(&kStyle); }

}  // namespace

extern "C" {

// Dialogs fail as the toolkit's do: -1 from a modal dialog, NULL for a modeless one.
INT_PTR ZTDialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure) {
    // The first argument of GuardEdge is the value given back when the guarded toolkit call fails
    // that way.
    return zn::GuardEdge(INT_PTR{-1}, [&] { return KELDialogBoxEx(instance, name, parent, procedure, Style()); });
}

INT_PTR ZTDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM param) {
    return zn::GuardEdge(INT_PTR{-1},
                         [&] { return KELDialogBoxParamEx(instance, name, parent, procedure, param, Style()); });
}

INT_PTR ZTDialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure) {
    return zn::GuardEdge(INT_PTR{-1},
                         [&] { return KELDialogBoxIndirectEx(instance, dialog, parent, procedure, Style()); });
}

INT_PTR ZTDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                 LPARAM param) {
    return zn::GuardEdge(INT_PTR{-1}, [&] {
        return KELDialogBoxIndirectParamEx(instance, dialog, parent, procedure, param, Style());
    });
}

// Modeless dialogs give nullptr through the guard, matching the toolkit's own failure value.
HWND ZTCreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure) {
    return zn::GuardEdge(nullptr,
                         [&] { return KELCreateDialogIndirectEx(instance, dialog, parent, procedure, Style()); });
}

HWND ZTCreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent, DLGPROC procedure,
                                 LPARAM param) {
    return zn::GuardEdge(nullptr, [&] {
        return KELCreateDialogIndirectParamEx(instance, dialog, parent, procedure, param, Style());
    });
}

// Both colour lookups call the toolkit directly, without GuardEdge, and pass the numeric style id
// rather than the record.
DWORD ZTGetSysColor(int index) { return KELGetSysColor(index, kStyleId); }

DWORD ZTGetColor(int index) { return KELGetColor(index, kStyleId); }

// A failed message box gives 0 through the guard.
int ZTMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return zn::GuardEdge(0, [&] { return KELMessageBox(owner, text, caption, type); });
}

// ofn goes to the system dialog unchanged, without the library's style. A fault gives FALSE.
BOOL FXSGetOpenFileName(OPENFILENAME* ofn) {
    return zn::GuardEdge(FALSE, [&] { return GetOpenFileName(ofn); });
}

}  // extern "C"
