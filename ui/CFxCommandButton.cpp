#include "ui/CFxCommandButton.h"

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"
#include "fxcore/FxPaths.h"
#include "platform/kernel/Process.h"

CFxCommandButton::CFxCommandButton(WORD id, const char* path, WORD icon_id) : CFxControl(id), m_icon_id(icon_id) {
    char absolute[256] = {};
    FxMakeAbsolutePath(path ? path : "", absolute, sizeof(absolute));
    m_path = absolute;
    m_hidden = zn::kernel::IsRunnableProgram(m_path) ? 0 : 1;
}

int CFxCommandButton::OnInitDialog(FxSettingsView* view, HWND dialog) {
    if (m_control_window) {
        ShowWindow(m_control_window, m_hidden ? SW_HIDE : SW_SHOWNORMAL);
        CFxCommonClient* client = CFxCommonClient::Global();
        if (m_icon_id && client) {
            // Shared icons stay with their module.
            if (HICON icon = client->LoadIcon(MAKEINTRESOURCE(m_icon_id), FALSE)) {
                SendMessage(m_control_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
                m_icon = icon;
            }
        }
    }
    return CFxControl::OnInitDialog(view, dialog);
}

pid_t CFxCommandButton::Run() {
    if (m_hidden)
        return 0;
    auto started = zn::kernel::SpawnProcess(m_path, {});
    return started ? *started : 0;
}

LRESULT CFxCommandButton::OnCommand(FxSettingsView*, HWND, WPARAM wparam, LPARAM) {
    if (HIWORD(wparam) != BN_CLICKED)
        return 0;
    Run();
    return 1;
}
