/*
 * Shows the bitmap file whose name sits at m_offset in the settings block, and loads it again only
 * when that name differs from the last one loaded. OnInitDialog records the view and dialog and
 * clears the loaded name. With a linked file control it also subclasses the view, so WM_DROPFILES
 * reach that control's TakeDrop. The bitmap belongs to this object: Release takes it out of the
 * view before deleting it, and WM_DESTROY releases it and removes the subclass.
 */
#include "ui/CFxImagePreview.h"

#include <cstring>

#include "fxcore/FxPaths.h"
#include "ui/CFxFileControl.h"

CFxImagePreview::~CFxImagePreview() {
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

void CFxImagePreview::Init(std::uint32_t offset, std::uint32_t option) {
    m_offset = offset;
    m_option = option;
}

LRESULT CFxImagePreview::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
    if (message == WM_DESTROY) {
        Release();
        Detach();
        m_dialog = nullptr;
    }
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxImagePreview::OnInitDialog(FxSettingsView* view, HWND dialog) {
    m_view = view;
    m_dialog = dialog;
    m_loaded[0] = 0;
    if (m_control_window) {
        if (m_option)
            SendMessage(m_control_window, KELBV_SETOPTION, KELBV_FIT_ASPECT, 0);
        if (m_file_control) {
            DragAcceptFiles(m_control_window, TRUE);
            // Any earlier subclass is dropped before attaching to the view, so a second init does
            // not attach twice.
            Detach();
            Attach(m_control_window);
        }
    }
    Refresh(view, dialog);
    return 1;
}

int CFxImagePreview::OnChanged(FxSettingsView* view, HWND dialog) {
    Refresh(view, dialog);
    return 0;
}

void CFxImagePreview::Release() {
    if (!m_bitmap)
        return;
    if (m_control_window && IsWindow(m_control_window))
        SendMessage(m_control_window, KELBV_SETBITMAP, 0, 0);
    DeleteObject(m_bitmap);
    m_bitmap = nullptr;
}

void CFxImagePreview::Refresh(FxSettingsView* view, HWND) {
    if (!view || !view->base || !m_control_window)
        return;
    // At most 255 bytes are copied, so a field with no terminator still gives a terminated name
    // the size of m_loaded.
    char name[sizeof(m_loaded)] = {};
    std::memcpy(name, view->base + m_offset, sizeof(name) - 1);
    // An empty field equals the name cleared at init, so an empty name never loads anything.
    if (std::strcmp(name, m_loaded) == 0)
        return;
    Release();
    char absolute[1024] = {};
    FxMakeAbsolutePath(name, absolute, sizeof(absolute));
    // The name is remembered even when it resolves to nothing or LoadImage fails, so a bad name is
    // not retried on each refresh.
    if (absolute[0]) {
        m_bitmap = static_cast<HBITMAP>(
            LoadImage(nullptr, absolute, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (m_bitmap)
            SendMessage(m_control_window, KELBV_SETBITMAP, 1, reinterpret_cast<LPARAM>(m_bitmap));
    }
    std::memcpy(m_loaded, name, sizeof(m_loaded));
}

LRESULT CFxImagePreview::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DROPFILES && m_file_control) {
        // Uses the view and dialog stored at init, since the subclassed window gets neither.
        m_file_control->TakeDrop(m_view, m_dialog, reinterpret_cast<HDROP>(wparam));
        return 0;
    }
    return CFxControl::WindowProc(hwnd, message, wparam, lparam);
}
