/*
 * Edits a path field of the settings through a browse button and a static text, which shows the
 * path and also takes a double click or a dropped file. Browsing and dropping both go through
 * Store, which makes the path relative, checks that it fits m_max_length with room for a
 * terminator, writes it, refreshes the static and notifies the owner. Refresh shows the path with
 * forward slashes, trimmed from the left to fit the static. StartFolder prefers the folder
 * remembered for this extension and otherwise uses a folder below the destination directory.
 * LoadValue and SaveValue move the field to and from preset files.
 */
#include "ui/CFxFileControl.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "fxcore/FxPaths.h"
#include "platform/base/Utf8.h"

namespace {

constexpr const char* kDirKey = "GUI\\Dir";
constexpr std::size_t kPathBuffer = 1024;

}  // namespace

CFxFileControl::CFxFileControl(const char* key, CFxPageBase* owner, WORD button_id, WORD title_id, WORD filter_id,
                               const char* extension, std::uint32_t offset, std::uint32_t max_length,
                               const char* start_folder)
    : CFxParamControl(key, owner, button_id, offset),
      m_max_length(max_length ? max_length : 1),
      m_title_id(title_id),
      m_filter_id(filter_id),
      m_start_folder(start_folder ? start_folder : "") {
    // At most 3 bytes of the extension are copied; a longer one is cut.
    if (extension)
        std::strncpy(m_extension, extension, 3);
}

LRESULT CFxFileControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                        LPARAM lparam) {
    if (message == WM_COMMAND && m_path_id && LOWORD(wparam) == m_path_id) {
        // Any command from the static is consumed; a double click browses only while the control
        // is enabled.
        if (HIWORD(wparam) == STN_DBLCLK && m_decl.enabled)
            Browse(view, dialog);
        return 1;
    }
    if (message == WM_DESTROY) {
        // The static's subclassing ends and the dialog stored for WindowProc is cleared along with
        // the window.
        Detach();
        m_dialog = nullptr;
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxFileControl::OnInitDialog(FxSettingsView* view, HWND dialog) {
    // The view and dialog are kept because WindowProc receives drops with neither of them.
    m_view = view;
    m_dialog = dialog;
    Detach();
    if (HWND path = m_path_id ? GetDlgItem(dialog, m_path_id) : nullptr) {
        ShowWindow(path, SW_SHOWNORMAL);
        // Accepting files sends WM_DROPFILES to the static, which Attach routes to WindowProc.
        DragAcceptFiles(path, TRUE);
        Attach(path);
    }
    Refresh(view, dialog);
    return 1;
}

LRESULT CFxFileControl::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM) {
    if (HIWORD(wparam) == BN_CLICKED)
        Browse(view, dialog);
    return 1;
}

// The static has no path ellipsis: a path wider than the control shows "..." and the
// longest tail that fits.
void CFxFileControl::Refresh(FxSettingsView* view, HWND dialog) {
    const BYTE* field = FieldOf(view);
    HWND path = m_path_id && dialog ? GetDlgItem(dialog, m_path_id) : nullptr;
    if (!field || !path)
        return;
    // The field need not be terminated; strnlen keeps the read within m_max_length bytes.
    std::string text(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), m_max_length));
    // Shown as the settings store a chosen file: with "/", whichever separator a preset brought.
    std::replace(text.begin(), text.end(), '\\', '/');
    RECT client{};
    GetClientRect(path, &client);
    HDC dc = GetDC(path);
    if (dc && client.right > 0) {
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(path, WM_GETFONT, 0, 0)));
        auto width = [dc](const std::string& s) {
            SIZE size{};
            GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
            return size.cx;
        };
        const LONG room = client.right - 4;
        if (width(text) > room) {
            std::size_t cut = 0;
            // For example, if "C:/fx/a.bmp" is too wide, cut grows one character at a time until
            // "..." plus the tail fits; if nothing fits, cut reaches the end and only "..." is
            // shown.
            while (cut < text.size() && width("..." + text.substr(cut)) > room) {
                ++cut;
                // Never inside a UTF-8 character.
                while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                    ++cut;
            }
            text = "..." + text.substr(cut);
        }
        // The old font is put back before the DC is released.
        SelectObject(dc, old);
    }
    if (dc)
        ReleaseDC(path, dc);
    SetWindowText(path, text.c_str());
}

void CFxFileControl::Enable(HWND dialog, BOOL on) {
    CFxParamControl::Enable(dialog, on);
    if (m_path_id)
        EnableWindow(GetDlgItem(dialog, m_path_id), on);
}

std::string CFxFileControl::StartFolder() const {
    char folder[256] = {};
    CFxCommonClient* client = CFxCommonClient::Global();
    // The remembered folder is stored under kDirKey, with the extension as the value name.
    if (client && client->ReadUserSetting({REG_SZ, kDirKey, m_extension, folder, sizeof(folder), nullptr}) &&
        folder[0]) {
        // Forces a terminator in case the stored value filled the buffer.
        folder[sizeof(folder) - 1] = 0;
        std::error_code error;
        // A remembered folder that has gone is no start.
        if (std::filesystem::is_directory(folder, error))
            return folder;
    }
    const std::string dest = FxGetDestDir();
    // With no destination directory, no start folder is given and the file dialog picks its own.
    if (dest.empty())
        return {};
    std::filesystem::path start(dest);
    std::string below = m_start_folder.empty() ? std::string("Artwork") : m_start_folder;
    // A start folder such as "Art\Bg" becomes "Art/Bg" before it is joined below the destination
    // directory.
    std::replace(below.begin(), below.end(), '\\', '/');
    start /= below;
    return start.string();
}

