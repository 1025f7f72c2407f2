/*
 * Runs the preset page and the settings-file dialog over a CFxPresetStore that always has one file
 * open, either the page's own file or, for a moment, another. SetEffectName derives a file-safe
 * name and the built-in .FIP path; FileOfKind swaps its extension to reach the user's .FIC or an
 * import's .FIX. Window handlers read the name edit and list, call the store, then Refresh reopens
 * the file of the chosen kind, refills the list and enables the writing buttons. The controller's
 * calls go through WithFile, which restores the page's file afterwards. When the window is
 * destroyed, the kind and last name are written back only when they differ.
 */
#include "ui/CFxPresetPage.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "fxcore/FxPaths.h"
#include "platform/kernel/Files.h"
#include "ui/CFxMainDialog.h"

namespace {

constexpr WORD kIdLoad = 3150;
constexpr WORD kIdInfo = 3151;
constexpr WORD kIdSave = 3152;
constexpr WORD kIdDelete = 3153;
constexpr WORD kIdNameCFxPresetPage = 3154;
constexpr WORD kIdList = 3155;
constexpr WORD kIdBuiltIn = 3156;
constexpr WORD kIdUser = 3157;
constexpr WORD kIdImport = 3159;
constexpr int kNameLimit = kFxPresetNameSize - 1;
constexpr UINT kDeleteQuestion = 550;
constexpr UINT kImportFilter = 305;
constexpr UINT kImportTitle = 306;
constexpr UINT kSettingsCaption = 312;
constexpr std::uintptr_t kKindLimit = 0xFFFF;

// Every use checks for null, because the page may run without a client.
CFxCommonClient* ClientCFxPresetPage() { return CFxCommonClient::Global(); }

// The internal name as a file name: spaces dropped; "" when it would name another folder.
std::string SafeFileName(const char* internal_name) {
    std::string name;
    for (const char* p = internal_name; *p; ++p)
        if (*p != ' ')
            name += *p;
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return {};
    return name;
}

// Only a dot after the last '/' counts as the extension. For example, "C:\\P\\Glow.FIP" with "FIC"
// gives "C:\\P\\Glow.FIC", and "Glow" gives "Glow.FIC".
std::string WithExtension(const std::string& path, const char* extension) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                                    : path;
    return stem + "." + extension;
}

}  // namespace

CFxPresetPage::CFxPresetPage(UINT template_id, UINT title_id, FxSettingsView* view, CFxMainDialog* owner)
    : CFxPage(template_id, title_id, view), m_owner(owner) {
    // The settings-file template marks the page as one without a built-in file of its own; SetFile
    // sets the same flag.
    m_settings_file = template_id == FX_IDD_SETTINGS_FILE;
    m_in_preset_mode = view && (view->flags & FX_VIEW_PRESET_MODE) ? 1 : 0;
}

void CFxPresetPage::SetEffectName(const FxEffectInfo& info) {
    m_info = info;
    // Forces termination, so SafeFileName never reads past the copied field.
    m_info.internal_name[sizeof(m_info.internal_name) - 1] = '\0';
    m_name = SafeFileName(m_info.internal_name);
    m_path.clear();
    if (!m_name.empty()) {
        char absolute[256] = {};
        const std::string relative = ".\\Presets\\" + m_name + ".FIP";
        if (FxMakeAbsolutePath(relative.c_str(), absolute, sizeof(absolute)))
            m_path = absolute;
    }
    m_kind = FX_PRESETS_BUILT_IN;
    // The major and minor versions are packed into one word. For example, 2.5 becomes 0x00020005.
    m_store.Init(m_owner, (static_cast<DWORD>(info.version_major) << 16) | info.version_minor, "");
    m_store.SetPresetMode(m_in_preset_mode);
    // Opens the built-in file, or "" when the name was rejected or no absolute path could be made.
    Open(m_path);
}

void CFxPresetPage::SetFile(const char* file) {
    m_settings_file = 1;
    Open(file ? file : "");
}

