/*
 * Runs the organizer window. The constructor adds the bubble help, logo and preview, plus a
 * command button that starts the customizer when that program exists and this is not the program.
 * RunModal generates the preset library and shows the window only if the library root is a folder.
 * DialogProc passes commands to OnCommand, which handles the window's own and gives the rest to
 * PaneCommand, and passes tree and list notifications to PaneNotify. After each change
 * UpdateButtons and UpdateTexts recompute the controls from GetSelection; ConfigurePreset edits a
 * copy of the record and writes it back only when accepted.
 */
#include "organizer/CFxOrganizerWindow.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxPaths.h"
#include "organizer/CFxLauncher.h"
#include "organizer/CFxOptionsDialog.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxOrganizerRoutines.h"
#include "platform/kernel/Files.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "ui/CFxBitmapControl.h"
#include "ui/CFxBubbleHelp.h"
#include "ui/CFxCommandButton.h"
#include "ui/CFxPreview.h"

namespace {

constexpr WORD kLogoBitmap = 350;
constexpr WORD kLogoMask = 351;
constexpr WPARAM kIconSmall = 0;
constexpr WPARAM kIconBig = 1;
// Relative to the installation; FxMakeAbsolutePath turns it into a full path, and the same text is
// given to the command button.
constexpr const char* kCustomizerPath = "./customizer";

CFxCommonClient* Client() { return CFxCommonClient::Global(); }

void ShowItem(HWND dialog, int id, bool show) {
    if (HWND item = GetDlgItem(dialog, id))
        ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void EnableItem(HWND dialog, int id, bool enable) {
    if (HWND item = GetDlgItem(dialog, id))
        EnableWindow(item, enable ? TRUE : FALSE);
}

// The program beside the installation's plug-ins, when it is there.
bool CustomizerExists() {
    // False when the absolute path does not fit in 256 bytes, cannot be made, or names no file.
    char path[256] = {};
    return FxMakeAbsolutePath(kCustomizerPath, path, sizeof(path)) && zn::kernel::FileExists(path);
}

}  // namespace

FxOrganizerButtons FxOrganizerButtonStates(const FxOrganizerSelection& s) {
    // A preset counts as the user's only when both the edited settings and the selected preset are
    // of user kind, so with factory settings delete and rename stay disabled even on a user
    // preset. Save needs the unsaved item shown and a user preset selected, whatever the record's
    // kind. A level of 0, meaning no category, is below the maximum, so new sub-category is
    // enabled then.
    const bool user_preset = s.record_kind == FX_PRESET_USER && s.preset_selected && s.preset_kind == FX_PRESET_USER;
    return FxOrganizerButtons{
        .rename_category = s.category_is_user != 0,
        .delete_category = s.category_is_user != 0,
        .new_sub_category = s.category_level < kFxMaxCategoryLevel,
        .delete_preset = user_preset,
        .rename_preset = user_preset,
        .save_preset = s.unsaved_shown && s.preset_selected && s.preset_kind == FX_PRESET_USER,
    };
}

CFxOrganizerWindow::CFxOrganizerWindow(CFxLauncher* host, FxPresetRecord* record, FxDialogRequest* request,
                                       FxSettingsView* view)
    : CFxPage(kFxOrganizerTemplate, 0, view), m_host(host), m_record(record), m_request(request) {
    // Nonzero when this window took a reference on the preview's window class; the destructor
    // releases it only then.
    m_holds_preview_class = static_cast<UINT>(CFxPreview::AcquireClass());
    auto* bubbles = new CFxBubbleHelp();
    bubbles->SetButtonsOnly(1);
    AddControl(bubbles);
    AddControl(new CFxBitmapControl(FX_ID_ORGANIZER_LOGO, kLogoBitmap, kLogoMask, 1));
    m_preview = new CFxPreview();
    m_preview->Init(host, FX_ID_PREVIEW_SOURCE, FX_ID_POSITION_BAR, FX_ID_PREVIEW_ANIMATE);
    m_preview->SetDialogDuration(request ? request->preview_duration : 0.0f);
    AddControl(m_preview);
    // In the program itself, starting the program again would only bring this window up.
    m_options_button = host->IsProgram() || !CustomizerExists() ? 1 : 0;
    if (!m_options_button)
        AddControl(new CFxCommandButton(FX_ID_CUSTOMIZER, kCustomizerPath, kFxFirstButtonIcon + 14));
    m_library.Init(host);
    if (Client())
        Client()->LoadText(FX_STR_UNSAVED_SETTINGS, m_unsaved_text, sizeof(m_unsaved_text));
    // The tree and list exist from here on but are bound to their controls only in OnInitDialog,
    // once the dialog exists.
    CreatePanes();
}

CFxOrganizerWindow::~CFxOrganizerWindow() {
    DestroyPanes();
    if (m_drop_menu)
        DestroyMenu(m_drop_menu);
    if (m_holds_preview_class)
        CFxPreview::ReleaseClass();
}

INT_PTR CFxOrganizerWindow::RunModal(HWND parent) {
    // A failure with no folder recorded, such as a plug-in skipped for its names, shows no message
    // here; otherwise the text reports a full disk or a read-only folder and names the failing
    // folder.
    if (!m_library.Generate(parent) && !m_library.GetFailure().empty())
        m_host->ShowMessageText(parent, m_library.FailedForDiskFull() ? FX_STR_DISK_FULL : FX_STR_FOLDER_READONLY,
                                m_library.GetFailure().c_str());
    // Plug-ins that could not be taken were recorded; the others were generated.
    m_host->ShowRecordedError(parent);
    std::error_code error;
    // The error_code overload does not throw. When the root is still not a folder after
    // generation, the window is not shown and 0 is returned.
    if (!std::filesystem::is_directory(m_library.GetRoot(), error))
        return 0;
    return CFxPage::RunModal(parent);
}

void CFxOrganizerWindow::SetButtonIcons(HWND dialog) {
    CFxCommonClient* client = Client();
    // Button i gets icon kFxFirstButtonIcon + i, and 15 matches the size of m_icons. Without a
    // client no icon is loaded.
    for (int i = 0; i < 15 && client; ++i) {
        const WORD id = kFxOrganizerButtons[i];
        if (id == FX_ID_CUSTOMIZER && !m_options_button)
            continue;  // the command button shows its own icon
        m_icons[i] = client->LoadIcon(MAKEINTRESOURCE(kFxFirstButtonIcon + i), FALSE);
        if (HWND button = GetDlgItem(dialog, id))
            SendMessage(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_icons[i]));
    }
}

