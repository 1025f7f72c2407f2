/*
 * Looks up resources by trying the deliverable's own module before the common library's, so the
 * deliverable's text, pictures, cursors, icons and dialogs win over the common library's. It also
 * caches the user's language id and builds message boxes from formatted string resources.
 */
#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Kernel.h"
#include "platform/res/Resources.h"
#include "platform/user/User.h"

int CFxCommonClient::LoadText(UINT id, char* buffer, int size) {
    return zn::res::LoadStringInModules({m_module, m_common_module}, id, buffer, size);
}

HBITMAP CFxCommonClient::LoadBitmap(UINT id) {
    // m_common_module stays NULL while the common library is unbound, so a NULL module is skipped
    // rather than handed to the loader.
    for (HMODULE module : {m_module, m_common_module})
        if (module)
            if (HBITMAP bitmap = ::LoadBitmap(module, MAKEINTRESOURCE(id)))
                return bitmap;
    return nullptr;
}

HCURSOR CFxCommonClient::LoadCursor(const char* name) {
    for (HMODULE module : {m_module, m_common_module})
        if (module)
            if (HCURSOR cursor = ::LoadCursor(module, name))
                return cursor;
    return nullptr;
}

HICON CFxCommonClient::LoadIcon(const char* name, BOOL small_icon) {
    int cx = GetSystemMetrics(small_icon ? SM_CXSMICON : SM_CXICON);
    int cy = GetSystemMetrics(small_icon ? SM_CYSMICON : SM_CYICON);
    for (HMODULE module : {m_module, m_common_module})
        if (module)
            if (HANDLE icon = LoadImage(module, name, IMAGE_ICON, cx, cy, LR_SHARED))
                return static_cast<HICON>(icon);
    return nullptr;
}

const zn::res::DialogTemplate* CFxCommonClient::FindDialogTemplate(const char* name) {
    return zn::res::FindDialogTemplateInModules({m_module, m_common_module}, name);
}

WORD CFxCommonClient::GetLanguage() {
    // 0 means the id has not been read yet, so a language id of 0 would be fetched again on every
    // call.
    if (!m_language)
        m_language = GetUserDefaultLangID();
    return m_language;
}

int CFxCommonClient::MessageBoxFmt(HWND owner, UINT string_id, UINT box_flags, ...) {
    char caption[80] = {};
    GetTitle(caption, sizeof(caption));
    char format[1024];
    // A missing string shows no box and returns 0. The caption stays empty (zero-filled) when
    // GetTitle writes nothing.
    if (LoadText(string_id, format, sizeof(format)) == 0)
        return 0;
    CFxTextBuffer text;
    va_list arguments;
    va_start(arguments, box_flags);
    text.FormatV(format, arguments);
    va_end(arguments);
    return KELMessageBox(owner, text.GetText(), caption, box_flags);
}
