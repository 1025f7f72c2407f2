/*
 * Shows the presets of one category folder as a list-view of 64 x 64 icons and turns list actions
 * (selection, saving, renaming, deleting, dragging, the context menu) into calls on the preset
 * library and the record held by the panes object. Fill enumerates the category through the
 * library, stamps a badge on each icon and notes each file's effect name; a trailing unsaved item
 * stands for record settings that no listed preset holds, and ShowUnsaved adds or removes it.
 * Selecting a preset reads its file into the shared record, with the preview closed before the
 * read and reopened after it through commands sent to the panes window. m_selected names the
 * preset the record already holds, so re-selecting it reads nothing, and callers that filled the
 * record themselves set it before selecting. Drag events come back through WindowProc as
 * FX_MSG_DRAG.
 */
#include "organizer/CFxPresetList.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"
#include "platform/gdi/GdiPort.h"
#include "platform/res/Resources.h"
#include "organizer/CFxCategoryTree.h"
#include "organizer/FxOrganizerIds.h"
#include "platform/base/AsciiCase.h"
#include "ui/CFxPreview.h"

namespace {

constexpr UINT kPresetCursor = 105;
constexpr UINT kBadgeIds[3] = {201, 200, 202};
constexpr UINT kUnsavedIcon = 364;
constexpr UINT kUnsavedName = 616;
constexpr UINT kHelpFirstPreset = 50003;
constexpr UINT kMsgNameUsedCFxPresetList = 601;
constexpr UINT kMsgCategoryExistsCFxPresetList = 603;
constexpr UINT kMsgLoadFailed = 610;
// Colour indexes passed to KELGetColor for the list's background, also used behind item text, and
// for its text.
constexpr int kColourBack = 20;
constexpr int kColourText = 7;
constexpr const char* kExtensionPresetList = ".FBP";

// Copies a bitmap into badge as tightly packed 24-bit rows, top row first, because the negative
// biHeight asks GetDIBits for a top-down layout. GetDIBits pads each row to four bytes, so rows
// are copied without the padding: a 10-pixel-wide bitmap has 30 bytes of pixels in a 32-byte
// stride. Returns false for a null or empty bitmap, or when fewer rows than its height are read,
// and leaves badge untouched then.
bool ReadBadge(HBITMAP bitmap, FxBadge* badge) {
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    BITMAPINFO want{};
    want.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    want.bmiHeader.biWidth = info.bmWidth;
    want.bmiHeader.biHeight = -info.bmHeight;
    want.bmiHeader.biPlanes = 1;
    want.bmiHeader.biBitCount = 24;
    want.bmiHeader.biCompression = BI_RGB;
    const int stride = (info.bmWidth * 3 + 3) & ~3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * info.bmHeight);
    if (GetDIBits(nullptr, bitmap, 0, info.bmHeight, rows.data(), &want, DIB_RGB_COLORS) != info.bmHeight)
        return false;
    badge->width = info.bmWidth;
    badge->height = info.bmHeight;
    badge->pixels.clear();
    for (int y = 0; y < info.bmHeight; ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
        badge->pixels.insert(badge->pixels.end(), row, row + info.bmWidth * 3);
    }
    return true;
}

// A top-down 32-bit picture of a 64 x 64 icon.
HBITMAP IconBitmap(const std::uint8_t* pixels) {
    void* bits = nullptr;
    // Copies the 16384 bytes of a header icon straight into the DIB. Its rows are already top row
    // first, in blue, green, red, alpha order. A null bitmap is passed on to the caller.
    HBITMAP bitmap = zn::gdi::CreateTopDownDib32(kFxIconSize, kFxIconSize, &bits);
    if (bitmap && bits)
        std::memcpy(bits, pixels, kFxPresetIconBytes);
    return bitmap;
}

// True only for names longer than the four-character extension that end in ".FBP", compared
// case-sensitively, so a bare ".FBP" or a name ending in ".fbp" is not listed by Fill.
bool EndsWithExtension(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, kExtensionPresetList) == 0;
}

}  // namespace

// Only user items get any command enabled. For a user item, the first value is on just while the
// unsaved item is shown and is not itself the selection; the other two are always on.
FxPresetMenuState FxPresetMenuRules(int kind, bool unsaved_shown, bool unsaved_selected) {
    if (kind != FX_ITEM_USER)
        return {false, false, false};
    return {unsaved_shown && !unsaved_selected, true, true};
}

