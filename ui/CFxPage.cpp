/*
 * A dialog page that owns a chain of CFxControl objects; the chain gets each message DialogProc
 * does not consume, together with the settings view. DialogProc maps the OK, Cancel and Apply ids
 * to virtual handlers, shows bubble help and blocks the screen saver. In preset mode a check box
 * can keep the page out of a preset save. An optional bit in the settings block follows whether
 * the page is shown, and the owner page gets FX_CMD_CHANGED whenever that bit flips. End closes a
 * modal page with EndDialog and any other page with DestroyWindow.
 */
#include "ui/CFxPage.h"

#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxHelpClient.h"
#include "fxcore/KelToolkit.h"
#include "platform/base/Utf8.h"

namespace {

constexpr int kTitleSize = 80;
// The preset-mode check box row below the template's own controls.
constexpr int kPresetRowHeight = 24;

}  // namespace

CFxPage::CFxPage(UINT template_id, UINT title_id, FxSettingsView* view) : CFxPageBase(template_id), m_view(view) {
    SetTitleFromString(title_id);
}

CFxPage::~CFxPage() {
    // The chain is reached through its head, so controls given to AddControl go with the page.
    if (m_chain)
        m_chain->DeleteThis();
    m_chain = nullptr;
}

void CFxPage::SetContext(FxSettingsView* view) {
    // Resets the page for a new view: no chain, title, visibility bit or preset mode, and the tab
    // image back to 3.
    m_view = view;
    if (m_chain)
        m_chain->DeleteThis();
    m_chain = nullptr;
    m_title.clear();
    m_tab_image = 3;
    m_visibility_on = 0;
    m_visibility_owner = nullptr;
    m_preset_mode = 0;
}

void CFxPage::SetTitleFromString(UINT id) {
    char text[kTitleSize + 1] = {};
    CFxCommonClient* client = CFxCommonClient::Global();
    // An id of 0 or no client leaves the title empty.
    if (id && client)
        client->LoadText(id, text, sizeof(text));
    m_title = text;
}

void CFxPage::SetTitle(const char* text) { m_title = text ? text : ""; }

int CFxPage::GetTitle(char* out, int length) {
    if (!out || length <= 0)
        return 0;
    // The title is cut to fit length bytes by CopyUtf8Cut, whose count is returned as is.
    return static_cast<int>(zn::CopyUtf8Cut(out, static_cast<std::size_t>(length), m_title));
}

void CFxPage::AddControl(CFxControl* control) {
    if (!control)
        return;
    if (m_chain)
        m_chain->Append(control);
    else
        m_chain = control;
}

void CFxPage::SetVisibilityBit(std::uint32_t offset, std::uint32_t mask, CFxPageBase* owner) {
    m_visibility_on = 1;
    m_visibility_offset = offset;
    m_visibility_mask = mask;
    m_visibility_owner = owner;
}

int CFxPage::SetVisibility(int on) {
    if (!m_visibility_on || !m_view || !m_view->base)
        return 0;
    std::uint32_t word;
    // memcpy reads the 32-bit word at any offset without an aligned access. Word 0x05, mask 0x04,
    // on 0 gives 0x01 and returns 1.
    std::memcpy(&word, m_view->base + m_visibility_offset, sizeof(word));
    const std::uint32_t before = word;
    word = on ? (word | m_visibility_mask) : (word & ~m_visibility_mask);
    std::memcpy(m_view->base + m_visibility_offset, &word, sizeof(word));
    return word != before;
}

LRESULT CFxPage::ToChain(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!m_chain)
        return message == WM_INITDIALOG ? 1 : 0;
    return m_chain->OnDialogMessage(m_view, dialog, message, wparam, lparam);
}