int CFxOrganizerWindow::OnInitDialog(HWND dialog) {
    if (!CFxPage::OnInitDialog(dialog))
        return 0;
    CFxCommonClient* client = Client();
    if (m_host->IsProgram() && client) {
        m_program_icon = client->LoadIcon(MAKEINTRESOURCE(kFxProgramIcon), FALSE);
        SendMessage(dialog, WM_SETICON, kIconSmall, reinterpret_cast<LPARAM>(m_program_icon));
        SendMessage(dialog, WM_SETICON, kIconBig, reinterpret_cast<LPARAM>(m_program_icon));
    }
    // The drop menu is required: without a client or the menu resource, the init fails with 0.
    m_drop_menu = client ? LoadMenu(client->GetModule(), MAKEINTRESOURCE(kFxDropMenu)) : nullptr;
    if (!m_drop_menu)
        return 0;
    SetButtonIcons(dialog);
    ShowItem(dialog, FX_ID_RESERVED_BUTTON, false);
    const bool program = m_host->IsProgram() != 0;
    ShowItem(dialog, FX_ID_PAGE_OK, !program);
    ShowItem(dialog, FX_ID_PAGE_CANCEL, !program);
    ShowItem(dialog, FX_ID_PAGE_OK_CLOSE, program);
    return InitPanes(dialog);
}

