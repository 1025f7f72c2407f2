/*
 * Drives the organizer's category tree view, which mirrors the preset library's nested category
 * folders. Init attaches the control and loads its menu, drag cursor and images; Build then walks
 * the library recursively and stores each category's kind, factory or user, in the item's lParam.
 * Create, rename, delete, move and copy all go to the library first and only then to the tree, and
 * the selected item's backslash-joined path in m_path follows each change. Selection changes
 * refill the panes' preset list. Drag and drop arrive as FX_MSG_DRAG with a CFxDragTracker.
 * m_keep_record, set for a scope by KeepingRecord, stops selections made by code from taking the
 * category's effect into the record.
 */
#include "organizer/CFxCategoryTree.h"

#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"
#include "platform/res/Resources.h"
#include "organizer/CFxPresetList.h"
#include "organizer/FxOrganizerIds.h"
#include "platform/kernel/Files.h"

namespace {

// While it lives, the tree's selections keep the record's settings.
class KeepingRecord {
public:
    // Saves the flag's old value and sets it; the destructor restores that value rather than
    // false, so nested guards unwind correctly.
    explicit KeepingRecord(bool& flag) : m_flag(flag), m_was(flag) { flag = true; }
    ~KeepingRecord() { m_flag = m_was; }
    KeepingRecord(const KeepingRecord&) = delete;
    KeepingRecord& operator=(const KeepingRecord&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

constexpr UINT kCategoryImages = 362;
constexpr COLORREF kImageMask = RGB(0xFF, 0x00, 0xFF);
constexpr UINT kCategoryCursor = 106;
constexpr UINT kHelpFirstCategory = 50002;
constexpr UINT kMsgNameUsedCFxCategoryTree = 602;
constexpr UINT kMsgCategoryExistsCFxCategoryTree = 603;
constexpr UINT kMsgPresetExists = 604;
constexpr UINT kAskDelete = 605;
constexpr UINT kMsgBadCategoryName = 618;
constexpr UINT kMsgDeleteIncomplete = 619;
// Toolkit colours of selected and drop-highlighted items.
constexpr int kColourSelectedText = 23;
constexpr int kColourSelectedBack = 22;

// Builds a child's library path: "A" under "" is "A", and "B" under "A" is "A\B".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "\\" + name;
}

}  // namespace

// GetKind gives 0 for no item, so the first flag needs a real item below kFxMaxCategoryLevel; the
// other two are on only for user categories.
FxCategoryMenuState FxCategoryMenuRules(int kind, int level) {
    const bool user = kind == FX_CATEGORY_USER;
    return {kind != 0 && level < kFxMaxCategoryLevel, user, user};
}

CFxCategoryTree::CFxCategoryTree(CFxOrganizerPanes* panes) : m_panes(panes) {}

// Init may have created either of these before failing, so each is freed only if set.
CFxCategoryTree::~CFxCategoryTree() {
    if (m_menu)
        DestroyMenu(m_menu);
    if (m_images)
        ImageList_Destroy(m_images);
}

int CFxCategoryTree::Init(HWND dialog) {
    m_dialog = dialog;
    HWND control = GetDlgItem(dialog, FX_ID_CATEGORY_TREE);
    CFxCommonClient* client = CFxCommonClient::Global();
    // Attach binds this object to the control; any missing piece makes Init return 0.
    if (!control || !client || !Attach(control))
        return 0;
    m_shape.SetWindow(control);
    m_menu = LoadMenu(client->GetModule(), MAKEINTRESOURCE(kFxTreeMenu));
    m_drag_cursor = client->LoadCursor(MAKEINTRESOURCE(kCategoryCursor));
    HBITMAP strip = client->LoadBitmap(kCategoryImages);
    // A list of 16x16 masked images; pixels of kImageMask become transparent.
    m_images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR24, 2, 2);
    const bool images = strip && m_images && ImageList_AddMasked(m_images, strip, kImageMask) >= 0;
    // The image list keeps its own copy, so the strip is deleted whether or not adding it worked.
    if (strip)
        DeleteObject(strip);
    if (!m_menu || !m_drag_cursor || !images)
        return 0;
    SendMessage(control, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    Build(TVI_ROOT, "");
    // Selecting the first root item under the guard fills the list without taking that category's
    // effect into the record.
    const KeepingRecord keep(m_keep_record);
    Select(Next(nullptr, TVGN_ROOT));
    return 1;
}

// Wraps TVM_GETNEXTITEM; code picks the relation, and with TVGN_ROOT or TVGN_CARET a null item
// asks about the whole tree.
HTREEITEM FxTreeViewShape::Next(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
FxTreeNode FxTreeViewShape::Parent(FxTreeNode item) const { return Node(Next(Item(item), TVGN_PARENT)); }
FxTreeNode FxTreeViewShape::FirstChild(FxTreeNode item) const {
    // A null node stands for the hidden root, whose first child is the first top-level item.
    return Node(item ? Next(Item(item), TVGN_CHILD) : Next(nullptr, TVGN_ROOT));
}
FxTreeNode FxTreeViewShape::NextSibling(FxTreeNode item) const { return Node(Next(Item(item), TVGN_NEXT)); }
FxTreeNode FxTreeViewShape::PreviousSibling(FxTreeNode item) const { return Node(Next(Item(item), TVGN_PREVIOUS)); }
std::string FxTreeViewShape::Text(FxTreeNode item) const {
    // Names longer than the buffer come back cut.
    char text[256] = {};
    TVITEM tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = Item(item);
    tv.pszText = text;
    tv.cchTextMax = sizeof(text);
    SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// The kind is the item's lParam set by Insert; a null item reports 0.
int CFxCategoryTree::GetKind(HTREEITEM item) const {
    if (!item)
        return 0;
    TVITEM tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    SendMessage(m_hwnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    return static_cast<int>(tv.lParam);
}

HTREEITEM CFxCategoryTree::Insert(HTREEITEM parent, const char* name, int kind) {
    // Factory categories use images 2 and 3, user ones 0 and 1; the second of each pair shows
    // while the item is selected.
    const int image = kind == FX_CATEGORY_FACTORY ? 2 : 0;
    TVINSERTSTRUCT insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    // TVI_SORT keeps siblings sorted wherever an item is added.
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(name);
    insert.item.iImage = image;
    insert.item.iSelectedImage = image + 1;
    insert.item.lParam = kind;
    return reinterpret_cast<HTREEITEM>(SendMessage(m_hwnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Each category found under path is inserted and then filled with its own sub-categories; an item
// that fails to insert is not descended into.
void CFxCategoryTree::Build(HTREEITEM parent, const std::string& path) {
    CFxPresetLibrary& library = m_panes->GetLibrary();
    char name[256];
    int kind = 0;
    HANDLE search = library.FindFirstEntry(path.c_str(), name, &kind, 1);
    // A failed search leaves parent without children.
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (HTREEITEM item = Insert(parent, name, kind == FX_ENTRY_FACTORY ? FX_CATEGORY_FACTORY : FX_CATEGORY_USER))
            Build(item, Join(path, name));
    } while (library.FindNextEntry(search, name, &kind, 1));
    library.FindClose(search);
}

void CFxCategoryTree::RemoveChildren(HTREEITEM item) {
    // Deleting the first child again and again empties the item, subtrees included.
    while (HTREEITEM child = Next(item, TVGN_CHILD))
        SendMessage(m_hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
}

bool CFxCategoryTree::EntryExists(const std::string& parent_path, const std::string& name) const {
    // Tree paths use backslashes, which become "/" before being joined onto the library root, so
    // "A\B" looks in root/A/B. Matching is case-insensitive, so a name differing only in case
    // counts as taken.
    std::string relative = parent_path;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    const std::filesystem::path folder = m_panes->GetLibrary().GetRoot() / relative;
    return zn::kernel::FindFileNoCase(folder, name).has_value();
}

void CFxCategoryTree::Select(HTREEITEM item) {
    // TVGN_CARET makes it the real selection, so the control sends TVN_SELCHANGED and
    // OnSelectionChanged runs; a null item clears the selection.
    SendMessage(m_hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    if (item)
        SendMessage(m_hwnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

void CFxCategoryTree::PostMessageId(UINT string_id) {
    // Posted, so the panes window shows the text after the current notification returns.
    PostMessage(m_panes->GetPanesWindow(), WM_COMMAND, FX_CMD_ORGANIZER_MESSAGE, static_cast<LPARAM>(string_id));
}

LRESULT CFxCategoryTree::OnNotify(NMHDR* header) {
    // Notifications from other controls are left alone.
    if (!header || header->hwndFrom != m_hwnd)
        return 0;
    switch (header->code) {
    case TVN_SELCHANGED:
        OnSelectionChanged(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem);
        return 0;
    case TVN_BEGINLABELEDIT:
        return OnBeginLabelEdit(*reinterpret_cast<NMTVDISPINFO*>(header));
    case TVN_ENDLABELEDIT:
        return OnEndLabelEdit(*reinterpret_cast<NMTVDISPINFO*>(header));
    case TVN_KEYDOWN:
        // Delete acts only when the selection is a user category.
        if (reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey == VK_DELETE && m_user_category)
            DeleteCategory();
        return 0;
    case TVN_BEGINDRAG:
    case TVN_BEGINRDRAG:
        StartDrag(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem, header->code == TVN_BEGINRDRAG);
        return 0;
    case NM_RCLICK:
        ShowContextMenu();
        // Nonzero tells the tree the right click was handled.
        return 1;
    case NM_CUSTOMDRAW:
        return CustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(header));
    default:
        return 0;
    }
}

void CFxCategoryTree::OnSelectionChanged(HTREEITEM item) {
    // The help hint is posted only on the tree's first selection.
    if (m_first_selection) {
        m_first_selection = false;
        PostMessage(m_panes->GetPanesWindow(), WM_COMMAND, FX_CMD_ORGANIZER_HELP, kHelpFirstCategory);
    }
    m_selected = item;
    // The path is worked out once here and reused by the list, renames and StoreSelection.
    m_path = item ? PathOf(item) : std::string();
    m_user_category = GetKind(item) == FX_CATEGORY_USER;
    if (item) {
        m_panes->GetList().Fill(m_path);
        // Selections made under a KeepingRecord keep the record's settings, while other selections
        // take the category's effect.
        if (!m_keep_record)
            m_panes->GetList().TakeCategoryEffect();
    }
    m_panes->UpdateButtons();
    m_panes->UpdateTexts();
}

LRESULT CFxCategoryTree::OnBeginLabelEdit(const NMTVDISPINFO& info) {
    if (GetKind(info.item.hItem) != FX_CATEGORY_USER)
        return TRUE;  // factory categories keep their names
    // The old path is kept because the label already shows the new name when the edit ends.
    m_edit_path = PathOf(info.item.hItem);
    m_editing = true;
    // The dialog's default button is pointed at FX_ID_END_LABEL_EDIT for the edit; the old default
    // is remembered so OnEndLabelEdit can put it back.
    m_previous_default = SendMessage(m_dialog, DM_GETDEFID, 0, 0);
    SendMessage(m_dialog, DM_SETDEFID, FX_ID_END_LABEL_EDIT, 0);
    return FALSE;
}

LRESULT CFxCategoryTree::OnEndLabelEdit(const NMTVDISPINFO& info) {
    m_editing = false;
    // DM_GETDEFID has DC_HASDEFID in its high word only when a default existed, so nothing is
    // restored otherwise.
    if (HIWORD(m_previous_default) == DC_HASDEFID)
        SendMessage(m_dialog, DM_SETDEFID, LOWORD(m_previous_default), 0);
    // A null text means the edit was cancelled; FALSE keeps the old label.
    if (!info.item.pszText)
        return FALSE;
    const std::string name = info.item.pszText;
    // An empty or unchanged name changes nothing on disk.
    if (name.empty() || name == Text(Node(info.item.hItem)))
        return FALSE;
    if (!FxIsSafeCategoryName(name)) {
        PostMessageId(kMsgBadCategoryName);
        return FALSE;
    }
    HTREEITEM parent = Next(info.item.hItem, TVGN_PARENT);
    const std::string parent_path = parent ? PathOf(parent) : std::string();
    // The name is checked among the sibling folders on disk.
    if (EntryExists(parent_path, name)) {
        PostMessageId(kMsgNameUsedCFxCategoryTree);
        return FALSE;
    }
    const std::string new_path = Join(parent_path, name);
    // If the library cannot rename, FALSE makes the control drop the typed name.
    if (!m_panes->GetLibrary().RenameCategory(m_edit_path.c_str(), new_path.c_str()))
        return FALSE;
    // The selection's path follows the rename, also when the selection lies below it.
    if (m_selected && FxTreeIsWithin(m_shape, Node(m_selected), Node(info.item.hItem)))
        m_path = new_path + m_path.substr(m_edit_path.size());
    m_panes->UpdateTexts();
    // TRUE lets the control keep the new text.
    return TRUE;
}

void CFxCategoryTree::EndLabelEdit() {
    if (m_editing)
        SendMessage(m_hwnd, TVM_ENDEDITLABELNOW, FALSE, 0);
}

void CFxCategoryTree::CreateCategoryUnder(HTREEITEM parent) {
    // A null parent means a top-level category, which this check does not limit.
    if (parent && FxTreeLevel(m_shape, Node(parent)) >= kFxMaxCategoryLevel)
        return;
    CFxPresetLibrary& library = m_panes->GetLibrary();
    const std::string parent_path = parent ? PathOf(parent) : std::string();
    char name[256] = {};
    // The library picks a free name and creates the folder first; the tree changes only once both
    // worked.
    if (!library.MakeCategoryName(parent_path.c_str(), name) || !library.CreateCategory(parent_path.c_str(), name))
        return;
    HTREEITEM item = Insert(parent, name, FX_CATEGORY_USER);
    if (!item)
        return;
    Select(item);
    SetFocus(m_hwnd);
    // The new item starts in label editing so the user can name it at once.
    SendMessage(m_hwnd, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item));
}

void CFxCategoryTree::NewCategory() { CreateCategoryUnder(nullptr); }

void CFxCategoryTree::NewSubCategory() {
    // A sub-category needs a selected category to go under.
    if (m_selected)
        CreateCategoryUnder(m_selected);
}

void CFxCategoryTree::RenameCategory() {
    if (m_selected && m_user_category) {
        SetFocus(m_hwnd);
        SendMessage(m_hwnd, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(m_selected));
    }
}

void CFxCategoryTree::DeleteCategory() {
    // Factory categories are never deleted here.
    if (m_selected && GetKind(m_selected) == FX_CATEGORY_USER)
        DeleteItem(m_selected);
}

void CFxCategoryTree::DeleteItem(HTREEITEM item) {
    CFxCommonClient* client = CFxCommonClient::Global();
    char question[512] = {};
    char caption[80] = {};
    // Without a common client the question and caption stay empty, but the box still asks.
    if (client) {
        client->LoadText(kAskDelete, question, sizeof(question));
        client->GetTitle(caption, sizeof(caption));
    }
    if (KELMessageBox(m_panes->GetPanesWindow(), question, caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string path = PathOf(item);
    // This is true also when the selection lies inside the branch being deleted.
    const bool was_selected = m_selected && FxTreeIsWithin(m_shape, Node(m_selected), Node(item));
    // A neighbour selected in place of a deleted category keeps the settings.
    const KeepingRecord keep(m_keep_record);
    if (m_panes->GetLibrary().DeleteCategory(path.c_str())) {
        // Selection state is cleared before the item goes, so the stored handle and path never
        // name the deleted category.
        if (was_selected) {
            m_selected = nullptr;
            m_path.clear();
            m_user_category = false;
        }
        SendMessage(m_hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
        if (was_selected)
            Select(Next(nullptr, TVGN_CARET) ? Next(nullptr, TVGN_CARET) : Next(nullptr, TVGN_ROOT));
    } else {
        // Part of the branch may be gone: show what the disk still holds.
        std::error_code error;
        std::string relative = path;
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        // A folder still on disk is rebuilt from the library, and a folder that is gone loses its
        // item.
        if (std::filesystem::is_directory(m_panes->GetLibrary().GetRoot() / relative, error)) {
            RemoveChildren(item);
            Build(item, path);
        } else {
            SendMessage(m_hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
        }
        if (was_selected) {
            m_selected = nullptr;
            // m_path still holds the old path, so a surviving category is selected again;
            // otherwise the first root item is.
            Select(FindPath(m_path));
            if (!Next(nullptr, TVGN_CARET))
                Select(Next(nullptr, TVGN_ROOT));
        }
        PostMessageId(kMsgDeleteIncomplete);
    }
    m_panes->UpdateButtons();
    m_panes->UpdateTexts();
}

void CFxCategoryTree::SelectNext() {
    // Does nothing when FxTreeNext finds no item from the current selection.
    if (HTREEITEM next = Item(FxTreeNext(m_shape, Node(m_selected))))
        Select(next);
}

void CFxCategoryTree::SelectPrevious() {
    if (HTREEITEM previous = Item(FxTreePrevious(m_shape, Node(m_selected))))
        Select(previous);
}

void CFxCategoryTree::StoreSelection() {
    FxPresetRecord* record = m_panes->GetRecord();
    if (!record)
        return;
    // The field is zeroed first, so a path too long to fit with a terminating zero is stored as
    // empty rather than cut.
    std::memset(record->category, 0, sizeof(record->category));
    if (m_path.size() < sizeof(record->category))
        std::memcpy(record->category, m_path.data(), m_path.size());
}

void CFxCategoryTree::RestoreSelection() {
    FxPresetRecord* record = m_panes->GetRecord();
    if (!record || !record->category[0])
        return;
    // strnlen keeps the read inside the field even when the stored path fills it with no
    // terminating zero.
    const std::string stored(record->category, strnlen(record->category, sizeof(record->category)));
    // m_path takes the stored path even when no item matches it.
    m_path = stored;
    if (HTREEITEM item = FindPath(stored)) {
        const KeepingRecord keep(m_keep_record);
        if (item == m_selected)
            OnSelectionChanged(item);  // the list is filled again all the same
        else
            Select(item);
    }
}

// Returns -1 when the target already holds a category of that name, 0 when the library fails, and
// 1 once the library succeeded, even if the tree could not show the result.
int CFxCategoryTree::Relocate(HTREEITEM item, HTREEITEM target, bool copy) {
    CFxPresetLibrary& library = m_panes->GetLibrary();
    const std::string name = Text(Node(item));
    const std::string path = PathOf(item);
    const std::string target_path = target ? PathOf(target) : std::string();
    if (EntryExists(target_path, name))
        return -1;
    // Copying takes the current record along; moving does not use it.
    const int done = copy ? library.CopyCategory(path.c_str(), target_path.c_str(), name.c_str(), m_panes->GetRecord())
                          : library.MoveCategory(path.c_str(), target_path.c_str(), name.c_str());
    if (!done) {
        // A copy that stopped half-way stays on disk; show what is there.
        if (copy && EntryExists(target_path, name))
            if (HTREEITEM partial = Insert(target, name.c_str(), FX_CATEGORY_USER))
                Build(partial, Join(target_path, name));
        return 0;
    }
    const bool had_selection = m_selected && FxTreeIsWithin(m_shape, Node(m_selected), Node(item));
    // The part of the selected path below the moved category, for example "\C" when "A\B" moves
    // and "A\B\C" is selected.
    const std::string below = had_selection ? m_path.substr(path.size()) : std::string();
    // A copy is always a user category; a move keeps the kind it had.
    HTREEITEM added = Insert(target, name.c_str(), copy ? FX_CATEGORY_USER : GetKind(item));
    if (!added)
        return 1;
    Build(added, Join(target_path, name));
    if (!copy) {
        // The selected category moved with it: the same presets, the same settings.
        const KeepingRecord keep(m_keep_record);
        if (had_selection) {
            m_selected = nullptr;
            // Rebases the selection: "A\B\C", with "A\B" moved under "D", becomes "D\B\C".
            m_path = Join(target_path, name) + below;
        }
        // The old item goes only after the new branch is built, and the selection is then found
        // again by its new path.
        SendMessage(m_hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
        if (had_selection)
            Select(FindPath(m_path));
    }
    return 1;
}

int CFxCategoryTree::MoveCategory(HTREEITEM item, HTREEITEM target) { return item ? Relocate(item, target, false) : 0; }

int CFxCategoryTree::CopyCategory(HTREEITEM item, HTREEITEM target) { return item ? Relocate(item, target, true) : 0; }

void CFxCategoryTree::StartDrag(HTREEITEM item, bool right_button) {
    // No drag starts while a label is being edited.
    if (!item || m_editing)
        return;
    // Factory categories are only copied: with the left button nothing takes them.
    const bool factory = GetKind(item) == FX_CATEGORY_FACTORY;
    UINT flags = right_button ? FX_DRAG_RIGHT_BUTTON : 0;
    if (factory)
        flags |= FX_DRAG_NO_MOVE;
    // The item handle travels as the tracker's data and comes back in TestCategoryDrop and
    // DropCategory.
    CFxDragTracker tracker(m_panes->GetPanesWindow(), m_hwnd, FX_DRAG_CATEGORY, item, flags, m_drag_cursor);
    tracker.Run();
}

void CFxCategoryTree::ShowContextMenu() {
    POINT screen{};
    GetCursorPos(&screen);
    UINT flags = 0;
    HTREEITEM item = ItemAt(screen, &flags);
    // A click beside an item counts as a click on empty space, so the item-bound commands are
    // grayed.
    if (!(flags & TVHT_ONITEM))
        item = nullptr;
    HMENU popup = m_menu ? GetSubMenu(m_menu, 0) : nullptr;
    if (!popup)
        return;
    // FxTreeLevel is given a null node when nothing was hit.
    const FxCategoryMenuState state = FxCategoryMenuRules(GetKind(item), FxTreeLevel(m_shape, Node(item)));
    auto enable = [&](UINT id, bool on) { EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(FX_CMD_CATEGORY_NEW_SUB, state.new_sub);
    enable(FX_CMD_CATEGORY_DELETE, state.remove);
    enable(FX_CMD_CATEGORY_RENAME, state.rename);
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_panes->GetPanesWindow(), nullptr));
    switch (command) {
    case FX_CMD_CATEGORY_NEW:
        NewCategory();
        break;
    case FX_CMD_CATEGORY_NEW_SUB:
        CreateCategoryUnder(item);
        break;
    case FX_CMD_CATEGORY_DELETE:
        DeleteItem(item);
        break;
    case FX_CMD_CATEGORY_RENAME:
        SetFocus(m_hwnd);
        SendMessage(m_hwnd, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item));
        break;
    default:
        break;
    }
}

LRESULT CFxCategoryTree::CustomDraw(NMTVCUSTOMDRAW* draw) {
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    // Selected and drop-highlighted items take the toolkit's colours; all others draw as usual.
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && (draw->nmcd.uItemState & (CDIS_SELECTED | CDIS_DROPHILITED))) {
        draw->clrText = KELGetColor(kColourSelectedText, 0);
        draw->clrTextBk = KELGetColor(kColourSelectedBack, 0);
    }
    return CDRF_DODEFAULT;
}

bool CFxCategoryTree::AcceptsCategory(HTREEITEM dragged, HTREEITEM target, bool right_button) const {
    // Without a target item nothing is accepted.
    if (!target)
        return false;
    const FxCategoryDrop drop{Node(dragged), GetKind(dragged) == FX_CATEGORY_FACTORY, right_button,
                              FxDropPlace::kOverItem, Node(target)};
    return FxCategoryDropAccepted(m_shape, drop);
}

HTREEITEM CFxCategoryTree::ItemAt(POINT screen, UINT* flags) const {
    TVHITTESTINFO hit{};
    hit.pt = screen;
    // TVM_HITTEST needs client coordinates.
    ScreenToClient(m_hwnd, &hit.pt);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(m_hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    *flags = hit.flags;
    return item;
}

bool CFxCategoryTree::TestCategoryDrop(CFxDragTracker& tracker, HTREEITEM* target) {
    UINT flags = 0;
    HTREEITEM item = ItemAt(tracker.GetPoint(), &flags);
    FxCategoryDrop drop;
    drop.dragged = Node(static_cast<HTREEITEM>(const_cast<void*>(tracker.GetData())));
    drop.factory = GetKind(Item(drop.dragged)) == FX_CATEGORY_FACTORY;
    drop.right_button = tracker.IsRightButton();
    // A point outside the control counts as outside, any part of an item as over it, and any other
    // point in the control as over nothing.
    if (flags & (TVHT_ABOVE | TVHT_BELOW | TVHT_TOLEFT | TVHT_TORIGHT))
        drop.place = FxDropPlace::kOutside;
    else if (item && (flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT)))
        drop.place = FxDropPlace::kOverItem;
    else
        drop.place = FxDropPlace::kOverNothing;
    // Only a drop over an item has a target; every other place passes node 0, and the target comes
    // back null.
    drop.target = drop.place == FxDropPlace::kOverItem ? Node(item) : 0;
    *target = Item(drop.target);
    return FxCategoryDropAccepted(m_shape, drop);
}

void CFxCategoryTree::OnDrag(WPARAM event, CFxDragTracker& tracker) {
    auto highlight = [this](HTREEITEM item) {
        SendMessage(m_hwnd, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    };
    HTREEITEM target = nullptr;
    bool accepted = false;
    // Leaving the control clears the highlight and tells the tracker nothing is accepted.
    if (event == FX_DRAG_LEAVE) {
        highlight(nullptr);
        tracker.SetAccepted(0);
        return;
    }
    if (tracker.GetKind() == FX_DRAG_CATEGORY) {
        accepted = TestCategoryDrop(tracker, &target);
    } else if (tracker.GetKind() == FX_DRAG_PRESET) {
        UINT flags = 0;
        target = ItemAt(tracker.GetPoint(), &flags);
        if (!(flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT)))
            target = nullptr;
        // A preset may go to any item except the selected category.
        accepted = target && target != m_selected && tracker.CanDrop();
    }
    // Hovering only shows and reports acceptance; other events go on to the drop.
    if (event == FX_DRAG_HOVER) {
        highlight(accepted ? target : nullptr);
        tracker.SetAccepted(accepted ? 1 : 0);
        return;
    }
    // The target stays highlighted while the drop menu is open.
    if (accepted) {
        highlight(target);
        if (tracker.GetKind() == FX_DRAG_CATEGORY)
            DropCategory(tracker, target);
        else
            DropPreset(tracker, target);
    }
    // The highlight is cleared after the drop, whether or not it was accepted.
    highlight(nullptr);
}

void CFxCategoryTree::DropCategory(CFxDragTracker& tracker, HTREEITEM target) {
    UINT command = FX_CMD_DROP_MOVE;
    // A right-button drag asks through the drop menu; a left-button drag always means move.
    if (tracker.IsRightButton())
        command = tracker.TrackDropMenu(m_panes->GetPanesWindow(), m_panes->GetDropMenu());
    // Any other choice, such as dismissing the menu, cancels.
    if (command != FX_CMD_DROP_MOVE && command != FX_CMD_DROP_COPY)
        return;
    HTREEITEM item = static_cast<HTREEITEM>(const_cast<void*>(tracker.Take()));
    // Factory categories carry FX_DRAG_NO_MOVE and can only be copied.
    if (command == FX_CMD_DROP_MOVE && (tracker.GetFlags() & FX_DRAG_NO_MOVE))
        return;
    // -1 from Relocate means the target already holds that name.
    if (Relocate(item, target, command == FX_CMD_DROP_COPY) < 0)
        PostMessageId(kMsgCategoryExistsCFxCategoryTree);
    m_panes->UpdateButtons();
    m_panes->UpdateTexts();
}

void CFxCategoryTree::DropPreset(CFxDragTracker& tracker, HTREEITEM target) {
    UINT command = FX_CMD_DROP_MOVE;
    if (tracker.IsRightButton())
        command = tracker.TrackDropMenu(m_panes->GetPanesWindow(), m_panes->GetDropMenu());
    if (command != FX_CMD_DROP_MOVE && command != FX_CMD_DROP_COPY)
        return;
    if (command == FX_CMD_DROP_MOVE && (tracker.GetFlags() & FX_DRAG_NO_MOVE))
        return;
    // The dragged preset is identified by its name string.
    const std::string name = static_cast<const char*>(tracker.Take());
    CFxPresetList& list = m_panes->GetList();
    const int result = command == FX_CMD_DROP_COPY ? list.CopyToCategory(name, target) : list.MoveToCategory(name, target);
    // A negative result means a preset of that name is already in the target.
    if (result < 0)
        PostMessageId(kMsgPresetExists);
}

LRESULT CFxCategoryTree::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The tracker reports drag events as FX_MSG_DRAG, with the event in wparam and itself in
    // lparam; other messages go to the base window.
    if (message == FX_MSG_DRAG && lparam) {
        OnDrag(wparam, *reinterpret_cast<CFxDragTracker*>(lparam));
        return 0;
    }
    return CFxWindow::WindowProc(hwnd, message, wparam, lparam);
}
