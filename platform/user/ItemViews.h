#pragma once

// What the tree view and the list view share: notifications with records, drag detection
// and the label editor. Internal.

#include <optional>
#include <string>

#include "platform/user/User.h"

namespace zn::user {

// Fills the header of `record` (control, id, code) and sends it to the parent as WM_NOTIFY.
LRESULT SendNotify(HWND control, UINT code, NMHDR* record);

// After a press of `button_vk` at `client` on `hwnd`: holds the capture until the pointer
// leaves the SM_CXDRAG x SM_CYDRAG box around the press (true: a drag begins) or the
// button goes up (false: a click). Other messages are dispatched meanwhile.
bool DetectDrag(HWND hwnd, POINT client, int button_vk);

// The one-line "Edit" child over an item while its label is edited. Enter and a loss of
// focus commit, Escape cancels: each sends the owner kLabelEditDone (wParam 1: cancelled),
// and the owner closes the editor. The program may fetch the edit and limit its text.
inline constexpr UINT kLabelEditDone = 0x07FF;
class LabelEditor {
public:
    HWND Open(HWND owner, RECT rect, const std::string& text, HFONT font);
    bool IsOpen() const { return m_edit != nullptr; }
    HWND Edit() const { return m_edit; }
    // The edit's text, then the edit is destroyed and the owner keeps the focus.
    std::string Close();

private:
    HWND m_edit = nullptr;
};

// A right click that no drag followed: NM_RCLICK, and WM_CONTEXTMENU when the parent did
// not take it.
void RightClicked(HWND hwnd, POINT client);

// Clears the view to `back` (CLR_NONE: the window colour), which it returns, and asks the
// parent for custom draw with CDDS_PREPAINT on `record` (its hdc and rectangle filled in);
// true when the parent wants each item too.
COLORREF ClearView(HWND hwnd, HDC dc, COLORREF back, NMCUSTOMDRAW* record, bool* per_item);

// The vertical bar over `count` units of which `page` show from `pos` on.
void SetVerticalBar(HWND hwnd, int count, int page, int pos);

// The colours an item is drawn in, as custom draw may change them.
struct ItemColours {
    COLORREF text;
    COLORREF back;  // CLR_NONE: the control's background shows through
};

}  // namespace zn::user
