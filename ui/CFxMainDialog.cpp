/*
 * Builds and runs the main settings dialog on top of CFxPage. Build adds bubble help, the logo, an
 * optional preview and the tab container to the control chain, and AddPage gives pages to the
 * tabs. At WM_INITDIALOG the page handling runs first; OnDialogReady then restores the window
 * position and the last tab from the client's user settings. DialogProc passes messages the chain
 * leaves unanswered to the preset-mode bar and then to the open side page, and turns an unclaimed
 * Enter into OK. Without a preview, changes, OK, Cancel and destruction reach the controller
 * through Event.
 */
#include "ui/CFxMainDialog.h"

#include <algorithm>
#include <cstdint>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "fxcore/KelToolkit.h"
#include "ui/CFxBitmapControl.h"
#include "ui/CFxBubbleHelp.h"
#include "ui/FxModeless.h"

namespace {

constexpr WORD kIdLogoCFxMainDialog = 3185;
constexpr WORD kIdPreviewFrame = 3186;
constexpr WORD kLogoBitmapCFxMainDialog = 350;
constexpr WORD kLogoMaskCFxMainDialog = 351;
constexpr UINT kTitleStringId = 100;
constexpr const char* kGuiKeyMainDialog = "GUI";

CFxCommonClient* ClientCFxMainDialog() { return CFxCommonClient::Global(); }

}  // namespace

CFxMainDialog::CFxMainDialog(FxSettingsView* view, UINT template_id) : CFxPage(template_id, 0, view) {}

CFxMainDialog::~CFxMainDialog() {
    // An open side page is destroyed before anything else is torn down.
    if (m_side_page)
        m_side_page->Destroy();
    m_side_page = nullptr;
    // A dialog that was never shown (preset operations) has no tab to remember.
    if (m_was_open && m_tabs && m_tabs->GetSelected() >= 0 && ClientCFxMainDialog()) {
        // Written under TabKey, so each internal name keeps its own tab; OnDialogReady reads it
        // back.
        const DWORD index = static_cast<DWORD>(m_tabs->GetSelected());
        ClientCFxMainDialog()->WriteUserSetting(REG_DWORD, TabKey().c_str(), "Tab", &index, sizeof(index));
    }
    if (m_flags & FX_DLG_NO_PREVIEW)
        Event(FX_DIALOG_GONE);
    // Balances the single AcquireClass in Build; the flag keeps repeated Build calls from
    // acquiring the class twice.
    if (m_holds_preview_class)
        CFxPreview::ReleaseClass();
}

void CFxMainDialog::Event(int code) {
    if (m_controller)
        m_controller->OnDialogEvent(code);
}

std::string CFxMainDialog::TabKey() const {
    // Internal name "Blur" gives "GUI\Blur"; an empty name gives plain "GUI", the key that also
    // holds WinPos.
    return m_internal_name.empty() ? std::string(kGuiKeyMainDialog) : std::string(kGuiKeyMainDialog) + "\\" + m_internal_name;
}

void CFxMainDialog::Build(CFxEffectControllerBase* controller, UINT flags, int full, const char* display_name) {
    // The template names the preview's class whether or not the dialog previews.
    if (!m_holds_preview_class)
        m_holds_preview_class = static_cast<UINT>(CFxPreview::AcquireClass());
    m_controller = controller;
    m_flags = flags;
    // A modeless dialog deletes this object when its window goes.
    if (flags & FX_DLG_MODELESS)
        SetDeleteWithWindow();
    // Built only once, and only for a standalone dialog: with client title T and display name N it
    // is "T - N", and preset mode appends " - Preset Mode".
    if (!(flags & FX_DLG_EMBEDDED) && m_title.empty()) {
        char title[100] = {};
        if (ClientCFxMainDialog())
            ClientCFxMainDialog()->GetTitle(title, sizeof(title));
        m_title = std::string(title) + " - " + (display_name ? display_name : "");
        if (m_view && (m_view->flags & FX_VIEW_PRESET_MODE))
            m_title += " - Preset Mode";
    }
    // With full zero no tabs exist, so AddPage deletes every page given to it and returns 0.
    if (!full)
        return;
    if (!(flags & FX_DLG_EMBEDDED)) {
        AddControl(new CFxBubbleHelp());
        AddControl(new CFxBitmapControl(kIdLogoCFxMainDialog, kLogoBitmapCFxMainDialog, kLogoMaskCFxMainDialog, 1));
        if (!(flags & FX_DLG_NO_PREVIEW)) {
            m_preview = new CFxPreview();
            m_preview->Init(controller, FX_ID_PREVIEW_SOURCE, FX_ID_POSITION_BAR, FX_ID_PREVIEW_ANIMATE);
            // Applies a duration that SetPreviewDuration may have stored before Build made the
            // preview.
            m_preview->SetDialogDuration(m_preview_duration);
            AddControl(m_preview);
        }
    }
    m_tabs = new CFxTabControl("", nullptr, FX_ID_MAIN_TAB, 0);
    AddControl(m_tabs);
}

