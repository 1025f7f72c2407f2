/*
 * Hosts the category tree and preset list in a dialog made from a resource template, and records
 * what they report so tests can drive and inspect them. OpenPanes creates the tree and list
 * objects and the drop menu, then the dialog. The dialog procedure finds this object through the
 * window's user data and routes notifications to the tree or list by control id, while collecting
 * message ids, help ids and preview commands in vectors. Selection helpers send control messages
 * and pump the queue, so the resulting notifications are handled before they return. The free
 * functions turn items into screen points for injected mouse input and save screenshots that
 * include a popup.
 */
#include "organizer/tests/OrganizerPanesWindow.h"

#include <cstring>

#include "organizer/FxOrganizerIds.h"
#include "platform/gdi/GdiPort.h"
#include "platform/res/Resources.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxPreview.h"

namespace zn::organizer::testing {

namespace {

constexpr UINT kPanesTemplate = 9210;

}  // namespace

OrganizerPanesWindow::~OrganizerPanesWindow() {
    // The dialog is destroyed first so messages it sends while closing still find the tree and
    // list objects alive.
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
    m_tree.reset();
    m_list.reset();
    if (m_drop_menu)
        DestroyMenu(m_drop_menu);
}

bool OrganizerPanesWindow::OpenPanes(CFxPresetLibrary* library, FxPresetRecord* record) {
    m_panes_library = library;
    m_record = record;
    m_tree = std::make_unique<CFxCategoryTree>(this);
    m_list = std::make_unique<CFxPresetList>(this);
    m_drop_menu = LoadMenu(nullptr, MAKEINTRESOURCE(kFxDropMenu));
    m_window = CreateDialogParam(nullptr, MAKEINTRESOURCE(kPanesTemplate), nullptr, &Proc, reinterpret_cast<LPARAM>(this));
    // Every step must succeed; the list is initialised before the tree, and a failing list leaves
    // the tree uninitialised.
    return m_drop_menu && m_window && m_list->Init(m_window) && m_tree->Init(m_window);
}

INT_PTR OrganizerPanesWindow::Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // This is null until WM_INITDIALOG stores the pointer passed through CreateDialogParam, so
    // earlier messages get the default handling.
    auto* self = reinterpret_cast<OrganizerPanesWindow*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, GWLP_USERDATA, lparam);
        return TRUE;
    }
    if (!self)
        return FALSE;
    if (message == kTakeCapture) {
        SetCapture(dialog);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        LRESULT result = 0;
        const bool begins_drag = header->code == TVN_BEGINDRAG || header->code == TVN_BEGINRDRAG ||
                                 header->code == LVN_BEGINDRAG || header->code == LVN_BEGINRDRAG;
        // This runs before the control's own handler so a test can act at the moment a drag
        // starts.
        if (begins_drag && self->m_on_begin_drag)
            self->m_on_begin_drag();
        if (header->idFrom == FX_ID_CATEGORY_TREE && self->m_tree)
            result = self->m_tree->OnNotify(header);
        else if (header->idFrom == FX_ID_PRESET_LIST && self->m_list)
            result = self->m_list->OnNotify(header);
        // A dialog procedure returns a notification's result through DWLP_MSGRESULT, not through
        // its return value.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, result);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wparam);
        if (id == FX_CMD_ORGANIZER_MESSAGE) {
            self->m_messages.push_back(lparam);
        } else if (id == FX_CMD_ORGANIZER_HELP) {
            self->m_help.push_back(lparam);
        } else if (id == FX_PREVIEW_OPEN || id == FX_PREVIEW_CLOSE || id == FX_PREVIEW_PLAY) {
            self->m_preview.push_back(id);
        } else if (id == FX_ID_END_LABEL_EDIT) {
            self->m_tree->EndLabelEdit();
            self->m_list->EndLabelEdit();
        } else if (id == IDCANCEL && self->m_quit_on_cancel) {
            DestroyWindow(dialog);
            PostQuitMessage(0);
        }
        return TRUE;
    }
    return FALSE;
}

int OrganizerPanesWindow::ConfigurePreset() {
    // This only counts calls and returns 0 every time.
    ++m_configured;
    return 0;
}

bool OrganizerPanesWindow::SelectCategory(const std::string& path) {
    HTREEITEM item = Find(path);
    if (!item)
        return false;
    SendMessage(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    zn::user::PumpMessages(m_window);
    // The call succeeds only if the tree object itself holds the item as selected after the pumped
    // notifications.
    return m_tree->GetSelected() == item;
}

bool OrganizerPanesWindow::SelectPreset(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    LVITEM state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    zn::user::PumpMessages(m_window);
    return true;  // a preset that does not load leaves the unsaved item selected
}

std::vector<std::string> OrganizerPanesWindow::Items() const {
    std::vector<std::string> out;
    // Texts stay in list order, so index i here matches list index i.
    for (int i = 0; i < m_list->GetCount(); ++i)
        out.push_back(m_list->GetItemText(i));
    return out;
}

int OrganizerPanesWindow::IndexOf(const std::string& name) const {
    const auto items = Items();
    // The first match wins, so a later duplicate name is never returned.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool SaveWindowWithPopup(HWND window, HWND popup, const std::filesystem::path& path) {
    HBITMAP picture = zn::user::CaptureWindow(window);
    if (!picture)
        return false;
    // A popup that is absent or fails to capture leaves the window picture as it is.
    if (HBITMAP menu = popup ? zn::user::CaptureWindow(popup) : nullptr) {
        RECT w{}, p{};
        GetWindowRect(window, &w);
        GetWindowRect(popup, &p);
        HDC to = CreateCompatibleDC(nullptr), from = CreateCompatibleDC(nullptr);
        HGDIOBJ old_to = SelectObject(to, picture), old_from = SelectObject(from, menu);
        // The popup is drawn at its offset from the window's corner: a window at (100,100) and a
        // popup at (150,180) put it at (50,80) in the picture, clipped at the picture's edge.
        BitBlt(to, p.left - w.left, p.top - w.top, p.right - p.left, p.bottom - p.top, from, 0, 0, SRCCOPY);
        SelectObject(to, old_to);
        SelectObject(from, old_from);
        DeleteDC(to);
        DeleteDC(from);
        DeleteObject(menu);
    }
    const bool saved = static_cast<bool>(zn::gdi::SavePng(picture, path));
    DeleteObject(picture);
    return saved;
}

POINT TreeItemScreenPoint(HWND tree, HTREEITEM item) {
    RECT rect{};
    // TVM_GETITEMRECT reads the item handle from the start of the RECT, and TRUE asks for the
    // rectangle of the text only.
    std::memcpy(&rect, &item, sizeof(item));  // the item goes in, the rectangle comes out
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    // The centre of the item is taken in tree client coordinates, e.g. left 20, right 80, top 40,
    // bottom 56 gives (50, 48), then converted to screen coordinates.
    return zn::user::ScreenPoint(tree, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

POINT ListItemScreenPoint(HWND list, int index) {
    RECT rect{};
    // LVM_GETITEMRECT reads which part to measure from left; LVIR_ICON takes the icon's bounds.
    rect.left = LVIR_ICON;
    SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return zn::user::ScreenPoint(list, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

}  // namespace zn::organizer::testing
