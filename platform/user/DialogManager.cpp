// The dialog manager: keyboard navigation (Tab, arrows in groups, Enter, Escape,
// mnemonics) and the dialog item helpers.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/ApiGuard.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Reads the style bits; WS_TABSTOP, WS_GROUP and SS_NOPREFIX are tested on this value below.
DWORD StyleDialogManager(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
DWORD ExStyle(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_EXSTYLE)); }

// The dialog's controls in order, with the controls of nested control parents (child
// dialogs such as property pages) in place of those parents.
void Flatten(HWND parent, std::vector<HWND>& out) {
    // Walks the direct children in z-order, which is the order that Tab, the group arrows and the
    // mnemonic search follow.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A control parent is never listed itself. Its own controls take its place, and only while
        // it is both visible and enabled, so a hidden page adds nothing.
        if (ExStyle(c) & WS_EX_CONTROLPARENT) {
            if (IsWindowVisible(c) && IsWindowEnabled(c)) Flatten(c, out);
            continue;
        }
        out.push_back(c);
    }
}

// Only controls that are both visible and enabled can be reached by Tab, arrows or mnemonics.
bool Usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// Returns list.size() when h is not found. Callers compare the result with n to tell that the
// focus lies outside the dialog's controls.
size_t IndexOf(const std::vector<HWND>& list, HWND h) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == h) return i;
    }
    return list.size();
}

// The mnemonic character of a control's text ("&O" in "&OK"), lower-cased; 0 when none.
UINT MnemonicOf(HWND h) {
    char text[256];
    GetWindowText(h, text, sizeof(text));
    for (const char* p = text; *p; ++p) {
        if (*p != '&') continue;
        // "&&" is an escaped ampersand, so both characters are skipped and the scan goes on. For
        // example, "Save && &Quit" yields 'q'.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        auto c = static_cast<unsigned char>(p[1]);
        // A lone '&' at the end of the text has no character after it, so the control has no
        // mnemonic.
        if (!c) return 0;
        return static_cast<UINT>(static_cast<unsigned char>(zn::FoldAscii(static_cast<char>(c))));
    }
    return 0;
}

// Folds the typed character the same way MnemonicOf folds the control's. It searches the flattened
// list starting just after the focused control and wrapping, so repeated presses cycle through
// controls that share a mnemonic. Returns true when the key was used.
bool MnemonicDialogManager(HWND dlg, UINT ch) {
    // Only ASCII is folded; other characters are compared as typed.
    if (ch < 0x80) ch = static_cast<UINT>(zn::FoldAscii(static_cast<char>(ch)));
    std::vector<HWND> list;
    Flatten(dlg, list);
    HWND focus = GetFocus();
    size_t start = IndexOf(list, focus);
    size_t n = list.size();
    for (size_t k = 1; k <= n; ++k) {
        // When the focus is outside the list, indices run from 0 to n-1. Otherwise they run
        // start+1, start+2 and so on, wrapping, with start itself checked last. For example, n=4
        // and start=2 visits 3, 0, 1, 2.
        HWND c = list[(start == n ? k - 1 : start + k) % n];
        if (!Usable(c)) continue;
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        // Static text with SS_NOPREFIX shows '&' literally and so has no mnemonic. A control that
        // also reports DLGC_BUTTON is still checked.
        if ((code & DLGC_STATIC) && (StyleDialogManager(c) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
        if (MnemonicOf(c) != ch) continue;
        if (code & DLGC_STATIC) {
            // A label or group box names the control that follows it.
            size_t i = IndexOf(list, c);
            // Starting from j=1 and stopping before n skips the label itself. Focus goes to the
            // next usable non-static control, wrapping. If there is none, the key still counts as
            // used.
            for (size_t j = 1; j < n; ++j) {
                HWND next = list[(i + j) % n];
                if (!Usable(next)) continue;
                LRESULT nc = SendMessage(next, WM_GETDLGCODE, 0, 0);
                if (nc & DLGC_STATIC) continue;
                DialogSetFocus(dlg, next);
                return true;
            }
            return true;
        }
        // Push buttons, default or not, are clicked without moving the focus. Other buttons, such
        // as check boxes and radio buttons, get the focus first and are then clicked.
        if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) DialogSetFocus(dlg, c);
            SendMessage(c, BM_CLICK, 0, 0);
            return true;
        }
        // Any other control, such as an edit, only receives the focus.
        DialogSetFocus(dlg, c);
        return true;
    }
    return false;
}

// Sends BN_CLICKED for the id, as if that button were pressed. A disabled button only beeps. When
// no child has the id, the command is still sent with a null control handle, so IDOK and IDCANCEL
// reach the dialog even without such buttons.
void SendCommand(HWND dlg, int id) {
    HWND ctl = GetDlgItem(dlg, id);
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

}  // namespace

extern "C" {

// Returns the next (or previous) visible, enabled WS_TABSTOP control, wrapping. With no other tab
// stop it returns control itself, or null when control was not in the list.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        std::vector<HWND> list;
        Flatten(dialog, list);
        size_t n = list.size();
        if (!n) return nullptr;
        size_t start = IndexOf(list, control);
        for (size_t k = 1; k <= n; ++k) {
            size_t i;
            if (start == n) {
                i = previous ? n - k : k - 1;
            } else {
                // Adding n before subtracting keeps the unsigned index from going below zero. For
                // example, n=5, start=1 and previous give index 0 for k=1 and index 4 for k=2. At
                // k=n, i equals start.
                i = previous ? (start + n - k) % n : (start + k) % n;
            }
            HWND c = list[i];
            if ((StyleDialogManager(c) & WS_TABSTOP) && Usable(c)) return c;
        }
        return start == n ? nullptr : control;
    });
}