LRESULT CFxOrganizerWindow::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SHOWWINDOW:
        // On each show the configure button takes the focus and becomes the default button. The
        // first show posts the help command rather than sending it, so the hint opens after the
        // window has appeared.
        if (wparam) {
            if (HWND configure = GetDlgItem(dialog, FX_ID_CONFIGURE)) {
                SetFocus(configure);
                SendMessage(dialog, DM_SETDEFID, FX_ID_CONFIGURE, 0);
            }
            if (m_first_show) {
                m_first_show = 0;
                PostMessage(dialog, WM_COMMAND, FX_CMD_ORGANIZER_HELP, FX_TOPIC_WINDOW);
            }
        }
        break;
    case WM_COMMAND: {
        const WORD id = LOWORD(wparam);
        // While a tree or list label is being edited, each command that would close the window is
        // swallowed and reported as handled, so the window does not close under an open edit.
        const bool ends = id == IDOK || id == IDCANCEL || id == FX_ID_PAGE_OK || id == FX_ID_PAGE_CANCEL ||
                          id == FX_ID_PAGE_OK_CLOSE;
        if (ends && IsEditingLabel())
            return 1;
        if (OnCommand(dialog, wparam, lparam))
            return 1;
        break;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        // Only the tree's and the list's notifications are taken here. A dialog procedure returns
        // a notification's result through DWLP_MSGRESULT and then returns TRUE.
        if (header && (header->idFrom == FX_ID_CATEGORY_TREE || header->idFrom == FX_ID_PRESET_LIST)) {
            const LRESULT result = PaneNotify(header);
            SetWindowLongPtr(dialog, DWLP_MSGRESULT, result);
            return 1;
        }
        break;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item && item->CtlID == FX_ID_TOOLBAR) {
            DrawToolbar(*item);
            return 1;
        }
        break;
    }
    case FX_MSG_RAISE:
        if (IsIconic(dialog))
            ShowWindow(dialog, SW_RESTORE);
        SetForegroundWindow(dialog);
        return 1;
    default:
        break;
    }
    const LRESULT result = CFxPage::DialogProc(dialog, message, wparam, lparam);
    // Refresh runs after the base call, which handles WM_INITDIALOG, and only once m_dialog is
    // set.
    if (message == WM_INITDIALOG && m_dialog)
        Refresh();
    return result;
}

