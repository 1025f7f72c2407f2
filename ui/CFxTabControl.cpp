/*
 * Hosts a set of pages behind a Win32 tab control and keeps one of them shown. OnInitDialog loads
 * the tab image list and inserts one tab per page. CreatePages then creates every page modeless
 * over the tab's display area, grows the dialog and the tab to fit the largest page, and raises
 * the pages above the tab. Switch hides the old page and shows the one the tab control reports as
 * selected, and SelectTab, OnNotify and Refresh all go through it. With a settings offset, the
 * selected index is a 32-bit field of the settings view: StoredIndex reads it, and each tab change
 * writes it.
 */
#include "ui/CFxTabControl.h"

#include <algorithm>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "ui/CFxWindow.h"

namespace {

constexpr WORD kSmallImages = 356;  // two 8 x 8: not shown, shown
constexpr WORD kLargeImages = 357;  // four 16 x 16: General, Background, About, page

// Builds an image list of count square images, each size pixels, from one bitmap resource. The
// result is null when there is no global client or the bitmap does not load. The bitmap is deleted
// once it has been added to the list.
HIMAGELIST LoadImages(WORD bitmap_id, int size, int count) {
    CFxCommonClient* client = CFxCommonClient::Global();
    HBITMAP bitmap = client ? client->LoadBitmap(bitmap_id) : nullptr;
    if (!bitmap)
        return nullptr;
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, count, 0);
    if (list)
        ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
    return list;
}