void CFxPresetPage::Open(const std::string& file) {
    m_file = file;
    // Without a file the store reads an empty name: nothing is found, nothing is written.
    m_store.SetFile(m_file.empty() ? "" : m_file.c_str());
}

// Any nonzero kind selects .FIC and zero selects .FIP, both derived from the built-in path.
std::string CFxPresetPage::FileOfKind(int kind) const {
    if (m_path.empty())
        return {};
    return WithExtension(m_path, kind ? "FIC" : "FIP");
}

std::string CFxPresetPage::FileOf(const char* kind) const {
    // Small values cannot be real string addresses, so values up to kKindLimit are read as kinds
    // and anything larger as a file name. A null kind reads as 0, the built-in file.
    const auto value = reinterpret_cast<std::uintptr_t>(kind);
    if (value > kKindLimit)
        return kind;
    return FileOfKind(static_cast<int>(value));
}

template <typename Action>
int CFxPresetPage::WithFile(const char* kind, Action&& action) {
    // The page's own file is kept so that the window shown keeps its list, whatever file the
    // controller asked for.
    const std::string own = m_file;
    Open(FileOf(kind));
    const int result = m_file.empty() ? 0 : action();
    Open(own);
    return result;
}

int CFxPresetPage::GetPresetName(const char* kind, int index, char* name) {
    return WithFile(kind, [&] { return m_store.GetPresetName(index, name); });
}

int CFxPresetPage::LoadPreset(const char* kind, const char* name) {
    return WithFile(kind, [&] { return m_store.Load(name, FALSE); });
}

int CFxPresetPage::SavePreset(const char* kind, const char* name) {
    // The store's Save runs first; the effect name, the save time (hexadecimal seconds) and the
    // preset name are written only when it succeeds.
    return WithFile(kind, [&] {
        if (!m_store.Save(name))
            return 0;
        char saved[16];
        std::snprintf(saved, sizeof(saved), "%lx", static_cast<unsigned long>(std::time(nullptr)));
        m_store.PutSetting("Effect", m_name.c_str());
        m_store.PutSetting("Saved", saved);
        m_store.PutSetting("Name", name);
        return 1;
    });
}

