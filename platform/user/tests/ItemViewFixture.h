#pragma once

// A dialog holding one tree or list view, recording what the view tells its parent and
// answering as each test chooses.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/User.h"

namespace zn::user::testing {

inline constexpr int kViewId = 3601;
inline constexpr int kOtherId = 3602;
inline constexpr int kIndentForTest = 19;

// One WM_NOTIFY from the view, with the fields the tests look at.
struct ItemNote {
    UINT code = 0;
    UINT action = 0;            // NMTREEVIEW::action
    LPARAM old_item = 0;        // tree: itemOld.hItem; list: unused
    LPARAM new_item = 0;        // tree: itemNew.hItem (label edits: item.hItem); list: iItem
    UINT old_state = 0;         // list: uOldState
    UINT new_state = 0;         // list: uNewState
    POINT pt{};                 // ptDrag / ptAction
    WORD key = 0;               // TVN_KEYDOWN / LVN_KEYDOWN
    bool has_text = false;      // end of a label edit: pszText not null
    std::string text;
    DWORD stage = 0;            // NM_CUSTOMDRAW
    UINT item_state = 0;
    NMTVCUSTOMDRAW* custom = nullptr;  // valid while the answer runs (same colour fields for lists)
};
std::vector<ItemNote>& Notes2();

class ItemViewFixture : public ::testing::Test {
protected:
    void Open(const char* cls, DWORD style);
    void TearDown() override;
    HWND Dialog() const { return m_dlg; }
    HWND View() const { return GetDlgItem(m_dlg, kViewId); }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(View(), msg, w, l); }
    void Key(int vk);
    // How the parent answers each notification (default 0).
    void Answer(std::function<LRESULT(const ItemNote&)> answer);
    std::vector<ItemNote>& Notes() { return Notes2(); }
    std::vector<UINT> Codes(bool with_custom_draw = false);
    int Count(UINT code);
    const ItemNote* Last(UINT code);
    // The view's pixel at a client point, painted afresh.
    COLORREF Pixel(POINT client);
    // Some pixel of the rectangle within 48 per channel of `colour` (text is smoothed).
    bool HasColour(const RECT& client_rect, COLORREF colour);

private:
    HWND m_dlg = nullptr;
};

}  // namespace zn::user::testing