// Returns the child's window rectangle in the dialog's client coordinates; the RECT's two corners
// are mapped as two POINTs.
RECT ChildRect(HWND dialog, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

CFxTabControl::CFxTabControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
    : CFxParamControl(key, owner, id, offset), m_pages(4) {
    // With an offset, tabs use the two small images as a selection mark (0 not shown, 1 shown);
    // without one, each tab takes its page's own large image.
    m_small_images = HasOffset() ? 1 : 0;
    m_large_images = m_small_images ? 0 : 1;
}

CFxTabControl::~CFxTabControl() {
    // Counts down so pages go last first; each page's window is destroyed before the page itself
    // is deleted.
    for (UINT i = m_pages.GetCount(); i-- > 0;) {
        CFxPage* page = GetPage(i);
        page->Destroy();
        page->DeleteThis();
    }
    m_pages.RemoveAll();
    if (m_images)
        ImageList_Destroy(m_images);
}

int CFxTabControl::AddPage(CFxPage* page) {
    if (!page)
        return 0;
    // A negative Add result means failure, and the page is deleted here because the caller has
    // already handed over ownership.
    if (m_pages.Add(page) < 0) {
        page->DeleteThis();
        return 0;
    }
    return 1;
}

// The index is copied byte-wise, so no alignment of the field is assumed. A missing field, or an
// index at or past the page count, gives 0: for example, 5 with 4 pages selects the first tab.
int CFxTabControl::StoredIndex(FxSettingsView* view) const {
    const BYTE* field = FieldOf(view);
    if (!field)
        return 0;
    std::uint32_t index;
    std::memcpy(&index, field, sizeof(index));
    return index < m_pages.GetCount() ? static_cast<int>(index) : 0;
}

// Only small images mark the selection; with large images each tab keeps its page image, so
// nothing is changed. Index -1 means no tab.
void CFxTabControl::SetTabImage(int index, int image) {
    if (!m_small_images || !m_images || index < 0)
        return;
    TCITEM item{};
    item.mask = TCIF_IMAGE;
    item.iImage = image;
    SendMessage(m_control_window, TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Order matters: the old page is hidden and its tab image reset using the old m_selected before it
// is replaced by the control's selection. A selection of -1 shows no page.
void CFxTabControl::Switch(HWND) {
    if (CFxPage* previous = m_selected >= 0 ? GetPage(static_cast<UINT>(m_selected)) : nullptr)
        previous->Show(SW_HIDE);
    SetTabImage(m_selected, 0);
    m_selected = static_cast<int>(SendMessage(m_control_window, TCM_GETCURSEL, 0, 0));
    SetFocus(m_control_window);
    SetTabImage(m_selected, 1);
    if (CFxPage* page = m_selected >= 0 ? GetPage(static_cast<UINT>(m_selected)) : nullptr)
        page->Show(SW_SHOW);
}

void CFxTabControl::SelectTab(int index) {
    // Before the window exists, only the index is stored; OnInitDialog range-checks it later.
    if (!m_control_window || !IsWindow(m_control_window)) {
        m_selected = index;
        return;
    }
    if (index < 0 || static_cast<UINT>(index) >= m_pages.GetCount())
        return;
    SendMessage(m_control_window, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Switch(GetParent(m_control_window));
}

void CFxTabControl::CreatePages(HWND dialog) {
    // TCM_ADJUSTRECT with FALSE turns the tab control's rectangle into its display area below the
    // tabs, and pages are placed at its top-left.
    RECT area = ChildRect(dialog, m_control_window);
    SendMessage(m_control_window, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    m_area = POINT{area.left, area.top};
    // Starts from the display area and grows to the largest created page. For example, a 300 x 200
    // area with a 340 x 180 page gives 340 x 200, so grow_x is 40 and grow_y is 0.
    LONG width = area.right - area.left;
    LONG height = area.bottom - area.top;
    for (UINT i = 0; i < m_pages.GetCount(); ++i) {
        CFxPage* page = GetPage(i);
        // A page whose window cannot be created stays an empty tab.
        if (!page->CreateModeless(dialog, m_area.x, m_area.y))
            continue;
        page->Show(SW_HIDE);
        const SIZE size = page->GetSize();
        width = std::max(width, size.cx);
        height = std::max(height, size.cy);
    }
    const LONG grow_x = width - (area.right - area.left);
    const LONG grow_y = height - (area.bottom - area.top);
    if (grow_x > 0 || grow_y > 0) {
        // The dialog first: children below the tab control follow its growth, and those to
        // its right (the preview, OK and Cancel) its widening, so that no page covers them.
        RECT outer{};
        GetWindowRect(dialog, &outer);
        // Only positive growth is added, so the dialog never shrinks.
        SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + std::max(grow_x, LONG{0}),
                     outer.bottom - outer.top + std::max(grow_y, LONG{0}), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Read after the dialog resize but before the tab widens, so tab.right is still the old
        // edge that selects which children move right by grow_x.
        const RECT tab = ChildRect(dialog, m_control_window);
        if (grow_x > 0)
            FxMoveChildren(dialog, grow_x, 0, tab.right, 0);
        SetWindowPos(m_control_window, nullptr, 0, 0, tab.right - tab.left + std::max(grow_x, LONG{0}),
                     tab.bottom - tab.top + std::max(grow_y, LONG{0}), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Pages lie over the tab control, which would otherwise take their clicks.
    for (UINT i = 0; i < m_pages.GetCount(); ++i)
        if (HWND window = GetPage(i)->GetWindow())
            SetWindowPos(window, HWND_TOP, m_area.x, m_area.y, width, height, SWP_NOACTIVATE);
}

int CFxTabControl::OnInitDialog(FxSettingsView* view, HWND dialog) {
    if (!m_control_window)
        return 1;
    if (view)
        m_view = *view;
    // The image list is loaded once and kept for later openings; the destructor frees it.
    if (!m_images)
        m_images = m_small_images ? LoadImages(kSmallImages, 8, 2) : LoadImages(kLargeImages, 16, 4);
    if (m_images)
        SendMessage(m_control_window, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    for (UINT i = 0; i < m_pages.GetCount(); ++i) {
        char title[81] = {};
        // The buffer holds up to 80 characters plus the terminator.
        if (!GetPage(i)->GetTitle(title, sizeof(title)))
            std::strcpy(title, "!NoName!");
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = title;
        // Image -1 means no image; with small images every tab starts at 0 (not shown).
        item.iImage = !m_images ? -1 : m_small_images ? 0 : static_cast<int>(GetPage(i)->GetTabImage());
        SendMessage(m_control_window, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    CreatePages(dialog);
    int index;
    // With an offset the setting picks the first tab; otherwise a remembered m_selected is reused
    // if it is still in range, else tab 0.
    if (HasOffset())
        index = StoredIndex(view);
    else
        index = m_selected >= 0 && static_cast<UINT>(m_selected) < m_pages.GetCount() ? m_selected : 0;
    // Reset to -1 so Switch has no previous page to hide and reads the new selection from the
    // control.
    m_selected = -1;
    if (m_pages.GetCount()) {
        SendMessage(m_control_window, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        Switch(dialog);
    }
    return 1;
}

LRESULT CFxTabControl::OnNotify(FxSettingsView* view, HWND dialog, WPARAM, NMHDR* header) {
    if (!header || header->code != TCN_SELCHANGE)
        return 0;
    Switch(dialog);
    BYTE* field = FieldOf(view);
    // The new index is written to the setting, and the owner notified, only when there is an
    // offset and a tab is selected.
    if (HasOffset() && field && m_selected >= 0) {
        const std::uint32_t index = static_cast<std::uint32_t>(m_selected);
        std::memcpy(field, &index, sizeof(index));
        NotifyOwner(view, dialog, 0);
    }
    return 1;
}

void CFxTabControl::Refresh(FxSettingsView* view, HWND) {
    if (!HasOffset() || !m_control_window)
        return;
    const int index = StoredIndex(view);
    // A stored index that differs from the shown one selects that tab, so the display follows the
    // setting.
    if (index != m_selected)
        SelectTab(index);
}

LRESULT CFxTabControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
    if (message == WM_NOTIFY || message == WM_COMMAND || message == FX_MSG_PERSIST) {
        // The tab control's own notifications are its own.
        const bool own = message == WM_NOTIFY && m_id && wparam == m_id;
        // Pages are asked in order whether shown or not; the first non-zero answer is returned and
        // never reaches the base class.
        if (!own)
            for (UINT i = 0; i < m_pages.GetCount(); ++i) {
                CFxPage* page = GetPage(i);
                if (LRESULT answer = page->DialogProc(page->GetWindow(), message, wparam, lparam))
                    return answer;
            }
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxTabControl::CheckHelp(FxHelpClient* help) {
    // Help for the tab itself is checked only with an offset. Each page chain is still checked
    // after a failure, because its call stands before &&; the result is 1 only if all pass.
    int all = HasOffset() ? HasHelp(help, m_id) : 1;
    for (UINT i = 0; i < m_pages.GetCount(); ++i)
        if (CFxControl* chain = GetPage(i)->GetChain())
            all = chain->CheckHelp(help) && all;
    return m_next ? (m_next->CheckHelp(help) && all) : all;
}

void CFxTabControl::LoadValue(CFxIniFile* stream, void* field) {
    // The setting is one 32-bit value, the tab index.
    LoadField(stream, FX_INI_VALUE, field, sizeof(std::uint32_t));
}

void CFxTabControl::SaveValue(CFxIniFile* stream, void* field) {
    SaveField(stream, FX_INI_VALUE, field, sizeof(std::uint32_t));
}