// A group runs from a WS_GROUP control up to, but not including, the next WS_GROUP control. The
// step moves within the control's group and wraps at its ends.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        std::vector<HWND> list;
        Flatten(dialog, list);
        size_t n = list.size();
        if (!n) return nullptr;
        size_t at = IndexOf(list, control);
        // A control that is not in the dialog falls back to the first tab stop.
        if (at == n) return GetNextDlgTabItem(dialog, nullptr, FALSE);
        // first moves back to the nearest WS_GROUP control at or before `at`, or to index 0. last
        // is one past the group: the next WS_GROUP control after `at`, or n.
        size_t first = at;
        while (first > 0 && !(StyleDialogManager(list[first]) & WS_GROUP)) --first;
        size_t last = at + 1;
        while (last < n && !(StyleDialogManager(list[last]) & WS_GROUP)) ++last;
        size_t size = last - first;
        for (size_t k = 1; k < size; ++k) {
            // Example: a group at indices 3..6 (size 4) with at=5 going forward gives offset 3
            // (index 6) for k=1 and offset 0 (index 3) for k=2. k stops before size, so control is
            // only returned when no other member is usable.
            size_t offset = previous ? (at - first + size - k) % size : (at - first + k) % size;
            HWND c = list[first + offset];
            if (Usable(c)) return c;
        }
        return control;
    });
}

// Returns FALSE for messages outside the dialog, leaving them to the caller. Every other message
// is either handled here or translated and dispatched here, and TRUE is returned, so the caller
// must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
        if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
        HWND target = msg->hwnd;
        switch (msg->message) {
        case WM_KEYDOWN: {
            // Passing the key and the MSG lets a control claim particular keys. The edit control,
            // for example, claims Enter when it has ES_WANTRETURN.
            LRESULT code = SendMessage(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
            if (code & DLGC_WANTMESSAGE) break;
            switch (static_cast<int>(msg->wParam)) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                // With Shift held, WM_NEXTDLGCTL receives 1, which moves backward.
                SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS) break;
                bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND focus = GetFocus();
                // Arrows cycle within the group. A radio button reached this way is also clicked,
                // so the checked button follows the focus.
                HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
                if (next && next != focus) {
                    LRESULT nc = SendMessage(next, WM_GETDLGCODE, 0, 0);
                    DialogSetFocus(dialog, next);
                    if (nc & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            case VK_RETURN: {
                HWND focus = GetFocus();
                LRESULT fc = focus ? SendMessage(focus, WM_GETDLGCODE, 0, 0) : 0;
                // A focused default push button inside the dialog is pressed itself. Otherwise the
                // id from DM_GETDEFID is used, or IDOK when the high word is not DC_HASDEFID.
                if (focus && IsChild(dialog, focus) && (fc & DLGC_DEFPUSHBUTTON) && IsWindowEnabled(focus)) {
                    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(focus)), BN_CLICKED),
                                reinterpret_cast<LPARAM>(focus));
                    return TRUE;
                }
                LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                SendCommand(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
                return TRUE;
            }
            case VK_ESCAPE: SendCommand(dialog, IDCANCEL); return TRUE;
            default: break;
            }
            break;
        }
        case WM_CHAR: {
            LRESULT code = SendMessage(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
            // Controls that want characters receive plain typing, so letters typed into them never
            // act as mnemonics. WM_SYSCHAR is always tried as a mnemonic.
            if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
            if (msg->wParam == '\t' && (code & DLGC_WANTTAB)) break;
            // The characters of keys the dialog manager already acted on.
            if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 27) return TRUE;
            if (MnemonicDialogManager(dialog, static_cast<UINT>(msg->wParam))) return TRUE;
            break;
        }
        case WM_SYSCHAR:
            if (MnemonicDialogManager(dialog, static_cast<UINT>(msg->wParam))) return TRUE;
            break;
        default: break;
        }
        // Keys not acted on above and all other messages reach the target window here.
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    });
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, msg, wparam, lparam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowText(c, text) : FALSE;
}

// When the control is missing, buf is emptied if it has room, so the caller never reads stale
// text.
UINT GetDlgItemText(HWND dialog, int id, LPSTR buf, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (buf && size > 0) buf[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(c, buf, size));
}

// A signed value is formatted from the same bits, so 0xFFFFFFFF shows as "-1".
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    char text[32];
    if (is_signed) {
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof(text), "%u", value);
    }
    return SetDlgItemText(dialog, id, text);
}

// Accepts decimal digits with optional spaces around them. Empty text, any other text or an
// out-of-range value yields 0 with *translated FALSE. A signed -5 comes back as 0xFFFFFFFB.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    char text[64];
    if (translated) *translated = FALSE;
    if (!GetDlgItemText(dialog, id, text, sizeof(text))) return 0;
    const char* p = text;
    while (*p == ' ') ++p;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    while (end && *end == ' ') ++end;
    if (!end || end == p || *end) return 0;
    // Signed values must fit in int32 and unsigned values in uint32; strtoll's wider result makes
    // both checks possible.
    if (is_signed ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

// Sets every id from first_id to last_id inclusive, skipping ids with no control. It always
// returns TRUE.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    for (int id = first_id; id <= last_id; ++id) {
        if (HWND c = GetDlgItem(dialog, id)) SendMessage(c, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

}  // extern "C"