void CFxOrganizerWindow::DrawToolbar(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    // A flat face colour, then a one-pixel shadow line along the bottom edge. The created brush is
    // deleted; the system colour brush must not be.
    HBRUSH face = CreateSolidBrush(RGB(0xC8, 0xCE, 0xD8));
    FillRect(item.hDC, &r, face);
    DeleteObject(face);
    RECT line{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(item.hDC, &line, GetSysColorBrush(COLOR_BTNSHADOW));
}

void CFxOrganizerWindow::ShowHint(UINT topic) {
    m_pending_hints.push_back(topic);
    // A hint asked for while one is open (its modal loop runs the window's posted commands)
    // waits until that one is closed.
    if (m_showing_hint)
        return;
    m_showing_hint = 1;
    // The queue is read again after each topic, so topics queued by nested calls during
    // FxShowHelpTopic are shown by this loop, in order.
    while (!m_pending_hints.empty()) {
        const UINT next = m_pending_hints.front();
        m_pending_hints.erase(m_pending_hints.begin());
        FxShowHelpTopic(m_dialog, next, kFxLauncherHelp);
    }
    m_showing_hint = 0;
}

void CFxOrganizerWindow::ShowOptions() {
    CFxOptionsDialog options;
    options.RunModal(m_dialog);
}

LRESULT CFxOrganizerWindow::OnCommand(HWND dialog, WPARAM wparam, LPARAM lparam) {
    const WORD id = LOWORD(wparam);
    switch (id) {
    case FX_ID_CONFIGURE:
        ConfigurePreset();
        return 1;
    case FX_ID_CUSTOMIZER:
        if (!m_options_button)
            return 0;  // the command button starts the program
        ShowOptions();
        return 1;
    case FX_ID_INIT_PRESETS: {
        static const char kOne[] = "1";
        // sizeof(kOne) counts the terminator, as REG_SZ data carries it. Generate treats a nonzero
        // InitPresets value as a request to generate the library again.
        FxWriteMachineSetting(REG_SZ, nullptr, "InitPresets", kOne, sizeof(kOne));
        return 1;
    }
    case FX_CMD_ORGANIZER_MESSAGE:
        // lParam is a string id. The stop box is task modal, comes to the front and takes the
        // client's title as its caption; without a client nothing is shown, but the command still
        // counts as handled.
        if (CFxCommonClient* client = Client()) {
            char text[512] = {};
            char caption[100] = {};
            client->LoadText(static_cast<UINT>(lparam), text, sizeof(text));
            client->GetTitle(caption, sizeof(caption));
            MessageBox(dialog, text, caption, MB_ICONSTOP | MB_TASKMODAL | MB_SETFOREGROUND);
        }
        return 1;
    case FX_CMD_ORGANIZER_HELP:
        ShowHint(static_cast<UINT>(lparam));
        return 1;
    default:
        return PaneCommand(id) ? 1 : 0;
    }
}

void CFxOrganizerWindow::Preview(WORD command) {
    if (m_dialog)
        SendMessage(m_dialog, WM_COMMAND, command, 0);
}

void CFxOrganizerWindow::Refresh() {
    // The selection is restored first so that the buttons and texts below read it; then the
    // preview opens and plays the current settings.
    RestorePaneSelection();
    UpdateButtons();
    UpdateTexts();
    Preview(FX_PREVIEW_OPEN);
    Preview(FX_PREVIEW_PLAY);
}

FxOrganizerSelection CFxOrganizerWindow::GetSelection() {
    FxOrganizerSelection selection = PaneSelection();
    selection.record_kind = m_record ? m_record->kind : 0;
    return selection;
}

void CFxOrganizerWindow::UpdateButtons() {
    if (!m_dialog)
        return;
    const FxOrganizerButtons b = FxOrganizerButtonStates(GetSelection());
    EnableItem(m_dialog, FX_ID_RENAME_CATEGORY, b.rename_category);
    EnableItem(m_dialog, FX_ID_DELETE_CATEGORY, b.delete_category);
    EnableItem(m_dialog, FX_ID_NEW_SUB_CATEGORY, b.new_sub_category);
    EnableItem(m_dialog, FX_ID_DELETE_PRESET, b.delete_preset);
    EnableItem(m_dialog, FX_ID_RENAME_PRESET, b.rename_preset);
    EnableItem(m_dialog, FX_ID_SAVE_PRESET, b.save_preset);
}

void CFxOrganizerWindow::UpdateTexts() {
    if (!m_dialog)
        return;
    CFxModuleHost& host = m_host->GetModuleHost();
    FxEffectInfo info{};
    const std::string_view module = m_record ? FxPresetModuleName(*m_record) : std::string_view();
    // When no module is open, the record's module is loaded so that its display name can be read;
    // a failed GetInfo leaves the name empty.
    if (!host.IsOpen() && !module.empty())
        host.Load(std::string(module).c_str());
    SetDlgItemText(m_dialog, FX_ID_EFFECT_NAME, host.GetInfo(&info) ? info.display_name : "");
    const FxOrganizerSelection selection = GetSelection();
    const std::string name = selection.preset_selected && !selection.unsaved_shown ? PaneSelectedName() : "";
    SetDlgItemText(m_dialog, FX_ID_PRESET_NAME, name.empty() ? m_unsaved_text : name.c_str());
}

int CFxOrganizerWindow::ConfigurePreset() {
    if (!m_record || !m_request)
        return 0;
    const std::uint32_t size = m_record->record_size;
    if (size < kFxPresetHeaderSize || size > m_record->capacity) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    std::vector<std::uint8_t> buffer;
    try {
        buffer.assign(reinterpret_cast<const std::uint8_t*>(m_record),
                      reinterpret_cast<const std::uint8_t*>(m_record) + size);
    } catch (const std::bad_alloc&) {
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    // The copy's capacity is set to its own size, so the effect's dialog sees only bytes that
    // exist, and the copy is marked as user kind. Example: capacity 4096 and size 600 give a
    // 600-byte copy with capacity 600.
    auto* copy = reinterpret_cast<FxPresetRecord*>(buffer.data());
    copy->capacity = size;
    copy->kind = FX_PRESET_USER;
    m_request->parent = m_dialog;
    Preview(FX_PREVIEW_CLOSE);
    const int accepted = m_host->GetModuleHost().Configure(m_request, copy);
    if (accepted) {
        ShowUnsavedItem();
        // The original capacity is put back before the size bytes are copied over the record, so
        // the record keeps its own capacity (4096 in the example).
        copy->capacity = m_record->capacity;
        std::memcpy(m_record, copy, size);
        // The configured hint appears only after the first accepted configuration.
        if (m_first_configure) {
            m_first_configure = 0;
            ShowHint(FX_TOPIC_CONFIGURED);
        }
    }
    m_host->ShowRecordedError(m_dialog);
    Preview(FX_PREVIEW_OPEN);
    Preview(FX_PREVIEW_PLAY);
    UpdateButtons();
    UpdateTexts();
    return accepted ? 1 : 0;
}

LRESULT CFxOrganizerWindow::OnOk(HWND dialog) {
    StorePaneSelection();
    return CFxPage::OnOk(dialog);
}

LRESULT CFxOrganizerWindow::OnCancel(HWND dialog) {
    // The program has nothing to cancel: Escape and the window's close keep the tree and
    // list as its Close does. In the editor Cancel leaves its record as it was.
    if (m_host->IsProgram())
        StorePaneSelection();
    Preview(FX_PREVIEW_CLOSE);
    return CFxPage::OnCancel(dialog);
}