// Draws badge into the bottom-left corner of a 64 x 64 BGRA icon, clipped to the icon. It writes
// blue, green and red and keeps each pixel's alpha. Nothing is drawn when the badge holds fewer
// bytes than width x height x 3.
void FxApplyBadge(std::uint8_t* icon, const FxBadge& badge) {
    const int width = std::min<int>(badge.width, kFxIconSize);
    const int height = std::min<int>(badge.height, kFxIconSize);
    if (badge.pixels.size() < static_cast<std::size_t>(badge.width) * badge.height * 3)
        return;
    for (int y = 0; y < height; ++y) {
        // Bottom row on bottom row.
        const std::uint8_t* from = badge.pixels.data() + static_cast<std::size_t>(badge.height - 1 - y) * badge.width * 3;
        std::uint8_t* to = icon + static_cast<std::size_t>(kFxIconSize - 1 - y) * kFxIconSize * 4;
        for (int x = 0; x < width; ++x) {
            to[x * 4 + 0] = from[x * 3 + 0];
            to[x * 4 + 1] = from[x * 3 + 1];
            to[x * 4 + 2] = from[x * 3 + 2];
        }
    }
}

CFxPresetList::CFxPresetList(CFxOrganizerPanes* panes) : m_panes(panes) {}

// The menu loaded by Init belongs to the list and is destroyed with it.
CFxPresetList::~CFxPresetList() {
    if (m_menu)
        DestroyMenu(m_menu);
}

// Attaches the dialog's list control, then loads the context menu, drag cursor, three badges and
// the unsaved item's label. Returns 0 at the first of these that cannot be had and keeps whatever
// was loaded before it.
int CFxPresetList::Init(HWND dialog) {
    m_dialog = dialog;
    HWND control = GetDlgItem(dialog, FX_ID_PRESET_LIST);
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!control || !client || !Attach(control))
        return 0;
    m_menu = LoadMenu(client->GetModule(), MAKEINTRESOURCE(kFxListMenu));
    if (!m_menu)
        return 0;
    // Removed from the loaded menu once, so ShowContextMenu never offers this command.
    DeleteMenu(m_menu, FX_CMD_PRESET_UNUSED, MF_BYCOMMAND);
    m_drag_cursor = client->LoadCursor(MAKEINTRESOURCE(kPresetCursor));
    if (!m_drag_cursor)
        return 0;
    // Each bitmap is needed only until its pixels are copied into m_badges, so it is deleted
    // whether or not reading succeeded. The order of kBadgeIds decides which slot AddIcon uses for
    // which preset kind.
    for (int i = 0; i < 3; ++i) {
        HBITMAP bitmap = client->LoadBitmap(kBadgeIds[i]);
        const bool read = ReadBadge(bitmap, &m_badges[i]);
        if (bitmap)
            DeleteObject(bitmap);
        if (!read)
            return 0;
    }
    char name[256] = {};
    // This label may equal a preset's name. FindName and OnItemChanged tell the two apart by kind,
    // not by text.
    client->LoadText(kUnsavedName, name, sizeof(name));
    m_unsaved_name = name;
    SendMessage(control, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(KELGetColor(kColourBack, 0)));
    SendMessage(control, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(KELGetColor(kColourBack, 0)));
    SendMessage(control, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(KELGetColor(kColourText, 0)));
    return 1;
}

// Sent, not posted, so the panes window has acted on the preview command before this returns.
// Closing the preview therefore takes effect before the record is rewritten.
void CFxPresetList::Preview(WORD command) { SendMessage(m_panes->GetPanesWindow(), WM_COMMAND, command, 0); }

void CFxPresetList::ReloadPreview() {
    Preview(FX_PREVIEW_OPEN);
    Preview(FX_PREVIEW_PLAY);
}

// Posted, so the message is shown after the current notification handling has returned rather than
// in the middle of it.
void CFxPresetList::PostMessageId(UINT string_id) {
    PostMessage(m_panes->GetPanesWindow(), WM_COMMAND, FX_CMD_ORGANIZER_MESSAGE, static_cast<LPARAM>(string_id));
}

// Called after each change to the selection or the files, so the panes' buttons and texts follow
// it.
void CFxPresetList::Changed() {
    m_panes->UpdateButtons();
    m_panes->UpdateTexts();
}

int CFxPresetList::GetCount() const { return static_cast<int>(SendMessage(m_hwnd, LVM_GETITEMCOUNT, 0, 0)); }

