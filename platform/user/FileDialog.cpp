// The open-file dialog: a modal dialog of this layer that lists a folder through the
// caller's filter pairs, starts in the initial folder or at the initial file, adds the
// default extension and, with OFN_FILEMUSTEXIST, accepts only files that exist.

#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/ApiGuard.h"
#include "platform/res/DialogTemplate.h"
#include "platform/user/CommonDialogLayout.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;
namespace fs = std::filesystem;

namespace {

// One entry of the file-type combo: the label shown to the user and the glob patterns, any one of
// which lets a file into the list.
struct Filter {
    std::string label;
    std::vector<std::string> patterns;
};

// State shared by GetOpenFileName, the dialog procedure (through DWLP_USER) and the helpers below;
// it lives on GetOpenFileName's stack for the whole modal loop. `filter` indexes `filters`, and
// `entries` holds the list box rows in order, so a list box index is also an index into entries.
struct FileDialog {
    OPENFILENAME* ofn = nullptr;
    std::vector<Filter> filters;
    // Starts clamped into range by GetOpenFileName, then follows the combo selection or points at
    // a filter that Finish appends for a typed wildcard.
    int filter = 0;
    fs::path folder;
    // Filename part of the caller's initial lpstrFile, put into the name box when the dialog
    // starts.
    std::string initial_name;
    std::vector<std::pair<std::string, bool>> entries;  // name, is folder
};

// Reads the NUL-separated pairs of label and semicolon-separated patterns. Example: "Text\0*.txt;
// *.log\0\0" gives one filter labelled "Text" with patterns "*.txt" and "*.log", the leading space
// stripped. A null or empty text gives a single "*.*" filter that matches every file.
std::vector<Filter> ParseFilters(LPCSTR text) {
    std::vector<Filter> out;
    while (text && *text) {
        Filter f;
        f.label = text;
        // Steps past the label and its terminating NUL to reach the pattern string.
        text += f.label.size() + 1;
        std::string patterns = text;
        text += patterns.size() + 1;
        size_t start = 0;
        // Uses <= so the piece after the last ';' (or the whole string when there is none) is
        // taken; empty pieces from ";;" or a trailing ';' are dropped by the empty check.
        while (start <= patterns.size()) {
            size_t end = patterns.find(';', start);
            if (end == std::string::npos) end = patterns.size();
            std::string p = patterns.substr(start, end - start);
            p.erase(0, p.find_first_not_of(' '));
            if (!p.empty()) f.patterns.push_back(p);
            start = end + 1;
        }
        out.push_back(std::move(f));
        // An empty pattern string means the pair ended at the list's closing NUL, and text now
        // points past it, so the walk stops here.
        if (patterns.empty()) break;
    }
    if (out.empty()) out.push_back({"*.*", {"*"}});
    return out;
}

// "*.*" is taken as match-all on its own, because fnmatch would require a dot in the name; other
// patterns go to fnmatch without regard to case, so "*.TXT" admits "notes.txt".
bool MatchesFilter(const Filter& f, const std::string& name) {
    for (auto& p : f.patterns) {
        if (p == "*.*" || fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

// Rebuilds entries and the list box from the current folder and filter. Names starting with '.'
// are skipped, folders are listed whatever the filter, and files only when they match. Each group
// is sorted without regard to case, folders come before files, and ".." leads unless the folder is
// a root. Folders are shown in brackets, for example "[src]".
void FillFileDialog(HWND dlg, FileDialog* d) {
    d->entries.clear();
    std::error_code ec;
    std::vector<std::pair<std::string, bool>> folders, files;
    // The error_code overloads make an unreadable folder or entry end the listing instead of
    // throwing, so such a folder shows only its ".." row.
    for (fs::directory_iterator it(d->folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code e2;
        // If the type cannot be read, e2 is set and the entry goes through the filter as a file.
        if (it->is_directory(e2)) {
            folders.push_back({name, true});
        } else if (MatchesFilter(d->filters[static_cast<size_t>(d->filter)], name)) {
            files.push_back({name, false});
        }
    }
    auto by_name = [](auto& a, auto& b) { return zn::LessNoCase(a.first, b.first); };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    // For "/" the folder equals its root_path, so no ".." row is added there.
    if (d->folder.has_parent_path() && d->folder != d->folder.root_path()) d->entries.push_back({"..", true});
    d->entries.insert(d->entries.end(), folders.begin(), folders.end());
    d->entries.insert(d->entries.end(), files.begin(), files.end());
    HWND list = GetDlgItem(dlg, ZN_IDC_FILE_LIST);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (auto& [name, is_folder] : d->entries) {
        std::string shown = is_folder ? "[" + name + "]" : name;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SetDlgItemText(dlg, ZN_IDC_FILE_FOLDER, d->folder.string().c_str());
}

// Resolves the target, including ".." steps, through weakly_canonical, so "/home/a/.." becomes
// "/home". A path that fails to resolve or is not a directory leaves the folder and the list as
// they were.
void Navigate(HWND dlg, FileDialog* d, const fs::path& to) {
    std::error_code ec;
    fs::path target = fs::weakly_canonical(to, ec);
    if (ec || !fs::is_directory(target, ec)) return;
    d->folder = target;
    FillFileDialog(dlg, d);
}

// Handles Open or a double-clicked file and returns true only once the OPENFILENAME has been
// filled and the dialog may close. A typed folder is entered, a typed wildcard becomes a new
// filter, and any other name gets the default extension, is checked against the flags and is
// written back.
bool Finish(HWND dlg, FileDialog* d) {
    char typed[1024];
    // 1024 bytes hold the 1023 characters the name box is limited to at start, plus the NUL.
    GetDlgItemText(dlg, ZN_IDC_FILE_NAME, typed, sizeof(typed));
    std::string name = typed;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return false;
    // A leading '/' marks an absolute path; any other name is taken relative to the folder being
    // shown.
    fs::path path = name[0] == '/' ? fs::path(name) : d->folder / name;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        Navigate(dlg, d, path);
        SetDlgItemText(dlg, ZN_IDC_FILE_NAME, "");
        return false;
    }
    // Typing "*.c" adds a filter labelled "*.c" with the filename part as its pattern, selects it
    // and refills the list; the dialog stays open.
    if (name.find_first_of("*?") != std::string::npos) {
        d->filters.push_back({name, {path.filename().string()}});
        d->filter = static_cast<int>(d->filters.size() - 1);
        FillFileDialog(dlg, d);
        return false;
    }
    OPENFILENAME* ofn = d->ofn;
    // The default extension is added only when the name has none: "report" with lpstrDefExt "txt"
    // becomes "report.txt", while "report.doc" stays as it is.
    if (!path.has_extension() && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
        path += std::string(".") + ofn->lpstrDefExt;
    }
    // With OFN_FILEMUSTEXIST a missing file shows a message box and keeps the dialog open so the
    // user can correct the name.
    if ((ofn->Flags & OFN_FILEMUSTEXIST) && !fs::is_regular_file(path, ec)) {
        std::string text = path.filename().string() + "\n找不到文件。\n请检查文件名是否正确。";
        MessageBox(dlg, text.c_str(), ofn->lpstrTitle ? ofn->lpstrTitle : "打开", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if ((ofn->Flags & OFN_PATHMUSTEXIST) && !fs::is_directory(path.parent_path(), ec)) {
        MessageBox(dlg, "路径不存在。", ofn->lpstrTitle ? ofn->lpstrTitle : "打开", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // lexically_normal folds "." and ".." segments as text, without touching the disk.
    std::string full = path.lexically_normal().string();
    // Room is needed for the NUL too: with nMaxFile 10 the path may have at most 9 characters. The
    // extended error lets CommDlgExtendedError report FNERR_BUFFERTOOSMALL, while the dialog stays
    // open.
    if (full.size() + 1 > ofn->nMaxFile) {
        WindowSystem::Get().SetCommonDialogError(FNERR_BUFFERTOOSMALL);
        MessageBox(dlg, "文件名太长。", ofn->lpstrTitle ? ofn->lpstrTitle : "打开", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
    // For "/home/a/notes.txt" the last slash is at 7, so nFileOffset is 8, and the dot at 13 gives
    // nFileExtension 14. In "/home/a.b/notes" the dot lies before the title, so the extension
    // offset is 0.
    size_t slash = full.rfind('/');
    size_t title = slash == std::string::npos ? 0 : slash + 1;
    ofn->nFileOffset = static_cast<WORD>(title);
    size_t dot = full.rfind('.');
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > title ? dot + 1 : 0);
    // nFilterIndex is 1-based; a filter added for a typed wildcard lies past the caller's list, so
    // the index is capped at the number of filters the caller passed.
    ofn->nFilterIndex = static_cast<DWORD>(std::min<size_t>(static_cast<size_t>(d->filter) + 1, ParseFilters(ofn->lpstrFilter).size()));
    // The title is written only when the caller supplied a buffer, and CopyUtf8Cut limits it to
    // nMaxFileTitle.
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        zn::CopyUtf8Cut(ofn->lpstrFileTitle, ofn->nMaxFileTitle, std::string_view(full).substr(title));
    }
    return true;
}

// The FileDialog pointer arrives as the WM_INITDIALOG lParam and is stored in DWLP_USER, so later
// messages read it back; before that it is null, which is why WM_COMMAND checks it.
INT_PTR FileProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        d = reinterpret_cast<FileDialog*>(lparam);
        SetWindowLongPtr(dlg, DWLP_USER, lparam);
        HWND types = GetDlgItem(dlg, ZN_IDC_FILE_TYPE);
        for (auto& f : d->filters) SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.label.c_str()));
        SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(d->filter), 0);
        SendDlgItemMessage(dlg, ZN_IDC_FILE_NAME, EM_LIMITTEXT, 1023, 0);
        SetDlgItemText(dlg, ZN_IDC_FILE_NAME, d->initial_name.c_str());
        FillFileDialog(dlg, d);
        // WM_NEXTDLGCTL with lParam TRUE moves focus to the name box given by wParam; returning
        // FALSE tells the dialog manager not to set the default focus itself.
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, ZN_IDC_FILE_NAME)), TRUE);
        return FALSE;
    }
    case WM_COMMAND: {
        if (!d) return FALSE;
        int id = LOWORD(wparam);
        int code = HIWORD(wparam);
        if (id == IDOK) {
            if (Finish(dlg, d)) EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        if (id == ZN_IDC_FILE_TYPE && code == CBN_SELCHANGE) {
            // CB_GETCURSEL gives -1 when nothing is selected, and max turns that into the first
            // filter.
            d->filter = std::max(0, static_cast<int>(SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0)));
            FillFileDialog(dlg, d);
            return TRUE;
        }
        // A single click copies a file's name into the name box; a double click enters a folder,
        // or finishes as Open for a file.
        if (id == ZN_IDC_FILE_LIST && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            int i = static_cast<int>(SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0));
            // An index outside entries, such as -1 for no selection, is ignored.
            if (i < 0 || i >= static_cast<int>(d->entries.size())) return TRUE;
            // The binding copies the pair, so name stays valid while Navigate or Finish rebuilds
            // entries.
            auto [name, is_folder] = d->entries[static_cast<size_t>(i)];
            if (!is_folder) SetDlgItemText(dlg, ZN_IDC_FILE_NAME, name.c_str());
            if (code == LBN_DBLCLK) {
                if (is_folder) {
                    Navigate(dlg, d, d->folder / name);
                } else if (Finish(dlg, d)) {
                    EndDialog(dlg, IDOK);
                }
            }
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// Builds the 280x190 dialog-unit template; the title defaults when the caller gives none. The
// control ids are the ones FileProc, FillFileDialog and Finish address.
zn::res::DialogTemplate LayoutFileDialog(const char* title) {
    auto t = CommonDialogTemplate(title ? title : "打开", 280, 190);
    AddDialogItem(t, WC_STATIC, "查找范围:", IDC_STATIC, SS_LEFT, 7, 8, 45, 10);
    AddDialogItem(t, WC_STATIC, "", ZN_IDC_FILE_FOLDER, SS_LEFT | SS_NOPREFIX | SS_SUNKEN, 55, 7, 218, 11);
    AddDialogItem(t, WC_LISTBOX, "", ZN_IDC_FILE_LIST, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 7, 22, 266, 112,
                  WS_EX_CLIENTEDGE);
    AddDialogItem(t, WC_STATIC, "文件名(&N):", IDC_STATIC, SS_LEFT, 7, 142, 55, 10);
    AddDialogItem(t, WC_EDIT, "", ZN_IDC_FILE_NAME, ES_AUTOHSCROLL | WS_TABSTOP, 65, 140, 150, 12, WS_EX_CLIENTEDGE);
    AddDialogItem(t, WC_STATIC, "文件类型(&T):", IDC_STATIC, SS_LEFT, 7, 160, 55, 10);
    // The height of 80 is the drop-down list's extent, not the closed combo's.
    AddDialogItem(t, WC_COMBOBOX, "", ZN_IDC_FILE_TYPE, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 65, 158, 150, 80);
    AddDialogItem(t, WC_BUTTON, "打开(&O)", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 223, 139, 50, 14);
    AddDialogItem(t, WC_BUTTON, "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 223, 157, 50, 14);
    return t;
}

}  // namespace

extern "C" {

// Checks the structure, then runs the modal dialog. The start folder is the parent of an absolute
// initial file when that parent exists, else lpstrInitialDir, else the current directory; a start
// that is not a directory falls back to the current directory.
BOOL GetOpenFileName(OPENFILENAME* ofn) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WindowSystem::Get();
        // Cleared first, so that after a cancel CommDlgExtendedError reports 0.
        ws.SetCommonDialogError(0);
        if (!ofn || ofn->lStructSize < sizeof(OPENFILENAME)) {
            ws.SetCommonDialogError(CDERR_STRUCTSIZE);
            return FALSE;
        }
        if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
            ws.SetCommonDialogError(CDERR_INITIALIZATION);
            return FALSE;
        }
        FileDialog d;
        d.ofn = ofn;
        d.filters = ParseFilters(ofn->lpstrFilter);
        // nFilterIndex is 1-based, and 0 or too large an index is clamped: with 3 filters, 0
        // selects the first and 7 selects the last.
        d.filter = std::clamp(static_cast<int>(ofn->nFilterIndex) - 1, 0, static_cast<int>(d.filters.size()) - 1);
        std::error_code ec;
        // strnlen stops at nMaxFile, so a buffer with no NUL is read only up to its declared size.
        std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
        fs::path start = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? fs::path(ofn->lpstrInitialDir) : fs::current_path(ec);
        if (!initial.empty()) {
            fs::path p(initial);
            // A relative initial name keeps the start folder but still fills the name box with its
            // filename.
            if (p.is_absolute() && fs::is_directory(p.parent_path(), ec)) start = p.parent_path();
            d.initial_name = p.filename().string();
        }
        if (!fs::is_directory(start, ec)) start = fs::current_path(ec);
        d.folder = fs::weakly_canonical(start, ec);
        auto t = LayoutFileDialog(ofn->lpstrTitle);
        INT_PTR r = DialogBoxIndirectParam(nullptr, &t, ofn->hwndOwner, FileProc, reinterpret_cast<LPARAM>(&d));
        // IDOK comes only from EndDialog after Finish succeeded, so TRUE means lpstrFile was
        // filled.
        return r == IDOK ? TRUE : FALSE;
    });
}

// Returns the code that GetOpenFileName or Finish last set.
DWORD CommDlgExtendedError() { return WindowSystem::Get().CommonDialogError(); }

}  // extern "C"