void CFxMainDialog::SetInternalName(const char* name) {
    m_internal_name.clear();
    // The name becomes a registry key: no separators.
    for (const char* p = name ? name : ""; *p; ++p)
        if (*p != '\\' && *p != '/')
            m_internal_name += *p;
}

int CFxMainDialog::AddPage(CFxPage* page) {
    if (!page)
        return 0;
    if (!m_tabs) {
        // The page is deleted because nothing would own it; the caller must not use it after a 0
        // return.
        page->DeleteThis();
        return 0;
    }
    return m_tabs->AddPage(page);
}

void CFxMainDialog::SetPreviewDuration(float seconds) {
    m_preview_duration = seconds;
    if (m_preview)
        m_preview->SetDialogDuration(seconds);
}

HWND CFxMainDialog::CreateModelessAtOrigin(HWND parent) { return CreateModeless(parent, 0, 0); }

LRESULT CFxMainDialog::SendToControls(UINT message, WPARAM wparam, LPARAM lparam) {
    // Runs the whole DialogProc rather than only the chain, so the preset bar and side page also
    // see the message.
    return DialogProc(m_dialog, message, wparam, lparam);
}

void CFxMainDialog::SendCommandToOwner(WORD code) {
    // Without a live window the command still runs through DialogProc, with a null dialog handle.
    if (m_dialog && IsWindow(m_dialog))
        SendMessage(m_dialog, WM_COMMAND, code, 0);
    else
        DialogProc(nullptr, WM_COMMAND, code, 0);
}

int CFxMainDialog::OnInitDialog(HWND dialog) {
    m_was_open = 1;
    for (WORD id : {kIdPreviewFrame, FX_ID_PREVIEW, FX_ID_PLAY})
        if (HWND control = GetDlgItem(dialog, id))
            FxKelControlSet(control, 1, 0);
    // Wait cursor while the pages are built; OnDialogReady puts the old cursor back.
    m_previous_cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    m_preview_started = m_preview ? 1 : 0;
    if (HWND area = GetDlgItem(dialog, FX_ID_PRESET_MODE_BAR))
        m_bar.Create(dialog, area);
    if (m_flags & FX_DLG_MODELESS)
        FxAddModelessDialog(dialog);
    // Its result becomes the WM_INITDIALOG answer; only a non-zero one leads to OnDialogReady.
    return CFxPage::OnInitDialog(dialog);
}

void CFxMainDialog::OnDialogReady(HWND dialog) {
    SetCursor(m_previous_cursor);
    // Placed once the tabs have grown the dialog: the stored place must hold all of it.
    RestoreWindowPos(dialog);
    if (m_preview)
        SendMessage(dialog, WM_COMMAND, FX_PREVIEW_PLAY, 0);
    if (!m_tabs)
        return;
    DWORD tab = 0xFFFFFFFF;
    const DWORD none = 0xFFFFFFFF;
    if (ClientCFxMainDialog())
        ClientCFxMainDialog()->ReadUserSetting({REG_DWORD, TabKey().c_str(), "Tab", &tab, sizeof(tab), &none});
    // A missing value or one out of range leaves the first tab.
    if (tab < m_tabs->GetPageCount())
        m_tabs->SelectTab(static_cast<int>(tab));
}