void CFxPresetPage::FillList(HWND list, BOOL combo) {
    SendMessage(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    char name[kFxPresetNameSize];
    // The store numbers its presets from 0, and the first index it cannot name ends the list.
    for (int i = 0; m_store.GetPresetName(i, name); ++i)
        SendMessage(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

void CFxPresetPage::ShowInfo(HWND window, const char* name) {
    // A missing or empty name leaves the information line blank.
    char text[128] = {};
    if (name && name[0])
        m_store.FormatInfo(name, text, sizeof(text));
    SetWindowText(window, text);
}

// Without an open file nothing counts as writable, which keeps Save and Delete disabled.
int CFxPresetPage::IsWritable() {
    if (m_file.empty())
        return 0;
    CFxIniFile& ini = m_store.GetIniFile();
    // The read-only test runs with the "TEST" section selected; the selection is reset afterwards
    // so that later calls start with no section.
    ini.SelectSection("TEST");
    const bool read_only = ini.IsReadOnly();
    ini.SelectSection(nullptr);
    return !read_only;
}

std::string CFxPresetPage::EditText(HWND dialog) {
    char name[kFxPresetNameSize] = {};
    GetDlgItemText(dialog, kIdNameCFxPresetPage, name, sizeof(name));
    return name;
}

// exact_only (Refresh) keeps an exact match, else the current selection, else the first entry.
// Otherwise (typing) an exact match is tried first, then a prefix, and no match clears the
// selection.
void CFxPresetPage::SelectName(HWND dialog, const char* name, bool exact_only) {
    HWND list = GetDlgItem(dialog, kIdList);
    LRESULT index = LB_ERR;
    if (name && name[0]) {
        index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        if (index == LB_ERR && !exact_only)
            index = SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    }
    if (index == LB_ERR && exact_only) {
        index = SendMessage(list, LB_GETCURSEL, 0, 0);
        if (index == LB_ERR && SendMessage(list, LB_GETCOUNT, 0, 0) > 0)
            index = 0;
    }
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    char selected[kFxPresetNameSize] = {};
    // Text too long for the buffer is skipped, which leaves the information line blank instead of
    // overflowing.
    if (index != LB_ERR && SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < kFxPresetNameSize)
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(selected));
    ShowInfo(GetDlgItem(dialog, kIdInfo), selected[0] ? selected : nullptr);
}

void CFxPresetPage::Refresh(HWND dialog) {
    // A settings-file dialog stays on its one file; a page switches to the file of the chosen
    // kind.
    if (!m_settings_file)
        Open(FileOfKind(m_kind));
    const int writable = IsWritable();
    FillList(GetDlgItem(dialog, kIdList), FALSE);
    const std::string typed = EditText(dialog);
    SelectName(dialog, typed.c_str(), true);
    // Built-in files can be written only in preset mode. Example: kind built-in, not in preset
    // mode, file writable: Save, Delete and the name edit stay disabled.
    const BOOL enable = writable && (m_settings_file || m_kind == FX_PRESETS_USER || m_in_preset_mode);
    for (WORD id : {kIdSave, kIdDelete, kIdNameCFxPresetPage})
        EnableWindow(GetDlgItem(dialog, id), enable);
}

int CFxPresetPage::OnInitDialog(HWND dialog) {
    if (!CFxPage::OnInitDialog(dialog))
        return 0;
    SendDlgItemMessage(dialog, kIdNameCFxPresetPage, EM_LIMITTEXT, kNameLimit, 0);
    char name[kFxPresetNameSize] = {};
    // Only a page with a built-in file restores the stored kind and last name and offers Import; a
    // settings-file dialog starts with an empty name.
    if (!m_settings_file) {
        char presets[8] = {};
        Open(m_path);
        m_store.GetSetting("Presets", presets, sizeof(presets), "1");
        m_store.GetSetting("Name", name, sizeof(name), "");
        // Only an explicit "0" means the user file; a missing value defaults to "1", the built-in
        // file. WriteClosingSettings writes the same pair.
        m_kind = std::strcmp(presets, "0") == 0 ? FX_PRESETS_USER : FX_PRESETS_BUILT_IN;
        // An empty built-in file gets the current settings as "Default", only when it
        // can be written.
        char first[kFxPresetNameSize];
        if (!m_store.GetPresetName(0, first) && IsWritable())
            m_store.Save("Default");
        ShowWindow(GetDlgItem(dialog, kIdImport), SW_SHOW);
        CheckRadioButton(dialog, kIdBuiltIn, kIdUser, m_kind == FX_PRESETS_USER ? kIdUser : kIdBuiltIn);
    }
    // Refresh reads this text to pick the initial selection, so it must be set first.
    SetDlgItemText(dialog, kIdNameCFxPresetPage, name);
    Refresh(dialog);
    return 1;
}

void CFxPresetPage::SetDefaultButton(HWND dialog, WORD id) {
    // DM_SETDEFID goes to the root window, which owns the default button when the page is
    // embedded.
    HWND top = GetAncestor(dialog, GA_ROOT);
    SendMessage(top ? top : dialog, DM_SETDEFID, id, 0);
}

void CFxPresetPage::OnLoad(HWND dialog) {
    const std::string name = EditText(dialog);
    if (name.empty())
        return;
    m_store.Load(name.c_str(), TRUE);
    // A modal run ends with 1, which Import reports as success.
    if (m_modal)
        EndDialog(dialog, 1);
}

void CFxPresetPage::OnSave(HWND dialog) {
    const std::string name = EditText(dialog);
    if (name.empty())
        return;
    // In preset mode an existing preset of that name is removed before it is saved again.
    if (m_in_preset_mode)
        m_store.Delete(name.c_str());
    // A settings file names its effect, so that it can be imported again.
    if (m_store.Save(name.c_str()) && m_settings_file) {
        m_store.PutSetting("Effect", m_name.c_str());
        // Resets the section selected by PutSetting.
        m_store.GetIniFile().SelectSection(nullptr);
    }
    if (m_modal) {
        EndDialog(dialog, 1);
        return;
    }
    Refresh(dialog);
}

void CFxPresetPage::OnDelete(HWND dialog) {
    const std::string name = EditText(dialog);
    if (name.empty() || !ClientCFxPresetPage())
        return;
    // Only OK in the confirmation deletes; Cancel or closing the box keeps the preset.
    if (ClientCFxPresetPage()->MessageBoxFmt(dialog, kDeleteQuestion, MB_OKCANCEL | MB_ICONQUESTION, name.c_str()) != IDOK)
        return;
    m_store.Delete(name.c_str());
    Refresh(dialog);
}

int CFxPresetPage::Import(HWND dialog) {
    CFxCommonClient* client = ClientCFxPresetPage();
    if (!client || m_name.empty())
        return 0;
    // The last imported file is remembered per effect under "GUI\\<name>", falling back to the
    // built-in path with the .FIX extension.
    const std::string key = "GUI\\" + m_name;
    const std::string fallback = WithExtension(m_path, "FIX");
    char file[260] = {};
    client->ReadUserSetting({REG_SZ, key.c_str(), "File", file, sizeof(file), nullptr});
    if (!file[0])
        std::snprintf(file, sizeof(file), "%s", fallback.c_str());
    char filter[1024] = {};
    const int filter_length = client->LoadText(kImportFilter, filter, sizeof(filter) - 1);
    // The '@' separators become the NUL separators that the OPENFILENAME filter format requires.
    // The last byte of the zeroed buffer is never given to LoadText, so it stays a terminator.
    for (int i = 0; i < filter_length; ++i)
        if (filter[i] == '@')
            filter[i] = '\0';
    char title[80] = {};
    client->LoadText(kImportTitle, title, sizeof(title));
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = "FIX";
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetOpenFileName(&ofn))
        return 0;
    // Only a confirmed choice is remembered, including a file that does not exist yet.
    client->WriteUserSetting(REG_SZ, key.c_str(), "File", file, static_cast<DWORD>(std::strlen(file) + 1));

    // A temporary settings-file dialog shares this page's view and owner and is set up like
    // SetEffectName, but opens the chosen file instead of a built-in one.
    CFxPresetPage settings(FX_IDD_SETTINGS_FILE, 0, m_view, m_owner);
    settings.m_info = m_info;
    settings.m_name = m_name;
    settings.m_store.Init(m_owner, (static_cast<DWORD>(m_info.version_major) << 16) | m_info.version_minor, "");
    settings.m_store.SetPresetMode(m_in_preset_mode);
    settings.SetFile(file);
    std::error_code error;
    // An existing file must name this effect in "Effect" (see OnSave); a new file passes without
    // the check.
    if (std::filesystem::exists(file, error)) {
        char effect[80] = {};
        settings.m_store.GetSetting("Effect", effect, sizeof(effect), "");
        if (m_name != effect) {
            client->ShowErrorText(dialog, FX_ERR_BAD_IMPORT);
            return 0;
        }
    }
    char caption[80] = {};
    client->LoadText(kSettingsCaption, caption, sizeof(caption));
    const char* slash = std::strrchr(file, '/');
    settings.SetTitle((std::string(caption) + (slash ? slash + 1 : file)).c_str());
    return settings.RunModal(dialog) == 1;
}

LRESULT CFxPresetPage::OnCommandId(HWND dialog, WORD id, WORD code) {
    // Each of this page's controls answers 1 whatever the notification, so the base class never
    // handles them; other IDs return 0.
    switch (id) {
    case kIdLoad:
        if (code == BN_CLICKED)
            OnLoad(dialog);
        return 1;
    case kIdSave:
        if (code == BN_CLICKED)
            OnSave(dialog);
        return 1;
    case kIdDelete:
        if (code == BN_CLICKED)
            OnDelete(dialog);
        return 1;
    case kIdImport:
        if (code == BN_CLICKED)
            Import(dialog);
        return 1;
    case kIdBuiltIn:
    case kIdUser:
        if (code == BN_CLICKED) {
            m_kind = id == kIdUser ? FX_PRESETS_USER : FX_PRESETS_BUILT_IN;
            Refresh(dialog);
        }
        return 1;
    case kIdNameCFxPresetPage:
        if (code == EN_SETFOCUS) {
            // While the name edit has focus, Enter triggers Load; losing focus gives the default
            // back to the dialog's own command.
            SetDefaultButton(dialog, kIdLoad);
        } else if (code == EN_KILLFOCUS) {
            SetDefaultButton(dialog, FX_CMD_DEFAULT);
        } else if (code == EN_CHANGE) {
            const std::string typed = EditText(dialog);
            // Typing selects by exact name or prefix and shows that preset's information.
            SelectName(dialog, typed.c_str(), false);
        }
        return 1;
    case kIdList:
        if (code == LBN_SELCHANGE) {
            HWND list = GetDlgItem(dialog, kIdList);
            const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
            char name[kFxPresetNameSize] = {};
            if (index != LB_ERR && SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < kFxPresetNameSize)
                SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
            // Copying the name must not select another entry by its prefix.
            HWND edit = GetDlgItem(dialog, kIdNameCFxPresetPage);
            SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
            ShowInfo(GetDlgItem(dialog, kIdInfo), name);
        } else if (code == LBN_DBLCLK) {
            OnLoad(dialog);
        } else if (code == LBN_SETFOCUS) {
            SetDefaultButton(dialog, kIdLoad);
        } else if (code == LBN_KILLFOCUS) {
            SetDefaultButton(dialog, FX_CMD_DEFAULT);
        }
        return 1;
    default:
        return 0;
    }
}

// Only pages with a built-in file record state, and always into that file, whichever kind is open.
void CFxPresetPage::WriteClosingSettings() {
    if (m_settings_file || m_path.empty())
        return;
    Open(m_path);
    char presets[8] = {};
    char effect[80] = {};
    char name[kFxPresetNameSize] = {};
    m_store.GetSetting("Presets", presets, sizeof(presets), "");
    m_store.GetSetting("Effect", effect, sizeof(effect), "");
    m_store.GetSetting("Name", name, sizeof(name), "");
    char want_presets[8];
    // Example: user kind outside preset mode writes "0"; the built-in kind or preset mode write
    // "1", which OnInitDialog reads back as built-in.
    std::snprintf(want_presets, sizeof(want_presets), "%i", m_kind == FX_PRESETS_BUILT_IN || m_in_preset_mode ? 1 : 0);
    const std::string want_name = m_last_name;
    // The last name is not compared or written in preset mode.
    const bool changed = want_presets != std::string(presets) || m_name != effect ||
                         (!m_in_preset_mode && want_name != name);
    // Only a change is written: opening and closing the page leaves the file as it was.
    if (changed && IsWritable()) {
        char saved[16];
        std::snprintf(saved, sizeof(saved), "%lx", static_cast<unsigned long>(std::time(nullptr)));
        m_store.PutSetting("Presets", want_presets);
        m_store.PutSetting("Effect", m_name.c_str());
        m_store.PutSetting("Saved", saved);
        if (!m_in_preset_mode)
            m_store.PutSetting("Name", want_name.c_str());
    }
    m_store.GetIniFile().SelectSection(nullptr);
}

LRESULT CFxPresetPage::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only commands from this dialog's child controls reach OnCommandId; a command with no control
    // handle or from elsewhere goes straight to the base class.
    if (message == WM_COMMAND && dialog && reinterpret_cast<HWND>(lparam) &&
        GetParent(reinterpret_cast<HWND>(lparam)) == dialog) {
        if (LRESULT answer = OnCommandId(dialog, LOWORD(wparam), HIWORD(wparam)))
            return answer;
    }
    if (message == WM_DESTROY && dialog) {
        // The edit text is read while the controls still exist, because WriteClosingSettings
        // compares it with the stored name.
        m_last_name = EditText(dialog);
        WriteClosingSettings();
    }
    return CFxPage::DialogProc(dialog, message, wparam, lparam);
}