LRESULT CFxPage::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        // The bit is cleared on destroy, and the owner hears of it only when the word really
        // changed.
        if (SetVisibility(0) && m_visibility_owner)
            m_visibility_owner->DialogProc(m_visibility_owner->GetWindow(), WM_COMMAND, FX_CMD_CHANGED, 0);
        ToChain(dialog, message, wparam, lparam);
        // Cleared only after the chain has seen the destroy.
        m_dialog = nullptr;
        return 0;
    case WM_SHOWWINDOW:
        if (SetVisibility(wparam != 0) && m_visibility_owner)
            m_visibility_owner->DialogProc(m_visibility_owner->GetWindow(), WM_COMMAND, FX_CMD_CHANGED, 0);
        break;
    case WM_HELP: {
        auto* info = reinterpret_cast<const HELPINFO*>(lparam);
        if (m_view && m_view->help && info && info->iCtrlId > 0)
            m_view->help->ShowBubble(dialog, info->MousePos.x, info->MousePos.y, static_cast<WORD>(info->iCtrlId));
        // Help is always consumed, even when no bubble is shown.
        return 1;
    }
    case WM_INITDIALOG:
        if (!m_dialog)
            m_dialog = dialog;
        // A failed init stops here, so the chain never sees WM_INITDIALOG.
        if (!OnInitDialog(dialog))
            return 0;
        break;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
        case FX_ID_PAGE_OK:
        case FX_ID_PAGE_OK_CLOSE:
            return OnOk(dialog);
        case IDCANCEL:
        case FX_ID_PAGE_CANCEL:
            return OnCancel(dialog);
        case FX_ID_PAGE_APPLY:
            return OnApply(dialog);
        case FX_CMD_DEFAULT:
            // lParam becomes the focused window, so the chain can tell in which control Enter was
            // pressed.
            return ToChain(dialog, message, wparam, reinterpret_cast<LPARAM>(GetFocus()));
        default:
            break;
        }
        break;
    case WM_SYSCOMMAND:
        // No screen saver while a configuration page is open.
        if ((wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_MONITORPOWER)
            return 1;
        break;
    case FX_MSG_PERSIST:
        if (wparam == FX_PERSIST_SAVE && m_preset_mode && dialog &&
            IsDlgButtonChecked(dialog, FX_ID_PRESET_EXCLUDE) == BST_CHECKED)
            return 0;
        break;
    default:
        break;
    }
    return ToChain(dialog, message, wparam, lparam);
}

int CFxPage::OnInitDialog(HWND dialog) {
    if (m_preset_mode) {
        RECT r{};
        GetWindowRect(dialog, &r);
        const int width = r.right - r.left;
        // A 300-pixel page grows to 324; the check box sits 22 pixels above the new client bottom,
        // 20 high.
        const int height = r.bottom - r.top + kPresetRowHeight;
        SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(dialog, &client);
        HWND check = CreateWindowEx(WS_EX_DLGMODALFRAME, "KELButton", "Disable saving in preset!",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, client.bottom - 22,
                                    client.right - 10, 20, dialog,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FX_ID_PRESET_EXCLUDE)),
                                    CFxCommonClient::Global() ? CFxCommonClient::Global()->GetModule() : nullptr,
                                    nullptr);
        SendMessage(check, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), 0);
        // Starts checked, so the page stays out of preset saves until the box is cleared.
        SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    }
    if (m_view && m_view->help)
        SetWindowLongPtr(dialog, GWL_EXSTYLE, GetWindowLongPtr(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    // A stored (0, 0) means the template's own place is kept.
    if (m_x || m_y)
        SetWindowPos(dialog, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_title.empty())
        SetWindowText(dialog, m_title.c_str());
    if (m_visibility_on)
        SetVisibility((GetWindowLongPtr(dialog, GWL_STYLE) & WS_VISIBLE) != 0);
    // Makes Enter arrive as FX_CMD_DEFAULT, which DialogProc hands to the chain with the focused
    // window.
    SendMessage(dialog, DM_SETDEFID, FX_CMD_DEFAULT, 0);
    return 1;
}

LRESULT CFxPage::End(HWND dialog, INT_PTR result) {
    // m_modal decides, since EndDialog only ends modal dialogs.
    if (m_modal)
        EndDialog(dialog, result);
    else
        DestroyWindow(dialog);
    return 1;
}

LRESULT CFxPage::OnOk(HWND dialog) { return End(dialog, 1); }

LRESULT CFxPage::OnCancel(HWND dialog) { return End(dialog, 0); }

LRESULT CFxPage::OnApply(HWND) { return 1; }