int CFxPresetList::GetSelectedIndex() const {
    return static_cast<int>(SendMessage(m_hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// An item's kind lives in its lParam, set by AddItem. A negative index or a failed query gives 0.
int CFxPresetList::GetItemKind(int index) const {
    if (index < 0)
        return 0;
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return SendMessage(m_hwnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) ? static_cast<int>(item.lParam) : 0;
}

std::string CFxPresetList::GetItemText(int index) const {
    char text[256] = {};
    LVITEM item{};
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessage(m_hwnd, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Stamps a kind badge into header.icon itself, which changes the caller's header, then adds the
// icon to m_images or, when replace >= 0, overwrites that image slot. Factory presets get badge 0
// and FX_PRESET_KIND6 presets badge 2; other kinds get none. Returns the image index, or -1 when
// the bitmap or the replacement fails.
int CFxPresetList::AddIcon(FxPresetFileHeader& header, int replace) {
    if (header.kind == FX_PRESET_FACTORY)
        FxApplyBadge(header.icon, m_badges[0]);
    else if (header.kind == FX_PRESET_KIND6)
        FxApplyBadge(header.icon, m_badges[2]);
    HBITMAP bitmap = IconBitmap(header.icon);
    if (!bitmap)
        return -1;
    int index = replace;
    if (replace >= 0) {
        if (!ImageList_Replace(m_images, replace, bitmap, nullptr))
            index = -1;
    } else {
        index = ImageList_Add(m_images, bitmap, nullptr);
    }
    DeleteObject(bitmap);
    return index;
}

// Always appends, because iItem is the current count; the result is the new last index, or -1 when
// the control refuses the item. The kind goes into lParam, where GetItemKind and OnItemChanged
// read it.
int CFxPresetList::AddItem(const std::string& name, int kind, int image) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = GetCount();
    item.pszText = const_cast<char*>(name.c_str());
    item.iImage = image;
    item.lParam = kind;
    return static_cast<int>(SendMessage(m_hwnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

// A negative index, such as m_unsaved_index when no unsaved item exists, is ignored. When the
// selection changes, the control raises LVN_ITEMCHANGED, which reaches OnItemChanged; show also
// scrolls the item into view.
void CFxPresetList::SelectItem(int index, bool show) {
    if (index < 0)
        return;
    LVITEM state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(m_hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    if (show)
        SendMessage(m_hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

// Returns the index of the first item labelled name that is not the unsaved item, or -1; an empty
// name never matches. Each search starts after the previous hit, and a hit at or before it ends
// the loop. Example: a preset at 2 and the unsaved item at 5 share a label, so the first search
// returns 2. If only the unsaved item at 5 matches, the search from 5 finds nothing and -1 comes
// back.
int CFxPresetList::FindName(const std::string& name) const {
    if (name.empty())
        return -1;
    for (int from = -1;;) {
        LVFINDINFO find{};
        find.flags = LVFI_STRING;
        find.psz = name.c_str();
        const int index = static_cast<int>(
            SendMessage(m_hwnd, LVM_FINDITEM, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&find)));
        if (index < 0 || index <= from)
            return -1;
        if (GetItemKind(index) != FX_ITEM_UNSAVED)
            return index;
        from = index;
    }
}

void CFxPresetList::Arrange() { SendMessage(m_hwnd, LVM_ARRANGE, LVA_DEFAULT, 0); }

// Rebuilds the list from category's folder. The state tied to the old category is reset first, so
// the unsaved item is appended anew at the end instead of being looked up.
void CFxPresetList::Fill(const std::string& category) {
    m_category = category;
    m_selected.clear();
    m_effects.clear();
    m_unsaved_index = -1;
    SendMessage(m_hwnd, LVM_DELETEALLITEMS, 0, 0);
    // Each fill gets a fresh image list, and the one the control held before is destroyed once
    // replaced. The unsaved picture, when it loads, is the first image added.
    HIMAGELIST images = ImageList_Create(kFxIconSize, kFxIconSize, ILC_COLOR24, 20, 10);
    m_images = images;
    if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
            SendMessage(m_hwnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images))))
        ImageList_Destroy(old);
    m_unsaved_image = -1;
    if (CFxCommonClient* client = CFxCommonClient::Global()) {
        if (HBITMAP unsaved = client->LoadBitmap(kUnsavedIcon)) {
            m_unsaved_image = ImageList_Add(images, unsaved, nullptr);
            DeleteObject(unsaved);
        }
    }

    CFxPresetLibrary& library = m_panes->GetLibrary();
    // The header is over 16 KB, so it lives on the heap and is reused for every file.
    auto header = std::make_unique<FxPresetFileHeader>();
    char name[256];
    int kind = 0;
    HANDLE search = library.FindFirstEntry(category.c_str(), name, &kind, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string file = name;
            // Only preset entries whose names end in the extension are listed. The extension is
            // cut off because the library calls below use flag 1, which appends it again.
            if (kind != FX_ENTRY_PRESET || !EndsWithExtension(file))
                continue;
            file.resize(file.size() - 4);
            std::string effect;
            // A file whose icon cannot be read is skipped altogether, and its effect is not noted.
            if (!library.ReadPresetIcon(category.c_str(), file.c_str(), header.get(), 1, &effect))
                continue;
            // The effect is noted even when the icon cannot join the image list, though the item
            // is then not listed.
            m_effects[file] = std::move(effect);
            // Every header kind other than FX_PRESET_USER, FX_PRESET_KIND6 included, is listed as
            // a factory item.
            const int item_kind = header->kind == FX_PRESET_USER ? FX_ITEM_USER : FX_ITEM_FACTORY;
            const int image = AddIcon(*header);
            if (image >= 0)
                AddItem(file, item_kind, image);
        } while (library.FindNextEntry(search, name, &kind, 0));
        library.FindClose(search);
    }
    Arrange();
    ShowUnsaved(true);
    // The unsaved item at the end is selected, but the list shows the category's first presets.
    SelectItem(m_unsaved_index, false);
    SendMessage(m_hwnd, LVM_ENSUREVISIBLE, 0, FALSE);
}

// Keeps the record when a preset of the open category uses the record's effect module. Otherwise
// it goes through the other candidates in list order and stops at the first one it can read. If
// that one uses the current effect, nothing changes; if not, it replaces the record.
void CFxPresetList::TakeCategoryEffect() {
    FxPresetRecord* record = m_panes->GetRecord();
    // The record must hold at least its header before its module name can be read.
    if (!record || record->capacity < kFxPresetHeaderSize)
        return;
    const std::string current(FxPresetModuleName(*record));
    // The effects noted by Fill decide without reading: only the preset taken is read.
    std::vector<std::string> others;
    // A noted "" means the file names no effect, so it can neither match nor be taken.
    for (int i = 0; i < GetCount(); ++i) {
        if (GetItemKind(i) == FX_ITEM_UNSAVED)
            continue;
        const std::string name = GetItemText(i);
        const auto noted = m_effects.find(name);
        if (noted == m_effects.end()) {
            others.push_back(name);  // listed since: read to be known
        } else if (zn::EqualsNoCase(noted->second, current)) {
            return;  // the category holds the current effect: its settings stay
        } else if (!noted->second.empty()) {
            others.push_back(name);
        }
    }
    CFxPresetLibrary& library = m_panes->GetLibrary();
    // Each file is read into a scratch copy the size of the record, with capacity set so the
    // library knows how much room it has. The record is overwritten whole only once a different
    // effect is found, with the preview closed around it.
    std::vector<std::uint8_t> scratch(record->capacity);
    auto* read = reinterpret_cast<FxPresetRecord*>(scratch.data());
    read->capacity = record->capacity;
    for (const std::string& name : others) {
        if (!library.ReadPresetFile(m_category.c_str(), name.c_str(), read, 1))
            continue;
        if (zn::EqualsNoCase(FxPresetModuleName(*read), current))
            return;
        Preview(FX_PREVIEW_CLOSE);
        std::memcpy(record, scratch.data(), scratch.size());
        ReloadPreview();
        return;
    }
}

// Adds the unsaved item at the end or removes it, keeping m_unsaved_index as its index or -1.
// Adding it while it exists, or removing it while it is absent, changes nothing.
void CFxPresetList::ShowUnsaved(bool show) {
    if (m_unsaved_index >= 0) {
        // Found again: items before it may have gone.
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = FX_ITEM_UNSAVED;
        m_unsaved_index = static_cast<int>(
            SendMessage(m_hwnd, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    }
    if (m_unsaved_index < 0 && show) {
        m_unsaved_index = AddItem(m_unsaved_name, FX_ITEM_UNSAVED, m_unsaved_image);
        Arrange();
    } else if (m_unsaved_index >= 0 && !show) {
        SendMessage(m_hwnd, LVM_DELETEITEM, static_cast<WPARAM>(m_unsaved_index), 0);
        Arrange();
        m_unsaved_index = -1;
    }
}

// Acts only on an item becoming selected, not on deselection or other changes.
void CFxPresetList::OnItemChanged(const NMLISTVIEW& change) {
    if (!(change.uChanged & LVIF_STATE) || !(change.uNewState & LVIS_SELECTED) || (change.uOldState & LVIS_SELECTED))
        return;
    const std::string name = GetItemText(change.iItem);
    // Uses the notification's lParam when it is nonzero; otherwise the kind is read from the item.
    const int kind = static_cast<int>(change.lParam ? change.lParam : GetItemKind(change.iItem));
    // The unsaved item is told apart by its kind, so a preset of the same name still loads.
    const std::string key = kind == FX_ITEM_UNSAVED ? std::string() : name;
    // Selecting again the preset the record already holds reads nothing. The unsaved item always
    // goes on, with m_selected set to "".
    if (kind != FX_ITEM_UNSAVED && key == m_selected)
        return;
    m_selected = key;
    // RestoreSelection sets m_first_selection, so one help message is posted for the first
    // selection after it.
    if (m_first_selection) {
        m_first_selection = false;
        PostMessage(m_panes->GetPanesWindow(), WM_COMMAND, FX_CMD_ORGANIZER_HELP, kHelpFirstPreset);
    }
    LoadPreset(kind);
}

// Reads the selected preset into the record with the preview closed around the read. On failure it
// shows and selects the unsaved item, clears m_selected and posts the load-failed message. Returns
// 0 then and 1 otherwise, including for kinds that load nothing.
int CFxPresetList::LoadPreset(int kind) {
    int result = 1;
    if (kind == FX_ITEM_FACTORY || kind == FX_ITEM_USER) {
        Preview(FX_PREVIEW_CLOSE);
        if (m_panes->GetLibrary().ReadPresetFile(m_category.c_str(), m_selected.c_str(), m_panes->GetRecord(), 1)) {
            ShowUnsaved(false);
            ReloadPreview();
        } else {
            ShowUnsaved(true);
            m_selected.clear();
            SelectItem(m_unsaved_index);
            ReloadPreview();
            PostMessageId(kMsgLoadFailed);
            result = 0;
        }
    } else if (kind == FX_ITEM_UNSAVED) {
        ShowUnsaved(true);
    }
    Changed();
    return result;
}

// Writes the record as a new user preset under a unique name in folder and returns that name, or
// "" on failure. The preview is closed and left closed, and each caller reopens it.
std::string CFxPresetList::SaveNew(const std::string& folder) {
    CFxPresetLibrary& library = m_panes->GetLibrary();
    FxPresetRecord* record = m_panes->GetRecord();
    char name[256] = {};
    if (!record || !library.MakeUniqueName(folder.c_str(), name, 1))
        return {};
    // The kind is set before writing, so the new file and the record kept afterwards are both user
    // presets.
    record->kind = FX_PRESET_USER;
    Preview(FX_PREVIEW_CLOSE);
    const bool saved = library.SavePreset(record, folder.c_str(), name, 1) != 0;
    return saved ? std::string(name) : std::string();
}

// Overwrites the selected preset's file with the record. It then rereads the file's icon so the
// freshly badged image replaces the item's old one in the same image slot.
void CFxPresetList::Save() {
    const int index = GetSelectedIndex();
    if (index < 0)
        return;
    if (GetItemKind(index) == FX_ITEM_UNSAVED) {
        // Settings that are no preset yet become a new one; nothing else is written.
        SaveAs();
        return;
    }
    Preview(FX_PREVIEW_CLOSE);
    CFxPresetLibrary& library = m_panes->GetLibrary();
    if (library.SavePreset(m_panes->GetRecord(), m_category.c_str(), m_selected.c_str(), 1)) {
        auto header = std::make_unique<FxPresetFileHeader>();
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = index;
        SendMessage(m_hwnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        if (library.ReadPresetIcon(m_category.c_str(), m_selected.c_str(), header.get(), 1))
            AddIcon(*header, item.iImage);
        SendMessage(m_hwnd, LVM_REDRAWITEMS, static_cast<WPARAM>(index), static_cast<LPARAM>(index));
        ShowUnsaved(false);
    }
    // Runs whether or not the write succeeded, since the preview was closed before it.
    ReloadPreview();
    Changed();
}

// The unsaved item is removed first so the new preset takes the last place. If the save fails, the
// unsaved item comes back selected.
void CFxPresetList::SaveAs() {
    ShowUnsaved(false);
    const std::string name = SaveNew(m_category);
    if (name.empty()) {
        ShowUnsaved(true);
        SelectItem(m_unsaved_index);
        ReloadPreview();
        Changed();
        return;
    }
    CFxPresetLibrary& library = m_panes->GetLibrary();
    auto header = std::make_unique<FxPresetFileHeader>();
    int image = -1;
    if (library.ReadPresetIcon(m_category.c_str(), name.c_str(), header.get(), 1))
        image = AddIcon(*header);
    const int index = AddItem(name, FX_ITEM_USER, image);
    Arrange();
    m_selected = name;  // the record holds its settings already
    SelectItem(index);
    ReloadPreview();
    Changed();
    SetFocus(m_hwnd);
    // The new item starts label editing at once so its generated name can be changed. The list
    // needs the focus for LVM_EDITLABEL.
    SendMessage(m_hwnd, LVM_EDITLABEL, static_cast<WPARAM>(index), 0);
}

// Saves into another category's folder. The list, which shows the open category, gets no item.
// Returns 1 when saved, 0 otherwise.
int CFxPresetList::SaveToCategory(HTREEITEM target) {
    const std::string folder = m_panes->GetTree().PathOf(target);
    const int saved = SaveNew(folder).empty() ? 0 : 1;
    ReloadPreview();
    return saved;
}

// Only user items can be deleted, and the list changes only after the file is gone.
void CFxPresetList::Delete() {
    const int index = GetSelectedIndex();
    if (index < 0 || GetItemKind(index) != FX_ITEM_USER)
        return;
    if (!m_panes->GetLibrary().DeletePreset(m_category.c_str(), m_selected.c_str(), 1))
        return;
    RemoveSelected(index);
}

void CFxPresetList::RemoveSelected(int index) {
    // The record keeps the preset's settings: they show as the unsaved item.
    if (index >= 0)
        SendMessage(m_hwnd, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    // A negative index, when no item was found, still moves the selection to the unsaved item.
    m_selected.clear();
    Arrange();
    ShowUnsaved(true);
    SelectItem(m_unsaved_index);
    Changed();
}

void CFxPresetList::Rename() {
    const int index = GetSelectedIndex();
    if (index >= 0) {
        SetFocus(m_hwnd);
        SendMessage(m_hwnd, LVM_EDITLABEL, static_cast<WPARAM>(index), 0);
    }
}

void CFxPresetList::EndLabelEdit() {
    if (m_editing)
        SetFocus(m_hwnd);  // the editor commits when it loses the focus
}

// With nothing selected, SelectNext starts at the first item and SelectPrevious at the last;
// neither one wraps.
void CFxPresetList::SelectNext() {
    const int count = GetCount();
    const int index = GetSelectedIndex();
    const int next = index < 0 ? 0 : index + 1;
    if (next < count)
        SelectItem(next);
}

void CFxPresetList::SelectPrevious() {
    const int index = GetSelectedIndex();
    const int previous = index < 0 ? GetCount() - 1 : index - 1;
    if (previous >= 0)
        SelectItem(previous);
}

// Returns 1 when moved, 0 when the library fails, and -1 when name is taken in the target. The
// name is checked first, so nothing is touched in that case. The unsaved item has no file, so
// moving it saves a copy instead.
int CFxPresetList::MoveToCategory(const std::string& name, HTREEITEM target) {
    if (GetSelectedKind() == FX_ITEM_UNSAVED)
        return CopyToCategory(name, target);
    CFxPresetLibrary& library = m_panes->GetLibrary();
    const std::string folder = m_panes->GetTree().PathOf(target);
    if (!library.IsNameFree(folder.c_str(), name.c_str(), 1))
        return -1;
    if (!library.MovePreset(m_category.c_str(), folder.c_str(), name.c_str(), 1))
        return 0;
    // The moved item is found again by name rather than taken from the selection.
    RemoveSelected(FindName(name));
    return 1;
}

// For the unsaved item, a drop on the open category adds a new item through SaveAs, while any
// other target only gets a file. For a preset, the file is copied after the same name check, which
// gives -1 when the name is taken.
int CFxPresetList::CopyToCategory(const std::string& name, HTREEITEM target) {
    if (GetSelectedKind() == FX_ITEM_UNSAVED) {
        if (target == m_panes->GetTree().GetSelected()) {
            SaveAs();
            return 1;
        }
        return SaveToCategory(target);
    }
    CFxPresetLibrary& library = m_panes->GetLibrary();
    const std::string folder = m_panes->GetTree().PathOf(target);
    if (!library.IsNameFree(folder.c_str(), name.c_str(), 1))
        return -1;
    return library.CopyPreset(m_category.c_str(), folder.c_str(), name.c_str(), m_panes->GetRecord(), 1) ? 1 : 0;
}

// Writes into the record whether the unsaved item is shown and, if not, the selected name. The
// field is zeroed first, and the name is copied only when it leaves room for a terminating zero,
// so a name of sizeof(preset_name) bytes or more is stored as "".
void CFxPresetList::StoreSelection() {
    FxPresetRecord* record = m_panes->GetRecord();
    if (!record)
        return;
    const bool unsaved = IsUnsavedShown();
    record->unsaved = unsaved ? 1 : 0;
    std::memset(record->preset_name, 0, sizeof(record->preset_name));
    if (!unsaved && m_selected.size() < sizeof(record->preset_name))
        std::memcpy(record->preset_name, m_selected.data(), m_selected.size());
}

// Reselects what StoreSelection wrote: the named preset when it is listed and the record was not
// unsaved, and the unsaved item otherwise.
void CFxPresetList::RestoreSelection() {
    FxPresetRecord* record = m_panes->GetRecord();
    if (!record)
        return;
    // strnlen bounds the read in case the stored name fills the field without a terminator.
    const std::string stored(record->preset_name, strnlen(record->preset_name, sizeof(record->preset_name)));
    const int found = FindName(stored);
    if (record->unsaved || found < 0) {
        ShowUnsaved(true);
        SelectItem(m_unsaved_index);
    } else {
        // The record holds this preset already; selecting it must not read it again.
        m_selected = GetItemText(found);
        ShowUnsaved(false);
        SelectItem(FindName(stored));
        Changed();
    }
    // Set after the selections above, so the help message waits for a later selection.
    m_first_selection = true;
}

// Returning TRUE cancels the edit. Only a listed user item can be renamed, and only while the
// record is a user preset and no unsaved item is shown. During the edit the dialog's default
// button becomes FX_ID_END_LABEL_EDIT. The old default is saved first so OnEndLabelEdit can put it
// back.
LRESULT CFxPresetList::OnBeginLabelEdit(const NMLVDISPINFO& info) {
    FxPresetRecord* record = m_panes->GetRecord();
    if (!record || record->kind != FX_PRESET_USER || IsUnsavedShown() || GetItemKind(info.item.iItem) != FX_ITEM_USER)
        return TRUE;
    m_editing = true;
    m_previous_default = SendMessage(m_dialog, DM_GETDEFID, 0, 0);
    SendMessage(m_dialog, DM_SETDEFID, FX_ID_END_LABEL_EDIT, 0);
    return FALSE;
}

LRESULT CFxPresetList::OnEndLabelEdit(const NMLVDISPINFO& info) {
    m_editing = false;
    // DM_GETDEFID carries DC_HASDEFID in its high word only when the dialog had a default button,
    // so only then is that button restored.
    if (HIWORD(m_previous_default) == DC_HASDEFID)
        SendMessage(m_dialog, DM_SETDEFID, LOWORD(m_previous_default), 0);
    // A null text means the edit was cancelled. An empty or unchanged name keeps the old label by
    // returning FALSE. TRUE comes back only after the file is renamed, and it makes the control
    // take the new label.
    if (!info.item.pszText || !*info.item.pszText)
        return FALSE;
    const std::string name = info.item.pszText;
    const std::string old_name = GetItemText(info.item.iItem);
    if (name == old_name)
        return FALSE;
    CFxPresetLibrary& library = m_panes->GetLibrary();
    // A taken name is refused with a posted message, and the old label is kept.
    if (!library.IsNameFree(m_category.c_str(), name.c_str(), 1)) {
        PostMessageId(kMsgNameUsedCFxPresetList);
        return FALSE;
    }
    if (!library.RenamePreset(m_category.c_str(), old_name.c_str(), name.c_str(), 1))
        return FALSE;
    m_selected = name;
    m_panes->UpdateTexts();
    return TRUE;
}

// Hit-tests the cursor position. A click off any item leaves index -1, whose kind 0 grays save,
// rename and delete.
void CFxPresetList::ShowContextMenu() {
    POINT screen{};
    GetCursorPos(&screen);
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(m_hwnd, &hit.pt);
    int index = static_cast<int>(SendMessage(m_hwnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!(hit.flags & LVHT_ONITEM))
        index = -1;
    // The commands act on the selection: the item clicked becomes it, as with the left button.
    if (index >= 0 && index != GetSelectedIndex()) {
        SelectItem(index);
        // The selection is read back because selecting may fail to load the preset and move the
        // selection to the unsaved item.
        index = GetSelectedIndex();
    }
    const int kind = GetItemKind(index);
    HMENU popup = m_menu ? GetSubMenu(m_menu, 0) : nullptr;
    if (!popup)
        return;
    const FxPresetMenuState state =
        FxPresetMenuRules(kind, IsUnsavedShown(), GetSelectedKind() == FX_ITEM_UNSAVED);
    auto enable = [&](UINT id, bool on) { EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(FX_CMD_PRESET_SAVE, state.save);
    enable(FX_CMD_PRESET_RENAME, state.rename);
    enable(FX_CMD_PRESET_DELETE, state.remove);
    // TPM_RETURNCMD returns the chosen command here instead of sending it, so it is handled below.
    // It gives 0 when the menu is dismissed.
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_panes->GetPanesWindow(), nullptr));
    switch (command) {
    case FX_CMD_PRESET_SAVE:
        Save();
        break;
    case FX_CMD_PRESET_RENAME:
        Rename();
        break;
    case FX_CMD_PRESET_DELETE:
        Delete();
        break;
    case FX_CMD_PRESET_CONFIGURE:
        m_panes->ConfigurePreset();
        break;
    case FX_CMD_PRESET_SAVE_AS:
        SaveAs();
        break;
    default:
        break;
    }
}

void CFxPresetList::StartDrag(int index, bool right_button) {
    if (index < 0 || m_editing)
        return;
    // The press selects the item it drags; a preset that cannot be loaded is not dragged.
    if (index != GetSelectedIndex()) {
        SelectItem(index, false);
        if (index != GetSelectedIndex())
            return;
    }
    const int kind = GetItemKind(index);
    UINT flags = right_button ? FX_DRAG_RIGHT_BUTTON : 0;
    // Factory presets are only copied: with the left button nothing takes them.
    if (kind == FX_ITEM_FACTORY)
        flags |= FX_DRAG_NO_MOVE;
    // A right drag while the unsaved item is shown may only copy as well.
    if (right_button && IsUnsavedShown())
        flags |= FX_DRAG_NO_MOVE;
    m_drag_name = GetItemText(index);
    CFxDragTracker tracker(m_panes->GetPanesWindow(), m_hwnd, FX_DRAG_PRESET, m_drag_name.c_str(), flags,
                           m_drag_cursor);
    tracker.Run();
}

// Handles the list as a drop target. Hover and leave events only set the tracker's accepted state,
// and drops act only when they are accepted.
void CFxPresetList::OnDrag(WPARAM event, CFxDragTracker& tracker) {
    CFxCategoryTree& tree = m_panes->GetTree();
    bool accepted = false;
    if (tracker.GetKind() == FX_DRAG_PRESET) {
        // Only a right drop does something here (the copy of the drop menu).
        accepted = tracker.IsRightButton();
    } else if (tracker.GetKind() == FX_DRAG_CATEGORY) {
        // Into the selected category, by the tree's own rules.
        HTREEITEM dragged = static_cast<HTREEITEM>(const_cast<void*>(tracker.GetData()));
        accepted = tree.AcceptsCategory(dragged, tree.GetSelected(), tracker.IsRightButton());
    }
    if (event == FX_DRAG_LEAVE || event == FX_DRAG_HOVER) {
        tracker.SetAccepted(event == FX_DRAG_HOVER && accepted ? 1 : 0);
        return;
    }
    if (!accepted)
        return;
    if (tracker.GetKind() == FX_DRAG_PRESET) {
        if (event != FX_DRAG_DROP_RIGHT)
            return;
        // Within its own category a preset can only be copied.
        const UINT command = tracker.TrackDropMenu(m_panes->GetPanesWindow(), m_panes->GetDropMenu(), true);
        // Copying a preset onto its own list saves the record under a new name, which adds and
        // selects an item.
        if (command == FX_CMD_DROP_COPY) {
            tracker.Take();
            SaveAs();
        }
        return;
    }
    // A left drop of a category moves it, and a right drop asks through the drop menu. A move is
    // refused when the drag forbids it, and any other menu choice does nothing.
    UINT command = FX_CMD_DROP_MOVE;
    if (event == FX_DRAG_DROP_RIGHT)
        command = tracker.TrackDropMenu(m_panes->GetPanesWindow(), m_panes->GetDropMenu());
    if (command == FX_CMD_DROP_MOVE && (tracker.GetFlags() & FX_DRAG_NO_MOVE))
        return;
    if (command != FX_CMD_DROP_MOVE && command != FX_CMD_DROP_COPY)
        return;
    HTREEITEM dragged = static_cast<HTREEITEM>(const_cast<void*>(tracker.Take()));
    const int result = command == FX_CMD_DROP_COPY ? tree.CopyCategory(dragged, tree.GetSelected())
                                                   : tree.MoveCategory(dragged, tree.GetSelected());
    // A negative result means the target already holds a category of that name.
    if (result < 0)
        PostMessageId(kMsgCategoryExistsCFxPresetList);
    Changed();
}

// Handles notifications from this list's own control only. NM_RCLICK returns 1, so the control
// does no default right-click handling after the menu.
LRESULT CFxPresetList::OnNotify(NMHDR* header) {
    if (!header || header->hwndFrom != m_hwnd)
        return 0;
    switch (header->code) {
    case LVN_ITEMCHANGED:
        OnItemChanged(*reinterpret_cast<NMLISTVIEW*>(header));
        return 0;
    case LVN_BEGINLABELEDIT:
        return OnBeginLabelEdit(*reinterpret_cast<NMLVDISPINFO*>(header));
    case LVN_ENDLABELEDIT:
        return OnEndLabelEdit(*reinterpret_cast<NMLVDISPINFO*>(header));
    case LVN_KEYDOWN: {
        FxPresetRecord* record = m_panes->GetRecord();
        // The Delete key deletes only when the record is a user preset and a user item is
        // selected.
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE && record && record->kind == FX_PRESET_USER &&
            GetSelectedKind() == FX_ITEM_USER)
            Delete();
        return 0;
    }
    case LVN_ITEMACTIVATE:
        m_panes->ConfigurePreset();
        return 0;
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG:
        StartDrag(reinterpret_cast<NMLISTVIEW*>(header)->iItem, header->code == LVN_BEGINRDRAG);
        return 0;
    case NM_RCLICK:
        ShowContextMenu();
        return 1;
    default:
        return 0;
    }
}

// FX_MSG_DRAG carries the tracker's address in lparam. A zero lparam falls through to the base
// window procedure.
LRESULT CFxPresetList::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == FX_MSG_DRAG && lparam) {
        OnDrag(wparam, *reinterpret_cast<CFxDragTracker*>(lparam));
        return 0;
    }
    return CFxWindow::WindowProc(hwnd, message, wparam, lparam);
}
