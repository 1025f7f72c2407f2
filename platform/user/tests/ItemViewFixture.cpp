/*
 * Runs the dialog that the tree and list view tests share. Open builds a dialog holding the view
 * and an edit. ProcItemViewFixture turns each WM_NOTIFY from the view into an ItemNote through
 * Read, asks the test's answerer for the reply, appends the note to Notes2 and returns the reply
 * through DWLP_MSGRESULT. Codes, Count and Last query the recorded notes, and Pixel and HasColour
 * read a fresh capture of the view. The answerer and the note list are function-local statics that
 * all tests share, so Open clears both after its first pump and TearDown drops the answerer.
 */
#include "platform/testing/UserTest.h"
#include "platform/user/tests/ItemViewFixture.h"

#include <cstdlib>

#include "platform/user/tests/UserTestSupport.h"

namespace zn::user::testing {
namespace {

// A function-local static is built on first use. While it is empty, every notification is answered
// 0.
std::function<LRESULT(const ItemNote&)>& Answerer() {
    static std::function<LRESULT(const ItemNote&)> answer;
    return answer;
}

// Picks the notification struct by code; every such struct starts with NMHDR. Codes not listed
// record only the code.
ItemNote Read(NMHDR* hdr) {
    ItemNote n;
    n.code = hdr->code;
    switch (hdr->code) {
    case TVN_SELCHANGING:
    case TVN_SELCHANGED:
    case TVN_ITEMEXPANDING:
    case TVN_ITEMEXPANDED:
    case TVN_BEGINDRAG:
    case TVN_BEGINRDRAG:
    case TVN_DELETEITEM: {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        n.action = nm->action;
        n.old_item = reinterpret_cast<LPARAM>(nm->itemOld.hItem);
        n.new_item = reinterpret_cast<LPARAM>(nm->itemNew.hItem);
        n.pt = nm->ptDrag;
        break;
    }
    case TVN_BEGINLABELEDIT:
    case TVN_ENDLABELEDIT: {
        auto* di = reinterpret_cast<NMTVDISPINFO*>(hdr);
        n.new_item = reinterpret_cast<LPARAM>(di->item.hItem);
        // A null pszText leaves has_text false and text empty, so a label edit with no text can be
        // told apart from one with an empty label.
        n.has_text = di->item.pszText != nullptr;
        if (n.has_text) n.text = di->item.pszText;
        break;
    }
    case TVN_KEYDOWN: n.key = reinterpret_cast<NMTVKEYDOWN*>(hdr)->wVKey; break;
    case LVN_KEYDOWN: n.key = reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey; break;
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED:
    case LVN_INSERTITEM:
    case LVN_DELETEITEM:
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG:
    case LVN_ITEMACTIVATE: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        n.new_item = nm->iItem;
        n.old_state = nm->uOldState;
        n.new_state = nm->uNewState;
        n.pt = nm->ptAction;
        break;
    }
    case LVN_BEGINLABELEDIT:
    case LVN_ENDLABELEDIT: {
        auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
        n.new_item = di->item.iItem;
        n.has_text = di->item.pszText != nullptr;
        if (n.has_text) n.text = di->item.pszText;
        break;
    }
    case NM_CUSTOMDRAW: {
        // List views are read through the same struct; only the leading fields it shares with list
        // custom draw are copied.
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        n.stage = cd->nmcd.dwDrawStage;
        n.item_state = cd->nmcd.uItemState;
        n.custom = cd;
        break;
    }
    default: break;
    }
    return n;
}

INT_PTR ProcItemViewFixture(HWND dlg, UINT msg, WPARAM, LPARAM lparam) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_NOTIFY) return FALSE;
    auto* hdr = reinterpret_cast<NMHDR*>(lparam);
    // Notes from any other control, such as the kOtherId edit, get FALSE, so the dialog handles
    // them as usual.
    if (static_cast<int>(hdr->idFrom) != kViewId) return FALSE;
    ItemNote n = Read(hdr);
    LRESULT answer = Answerer() ? Answerer()(n) : 0;
    // The custom-draw struct lives only for this notification, so the stored copy must not keep a
    // pointer into it.
    n.custom = nullptr;
    Notes2().push_back(n);
    // A dialog procedure hands back a notification's result through DWLP_MSGRESULT; returning TRUE
    // makes the dialog use it.
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, answer);
    return TRUE;
}

}  // namespace

std::vector<ItemNote>& Notes2() {
    static std::vector<ItemNote> notes;
    return notes;
}