int CFxFileControl::Store(FxSettingsView* view, HWND dialog, const char* path) {
    BYTE* field = FieldOf(view);
    if (!field || !path || !path[0])
        return 0;
    char relative[kPathBuffer] = {};
    FxMakeRelativePath(relative, path, sizeof(relative));
    const std::size_t length = strnlen(relative, sizeof(relative));
    // Cut, it would name another file.
    if (length == 0 || length + 1 > m_max_length)
        return 0;
    // The whole field is cleared so no tail of a longer earlier path remains after the new one.
    std::memset(field, 0, m_max_length);
    std::memcpy(field, relative, length);
    // The static is refreshed before the owner is notified of the change.
    Refresh(view, dialog);
    NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
    return 1;
}

int CFxFileControl::Browse(FxSettingsView* view, HWND dialog) {
    BYTE* field = FieldOf(view);
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!field || !client)
        return 0;
    char title[80] = {};
    client->LoadText(m_title_id, title, sizeof(title));
    // The text loads into the first 1024 of 1026 zeroed bytes, so the list always ends in two
    // NULs; each '@' becomes the NUL that separates filter entries.
    std::vector<char> filter(1026, 0);
    const int filter_length = client->LoadText(m_filter_id, filter.data(), 1024);
    for (int i = 0; i < filter_length && i < 1024; ++i)
        if (filter[static_cast<std::size_t>(i)] == '@')
            filter[static_cast<std::size_t>(i)] = '\0';

    std::string current(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), m_max_length));
    char file[kPathBuffer] = {};
    // An existing value opens the dialog at its absolute form; only an empty field uses the start
    // folder.
    if (!current.empty())
        FxMakeAbsolutePath(current.c_str(), file, sizeof(file));
    const std::string folder = current.empty() ? StartFolder() : std::string();

    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter_length > 0 ? filter.data() : nullptr;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title;
    // OFN_NOCHANGEDIR keeps the process's current directory, which relative paths may depend on.
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    ofn.lpstrDefExt = m_extension;
    const FxCommonEntryPoints* entries = FxCommonEntries();
    // The slot leaves the record untyped; the common library's routine takes an
    // OPENFILENAME and is called with its own type.
    using OpenFileNameRoutine = BOOL (*)(OPENFILENAME*);
    // The common library's routine is used when it is present; otherwise the system
    // GetOpenFileName is called.
    const BOOL chosen = entries && entries->FXSGetOpenFileName
                            ? reinterpret_cast<OpenFileNameRoutine>(entries->FXSGetOpenFileName)(&ofn)
                            : GetOpenFileName(&ofn);
    if (!chosen)
        return 0;
    // Forces a terminator before the chosen name is used as a C string.
    file[sizeof(file) - 1] = 0;
    if (!Store(view, dialog, file))
        return 0;
    // The folder is remembered only after Store accepted the file, and StartFolder reads it back
    // for the next browse with this extension.
    const std::string chosen_folder = std::filesystem::path(file).parent_path().string();
    client->WriteUserSetting(REG_SZ, kDirKey, m_extension, chosen_folder.c_str(),
                             static_cast<DWORD>(chosen_folder.size() + 1));
    return 1;
}

int CFxFileControl::TakeDrop(FxSettingsView* view, HWND dialog, HDROP drop) {
    char file[kPathBuffer] = {};
    // Only the first dropped file is taken; DragFinish frees the drop handle before any return.
    const UINT length = DragQueryFile(drop, 0, file, sizeof(file));
    DragFinish(drop);
    // A length that reaches the buffer size may mean the name was cut, so the drop is refused.
    if (length == 0 || length >= sizeof(file))
        return 0;
    return Store(view, dialog, file);
}

LRESULT CFxFileControl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DROPFILES) {
        // A drop always answers 0, whether or not Store accepted the file.
        TakeDrop(m_view, m_dialog, reinterpret_cast<HDROP>(wparam));
        return 0;
    }
    return CFxParamControl::WindowProc(hwnd, message, wparam, lparam);
}

void CFxFileControl::LoadValue(CFxIniFile* stream, void* field) {
    // A preset may carry a longer or absolute path: stored relative, cut on a character.
    std::vector<char> text(kPathBuffer, 0);
    // When the stored string cannot be read, the field keeps its current value.
    if (!LoadField(stream, FX_INI_STRING, text.data(), static_cast<DWORD>(text.size())))
        return;
    char relative[kPathBuffer] = {};
    FxMakeRelativePath(relative, text.data(), sizeof(relative));
    auto* out = static_cast<char*>(field);
    std::memset(out, 0, m_max_length);
    // The relative path is cut to m_max_length bytes at a UTF-8 character boundary.
    zn::CopyUtf8Cut(out, m_max_length, std::string_view(relative, strnlen(relative, sizeof(relative))));
}

void CFxFileControl::SaveValue(CFxIniFile* stream, void* field) {
    const auto* text = static_cast<const char*>(field);
    std::string value(text, strnlen(text, m_max_length));
    // The saved text is bounded by m_max_length, and its size passed along includes one byte for
    // the terminator.
    SaveField(stream, FX_INI_STRING, value.c_str(), static_cast<DWORD>(value.size() + 1));
}