void CFxMainDialog::SaveWindowPos(HWND dialog) {
    RECT r{};
    if (!ClientCFxMainDialog() || !GetWindowRect(dialog, &r))
        return;
    // Each coordinate is cut to 16 bits: left -10, top 20 packs to 0x0014FFF6.
    const DWORD position = static_cast<DWORD>(static_cast<std::uint16_t>(r.left)) |
                           (static_cast<DWORD>(static_cast<std::uint16_t>(r.top)) << 16);
    ClientCFxMainDialog()->WriteUserSetting(REG_DWORD, kGuiKeyMainDialog, "WinPos", &position, sizeof(position));
}

void CFxMainDialog::RestoreWindowPos(HWND dialog) {
    RECT window{};
    RECT desktop{};
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    DWORD position = 0;
    const DWORD none = 0;
    const bool stored = ClientCFxMainDialog() && ClientCFxMainDialog()->ReadUserSetting({REG_DWORD, kGuiKeyMainDialog, "WinPos", &position,
                                                               sizeof(position), &none}) != 0;
    // The halves are signed: a position left of or above the primary screen survives.
    const int x = static_cast<std::int16_t>(LOWORD(position));
    const int y = static_cast<std::int16_t>(HIWORD(position));
    int left;
    int top;
    // The stored place is used only when the whole window fits in the desktop window's rectangle;
    // otherwise the dialog is centred, e.g. desktop 1920x1080 and window 600x400 give left 660,
    // top 340.
    if (stored && x >= desktop.left && y >= desktop.top && x + width <= desktop.right && y + height <= desktop.bottom) {
        left = x;
        top = y;
    } else {
        left = desktop.left + (desktop.right - desktop.left - width) / 2;
        top = desktop.top + (desktop.bottom - desktop.top - height) / 2;
    }
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CFxMainDialog::OnOk(HWND dialog) {
    // The position is saved on OK and on Cancel, not when the window is destroyed in another way.
    SaveWindowPos(dialog);
    if (m_flags & FX_DLG_NO_PREVIEW)
        Event(FX_DIALOG_OK);
    return CFxPage::OnOk(dialog);
}

LRESULT CFxMainDialog::OnCancel(HWND dialog) {
    SaveWindowPos(dialog);
    if (m_flags & FX_DLG_NO_PREVIEW)
        Event(FX_DIALOG_CANCEL);
    return CFxPage::OnCancel(dialog);
}

void CFxMainDialog::OnWindowPosChanging(HWND dialog, WINDOWPOS* position) {
    // Only a change of size matters here; moves and SWP_NOSIZE calls leave the children alone.
    if (!position || (position->flags & SWP_NOSIZE))
        return;
    RECT r{};
    GetWindowRect(dialog, &r);
    const int dy = position->cy - (r.bottom - r.top);
    HWND tab = GetDlgItem(dialog, FX_ID_MAIN_TAB);
    if (!dy || !tab)
        return;
    RECT tab_rect{};
    GetWindowRect(tab, &tab_rect);
    POINT bottom{tab_rect.left, tab_rect.bottom};
    ScreenToClient(dialog, &bottom);
    // dy is the height gained or lost; it goes to MoveChildren with the tab control's bottom edge
    // in client coordinates.
    MoveChildren(0, dy, 0, bottom.y);
}

void CFxMainDialog::OpenSidePage(HWND dialog, WPARAM disable_tabs, CFxPage* page) {
    RECT r{};
    GetWindowRect(dialog, &r);
    // Recorded once, before the first side page, so each later page is added to the plain width
    // and widths never pile up.
    if (!m_plain_size.cx && !m_plain_size.cy)
        m_plain_size = SIZE{r.right - r.left, r.bottom - r.top};
    if (m_side_page) {
        // Closing by hand: the parent notification must not report it a second time.
        CFxPage* old = m_side_page;
        m_side_page = nullptr;
        m_side_window = nullptr;
        old->Destroy();
    }
    if (!page) {
        if (HWND tab = GetDlgItem(dialog, FX_ID_MAIN_TAB))
            EnableWindow(tab, TRUE);
        SetWindowPos(dialog, nullptr, 0, 0, m_plain_size.cx, m_plain_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT client{};
    GetClientRect(dialog, &client);
    // The page is created at the client's right edge, outside the visible area until the dialog
    // grows below.
    HWND window = page->CreateModeless(dialog, client.right, 0);
    if (!window)
        return;
    m_side_page = page;
    m_side_window = window;
    ShowWindow(window, SW_SHOW);
    const SIZE size = page->GetSize();
    RECT now{};
    GetWindowRect(dialog, &now);
    // Plain size 500x400 and a 200x450 page give a 700x450 dialog; the height never shrinks below
    // the current one.
    const int width = m_plain_size.cx + size.cx;
    const int height = std::max(static_cast<int>(now.bottom - now.top), static_cast<int>(size.cy));
    SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Pulls the grown dialog back onto the screen if it now reaches past an edge.
    SendMessage(dialog, DM_REPOSITION, 0, 0);
    if (disable_tabs)
        if (HWND tab = GetDlgItem(dialog, FX_ID_MAIN_TAB))
            EnableWindow(tab, FALSE);
}

void CFxMainDialog::OnSidePageGone(HWND dialog) {
    // The fields are cleared before resizing and notifying; the page pointer only travels on in
    // lParam of FX_CMD_SIDE_PAGE_CLOSED.
    CFxPage* page = m_side_page;
    m_side_page = nullptr;
    m_side_window = nullptr;
    if (HWND tab = GetDlgItem(dialog, FX_ID_MAIN_TAB))
        EnableWindow(tab, TRUE);
    SetWindowPos(dialog, nullptr, 0, 0, m_plain_size.cx, m_plain_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(dialog, WM_COMMAND, FX_CMD_SIDE_PAGE_CLOSED, reinterpret_cast<LPARAM>(page));
}

LRESULT CFxMainDialog::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        if (m_flags & FX_DLG_MODELESS)
            FxRemoveModelessDialog(dialog);
        break;
    case WM_SYSCOLORCHANGE:
        SendToChildren(message, wparam, lparam);
        break;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(dialog, reinterpret_cast<WINDOWPOS*>(lparam));
        break;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case FX_CMD_CHANGED:
        case FX_CMD_RELOAD:
            // Only a dialog without preview reports changes, and a reload counts as one.
            if (m_flags & FX_DLG_NO_PREVIEW)
                Event(FX_DIALOG_CHANGED);
            break;
        case FX_CMD_PREVIEW_EVENT:
            Event(FX_DIALOG_PREVIEW);
            break;
        case FX_CMD_PREVIEW_STOPPED:
            m_preview_started = 0;
            break;
        default:
            break;
        }
        break;
    case WM_PARENTNOTIFY:
        // A side page that destroys its own window ends up here; OpenSidePage clears m_side_window
        // first, so its own closing does not come back this way.
        if (LOWORD(wparam) == WM_DESTROY && m_side_window && reinterpret_cast<HWND>(lparam) == m_side_window)
            OnSidePageGone(dialog);
        break;
    case FX_MSG_SIDE_PAGE:
        OpenSidePage(dialog, wparam, reinterpret_cast<CFxPage*>(lparam));
        return 1;
    default:
        break;
    }
    // The cases above only observe, except FX_MSG_SIDE_PAGE; every other message still reaches the
    // page handling and the chain.
    LRESULT answer = CFxPage::DialogProc(dialog, message, wparam, lparam);
    if (message == WM_INITDIALOG && answer) {
        // Runs only after the page accepted WM_INITDIALOG, so the tabs already hold their pages
        // when a tab is selected.
        OnDialogReady(dialog);
        return answer;
    }
    if (!answer && (message == WM_NOTIFY || message == WM_COMMAND || message == FX_MSG_PERSIST)) {
        // Unanswered notifications, commands and persist messages go to the bar first, then to the
        // side page.
        answer = m_bar.OnDialogMessage(message, wparam, lparam);
        if (!answer && m_side_page)
            answer = m_side_page->DialogProc(m_side_page->GetWindow(), message, wparam, lparam);
    }
    // Enter that no control took presses OK, the dialog's default button.
    if (!answer && message == WM_COMMAND && LOWORD(wparam) == FX_CMD_DEFAULT && dialog) {
        HWND ok = GetDlgItem(dialog, FX_ID_PAGE_OK);
        // A hidden or disabled OK leaves the answer 0.
        if (ok && IsWindowVisible(ok) && IsWindowEnabled(ok))
            return SendMessage(dialog, WM_COMMAND, MAKEWPARAM(FX_ID_PAGE_OK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    }
    return answer;
}
