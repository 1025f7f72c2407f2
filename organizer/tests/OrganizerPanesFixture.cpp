#include "organizer/tests/OrganizerPanesFixture.h"

#include <cstring>

#include "platform/res/Resources.h"
#include "ui/CFxPreview.h"

namespace zn::organizer::testing {

namespace {

constexpr UINT kPanesTemplate = 9210;

}  // namespace

OrganizerPanesFixture::OrganizerPanesFixture() {
    Install("Alpha");
    m_library.Init(this);
}

OrganizerPanesFixture::~OrganizerPanesFixture() {
    if (m_window)
        DestroyWindow(m_window);
    m_tree.reset();
    m_list.reset();
    if (m_drop_menu)
        DestroyMenu(m_drop_menu);
    zn::user::ClearDialogScripts();
    zn::user::UseRealClock();
}

void OrganizerPanesFixture::Open() {
    ASSERT_EQ(m_library.Generate(nullptr), 1);
    ASSERT_TRUE(m_host.Load("Alpha"));
    m_record = NewRecord(40960);
    ASSERT_EQ(m_host.GetDefaults(m_record), 1);
    m_tree = std::make_unique<CFxCategoryTree>(this);
    m_list = std::make_unique<CFxPresetList>(this);
    m_drop_menu = LoadMenu(nullptr, MAKEINTRESOURCE(FX_MENU_DROP));
    ASSERT_NE(m_drop_menu, nullptr);
    m_window = CreateDialogParam(nullptr, MAKEINTRESOURCE(kPanesTemplate), nullptr, &Proc, reinterpret_cast<LPARAM>(this));
    ASSERT_NE(m_window, nullptr);
    ASSERT_EQ(m_list->Init(m_window), 1);
    ASSERT_EQ(m_tree->Init(m_window), 1);
    zn::user::SetTestClock(1000);
    ShowWindow(m_window, SW_SHOW);
    zn::user::PumpMessages(m_window);
}

INT_PTR OrganizerPanesFixture::Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<OrganizerPanesFixture*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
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
        if (begins_drag && self->m_on_begin_drag)
            self->m_on_begin_drag();
        if (header->idFrom == FX_ID_CATEGORY_TREE && self->m_tree)
            result = self->m_tree->OnNotify(header);
        else if (header->idFrom == FX_ID_PRESET_LIST && self->m_list)
            result = self->m_list->OnNotify(header);
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, result);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wparam);
        if (id == FX_CMD_ORGANIZER_MESSAGE)
            self->m_messages.push_back(lparam);
        else if (id == FX_CMD_ORGANIZER_HELP)
            self->m_help.push_back(lparam);
        else if (id == FX_PREVIEW_OPEN || id == FX_PREVIEW_CLOSE || id == FX_PREVIEW_PLAY)
            self->m_preview.push_back(id);
        else if (id == FX_ID_END_LABEL_EDIT) {
            self->m_tree->EndLabelEdit();
            self->m_list->EndLabelEdit();
        }
        return TRUE;
    }
    return FALSE;
}

int OrganizerPanesFixture::ConfigurePreset() {
    ++m_configured;
    return 0;
}

std::vector<LPARAM> OrganizerPanesFixture::Pump() {
    zn::user::PumpMessages(m_window);
    return std::exchange(m_messages, {});
}

void OrganizerPanesFixture::SelectCategory(const std::string& path) {
    HTREEITEM item = Find(path);
    ASSERT_NE(item, nullptr) << path;
    SendMessage(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    zn::user::PumpMessages(m_window);
    ASSERT_EQ(m_tree->GetSelected(), item);
}

std::vector<std::string> OrganizerPanesFixture::Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_list->GetCount(); ++i)
        out.push_back(m_list->GetItemText(i));
    return out;
}

int OrganizerPanesFixture::IndexOf(const std::string& name) const {
    const auto items = Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == name)
            return static_cast<int>(i);
    return -1;
}

void OrganizerPanesFixture::SelectPreset(const std::string& name) {
    const int index = IndexOf(name);
    ASSERT_GE(index, 0) << name;
    LVITEM state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    zn::user::PumpMessages(m_window);
}

void OrganizerPanesFixture::EditTreeLabel(HTREEITEM item, const std::string& text) {
    HWND edit = reinterpret_cast<HWND>(SendMessage(Tree(), TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, text.c_str());
    SendMessage(Tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
}

void OrganizerPanesFixture::EditListLabel(int index, const std::string& text) {
    HWND edit = reinterpret_cast<HWND>(SendMessage(List(), LVM_GETEDITCONTROL, 0, 0));
    if (!edit)
        edit = reinterpret_cast<HWND>(SendMessage(List(), LVM_EDITLABEL, static_cast<WPARAM>(index), 0));
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, text.c_str());
    SetFocus(Tree());  // the editor commits when it loses the focus
    zn::user::PumpMessages(m_window);
}

void OrganizerPanesFixture::SavePreset(const std::string& folder, const std::string& name, std::uint32_t kind) {
    FxPresetRecord* record = NewRecord(m_record ? m_record->capacity : 40960);
    ASSERT_EQ(m_host.GetDefaults(record), 1);
    record->kind = kind;
    ASSERT_EQ(m_library.SavePreset(record, folder.c_str(), name.c_str(), 1), 1);
}

void OrganizerPanesFixture::Drag(int button_vk, POINT from, POINT to) {
    zn::user::AdvanceTestClock(5000);
    zn::user::InjectMouseDown(button_vk, from);
    zn::user::InjectMouseMove({from.x + 10, from.y + 10});
    zn::user::InjectMouseMove(to);
    zn::user::InjectMouseUp(button_vk, to);
}

POINT OrganizerPanesFixture::TreeItemPoint(HTREEITEM item) const {
    RECT rect{};
    std::memcpy(&rect, &item, sizeof(item));  // the item goes in, the rectangle comes out
    SendMessage(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    return zn::user::ScreenPoint(Tree(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

POINT OrganizerPanesFixture::ListItemPoint(int index) const {
    RECT rect{};
    rect.left = LVIR_ICON;
    SendMessage(List(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return zn::user::ScreenPoint(List(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

}  // namespace zn::organizer::testing
