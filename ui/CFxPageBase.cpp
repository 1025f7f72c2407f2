#include "ui/CFxPageBase.h"

LRESULT CFxPageBase::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DialogProc(hwnd, message, wparam, lparam);
}

void CFxPageBase::Destroy() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
    m_dialog = nullptr;
}