void ItemViewFixture::Open(const char* cls, DWORD style) {
    TemplateBuilder b("视图", 260, 160);
    b.Add(cls, "", kViewId, WS_TABSTOP | style, 5, 5, 160, 120)
        .Add("EDIT", "", kOtherId, WS_TABSTOP | WS_BORDER, 175, 5, 60, 12);
    // One template is shared and overwritten by each Open, and it outlives every dialog made from
    // it.
    static zn::res::DialogTemplate tmpl;
    tmpl = b.Get();
    m_dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ProcItemViewFixture, 0);
    ASSERT_TRUE(m_dlg);
    ShowWindow(m_dlg, SW_SHOW);
    SetFocus(View());
    PumpMessages();
    // Done after the pump, so notes from creation and the first focus are dropped and the first
    // answer a test sets applies to its own actions only.
    Answerer() = nullptr;
    Notes2().clear();
}

void ItemViewFixture::TearDown() {
    Answerer() = nullptr;
    // Releases any capture a drag left, so the next test starts without one.
    ReleaseCapture();
    DestroyWindow(m_dlg);
    PumpMessages();
}

void ItemViewFixture::Key(int vk) {
    InjectKey(vk);
    PumpMessages();
}

void ItemViewFixture::Answer(std::function<LRESULT(const ItemNote&)> answer) { Answerer() = std::move(answer); }

std::vector<UINT> ItemViewFixture::Codes(bool with_custom_draw) {
    std::vector<UINT> out;
    for (const ItemNote& n : Notes2()) {
        // Custom-draw and focus notes follow painting and focus changes, so they are dropped
        // unless asked for.
        bool quiet = n.code == NM_CUSTOMDRAW || n.code == NM_SETFOCUS || n.code == NM_KILLFOCUS;
        if (with_custom_draw || !quiet) out.push_back(n.code);
    }
    return out;
}

int ItemViewFixture::Count(UINT code) {
    int count = 0;
    for (const ItemNote& n : Notes2()) count += n.code == code;
    return count;
}

const ItemNote* ItemViewFixture::Last(UINT code) {
    // Searches from the end to find the latest note. The pointer points into the shared vector, so
    // any later notification that appends a note can invalidate it.
    for (auto it = Notes2().rbegin(); it != Notes2().rend(); ++it) {
        if (it->code == code) return &*it;
    }
    return nullptr;
}

// Looks at pixels of one picture of the view, in its client coordinates.
template <typename F>
void WithPicture(HWND view, F f) {
    HBITMAP picture = CaptureWindow(view);
    // Without a capture, f never runs, and callers keep their defaults: CLR_NONE or false.
    if (!picture) return;
    BITMAP bm{};
    GetObject(picture, sizeof bm, &bm);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    RECT wr;
    GetWindowRect(view, &wr);
    auto at = [&](POINT client) {
        // The capture covers the whole window rect, so a client point is shifted by the client
        // origin minus the window's top-left. With a 2-pixel border, client (0, 0) becomes (2, 2).
        int x = client.x + origin.x - wr.left, y = client.y + origin.y - wr.top;
        if (x < 0 || y < 0 || x >= bm.bmWidth || y >= bm.bmHeight) return CLR_NONE;
        // Reads 32-bit pixels in rows of bmWidth, with the first row at the top, and takes red
        // from bits 16-23 and blue from the low byte.
        DWORD v = static_cast<const DWORD*>(bm.bmBits)[y * bm.bmWidth + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    f(at);
    DeleteObject(picture);
}

COLORREF ItemViewFixture::Pixel(POINT client) {
    COLORREF out = CLR_NONE;
    WithPicture(View(), [&](auto at) { out = at(client); });
    return out;
}

bool ItemViewFixture::HasColour(const RECT& r, COLORREF colour) {
    bool found = false;
    WithPicture(View(), [&](auto at) {
        for (LONG y = r.top; y < r.bottom && !found; ++y) {
            for (LONG x = r.left; x < r.right && !found; ++x) {
                COLORREF c = at({x, y});
                // Text is smoothed, so any pixel within 48 of the colour on every channel matches.
                // The loops stop at the first match.
                auto near = [](int a, int b) { return std::abs(a - b) <= 48; };
                found = near(GetRValue(c), GetRValue(colour)) && near(GetGValue(c), GetGValue(colour)) &&
                        near(GetBValue(c), GetBValue(colour));
            }
        }
    });
    return found;
}

}  // namespace zn::user::testing
