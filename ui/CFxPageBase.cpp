/*
 * Creates a page's dialog from its template, either modal or modeless, and gives its size before
 * or after creation. Templates and the module handle come from the global common client when there
 * is one; otherwise the program's own template table is searched and a null instance is passed.
 * Both ways of creating the dialog pass this object as the creation parameter to FxWindowProc, and
 * WindowProc sends the messages on to DialogProc.
 */
#include "ui/CFxPageBase.h"

#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"
#include "platform/res/Resources.h"

namespace {

// The plug-in's template first, then the common library's; without a client the
// program's own.
const zn::res::DialogTemplate* FindTemplate(UINT id) {
    if (CFxCommonClient* client = CFxCommonClient::Global())
        return client->FindDialogTemplate(MAKEINTRESOURCE(id));
    return zn::res::FindDialogTemplate(nullptr, static_cast<int>(id));
}

HINSTANCE Instance() {
    CFxCommonClient* client = CFxCommonClient::Global();
    return client ? client->GetModule() : nullptr;
}

}  // namespace

LRESULT CFxPageBase::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DialogProc(hwnd, message, wparam, lparam);
}

INT_PTR CFxPageBase::RunModal(HWND parent) {
    const zn::res::DialogTemplate* found = FindTemplate(m_template_id);
    if (!found)
        return -1;
    // Set before the dialog is created, so IsModal already holds during the dialog's first
    // messages.
    m_modal = 1;
    return KELDialogBoxIndirectParamEx(Instance(), found, parent, FxWindowProc, reinterpret_cast<LPARAM>(this), 0);
}

HWND CFxPageBase::CreateModeless(HWND parent, int x, int y) {
    m_x = static_cast<short>(x);
    m_y = static_cast<short>(y);
    m_modal = 0;
    const zn::res::DialogTemplate* found = FindTemplate(m_template_id);
    if (!found)
        return nullptr;
    return KELCreateDialogIndirectParamEx(Instance(), found, parent, FxWindowProc, reinterpret_cast<LPARAM>(this), 0);
}

void CFxPageBase::Destroy() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
    m_dialog = nullptr;
}

SIZE CFxPageBase::GetSize() {
    RECT r{};
    if (m_dialog && GetWindowRect(m_dialog, &r))
        return SIZE{r.right - r.left, r.bottom - r.top};
    const zn::res::DialogTemplate* found = FindTemplate(m_template_id);
    if (!found)
        return SIZE{0, 0};
    const LONG units = GetDialogBaseUnits();
    // Dialog units to pixels: a template 200 units wide with a horizontal base unit of 8 gives 200
    // * 8 / 4 = 400 pixels; heights divide by 8 instead.
    return SIZE{found->cx * LOWORD(units) / 4, found->cy * HIWORD(units) / 8};
}
