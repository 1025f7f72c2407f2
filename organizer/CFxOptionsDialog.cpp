/*
 * Reads the tool-tip settings from the user's GUI settings into two check boxes when the dialog
 * opens, and writes them back on OK. The clear-messages button calls FxClearHelpMessages and then
 * disables itself.
 */
#include "organizer/CFxOptionsDialog.h"

#include "fxcore/FxCommonClient.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxOrganizerRoutines.h"
#include "platform/registry/Registry.h"

namespace {

constexpr const char* kGuiKey = "GUI";
constexpr DWORD kDefaultTimeIn = 500;

// Returns fallback when there is no global common client; fallback is also handed to the read
// itself.
DWORD ReadGui(const char* name, DWORD fallback) {
    DWORD value = fallback;
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReadUserSetting({REG_DWORD, kGuiKey, name, &value, sizeof(value), &fallback});
    return value;
}

void WriteGui(const char* name, DWORD value) {
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->WriteUserSetting(REG_DWORD, kGuiKey, name, &value, sizeof(value));
}

// Buttons-only has effect only with tool tips on, so its box follows that check box.
void EnableButtonsOnly(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, FX_ID_BUTTONS_ONLY), IsDlgButtonChecked(dialog, FX_ID_TOOL_TIPS) == BST_CHECKED);
}

}  // namespace

CFxOptionsDialog::CFxOptionsDialog() : CFxPage(kFxOptionsTemplate, 0, nullptr) { SetTitleFromString(FX_STR_OPTIONS_TITLE); }

int CFxOptionsDialog::OnInitDialog(HWND dialog) {
    // Tool tips count as on when the stored time-in is nonzero, 500 by default.
    CheckDlgButton(dialog, FX_ID_TOOL_TIPS, ReadGui("BubbleHelpTimeIn", kDefaultTimeIn) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, FX_ID_BUTTONS_ONLY, ReadGui("BubbleHelpButtonsOnly", 1) ? BST_CHECKED : BST_UNCHECKED);
    EnableButtonsOnly(dialog);
    // The button is enabled only when FxClearHelpMessages(1) returns nonzero.
    EnableWindow(GetDlgItem(dialog, FX_ID_CLEAR_MESSAGES), FxClearHelpMessages(1) != 0);
    return CFxPage::OnInitDialog(dialog);
}

LRESULT CFxOptionsDialog::OnOk(HWND dialog) {
    const bool tips = IsDlgButtonChecked(dialog, FX_ID_TOOL_TIPS) == BST_CHECKED;
    // Turning tips off stores a time-in of 0. Turning them on restores BubbleHelpTimeInSave, 500
    // by default, so the delay itself is never edited here.
    WriteGui("BubbleHelpTimeIn", tips ? ReadGui("BubbleHelpTimeInSave", kDefaultTimeIn) : 0);
    // Written even while the box is disabled, keeping its last check state.
    WriteGui("BubbleHelpButtonsOnly", IsDlgButtonChecked(dialog, FX_ID_BUTTONS_ONLY) == BST_CHECKED ? 1 : 0);
    return CFxPage::OnOk(dialog);
}

LRESULT CFxOptionsDialog::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        // Clicks handled here return 1 without reaching CFxPage.
        switch (LOWORD(wparam)) {
        case FX_ID_TOOL_TIPS:
            EnableButtonsOnly(dialog);
            return 1;
        case FX_ID_CLEAR_MESSAGES:
            FxClearHelpMessages(0);
            // The focus must not stay on a disabled button.
            if (GetFocus() == GetDlgItem(dialog, FX_ID_CLEAR_MESSAGES))
                SendMessage(dialog, WM_NEXTDLGCTL, 0, FALSE);
            EnableWindow(GetDlgItem(dialog, FX_ID_CLEAR_MESSAGES), FALSE);
            return 1;
        default:
            break;
        }
    }
    return CFxPage::DialogProc(dialog, message, wparam, lparam);
}
