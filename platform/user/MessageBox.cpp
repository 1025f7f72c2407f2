// The message box: a modal dialog of this layer with an icon, the text and the button set
// of its type; the result is the id of the pressed button.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kernel/ApiGuard.h"
#include "platform/res/DialogTemplate.h"
#include "platform/user/CommonDialogLayout.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// A button's command id, which is also the value the box returns, and its label.
struct BoxButton {
    int id;
    const char* text;
};

std::vector<BoxButton> ButtonsOf(UINT type) {
    static const BoxButton ok{IDOK, "确定"}, cancel{IDCANCEL, "取消"}, yes{IDYES, "是(&Y)"}, no{IDNO, "否(&N)"},
        abort{IDABORT, "中止(&A)"}, retry{IDRETRY, "重试(&R)"}, ignore{IDIGNORE, "忽略(&I)"};
    // Any type outside these cases, MB_OK included, gets OK alone. The order here sets the button
    // positions that the default-button index counts in.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
    }
}

LPCSTR IconOf(UINT type) {
    // Null means no icon control is added, and the text then starts further left.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_ERROR;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_WARNING;
    case MB_ICONASTERISK: return IDI_INFORMATION;
    default: return nullptr;
    }
}

// Lives on MessageBox's stack for the whole modal run; its address reaches BoxProc as the
// WM_INITDIALOG lparam and is kept in DWLP_USER.
struct BoxInfo {
    UINT type;
    std::vector<BoxButton> buttons;
    int def_id;
};

INT_PTR BoxProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        info = reinterpret_cast<BoxInfo*>(lparam);
        SetWindowLongPtr(dlg, DWLP_USER, lparam);
        if (LPCSTR icon = IconOf(info->type)) {
            SendDlgItemMessage(dlg, ZN_IDC_MSGBOX_ICON, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, icon)), 0);
        }
        SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(info->def_id), 0);
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, info->def_id)), TRUE);
        // FALSE because focus was already moved to the default button through WM_NEXTDLGCTL.
        return FALSE;
    }
    case WM_COMMAND: {
        if (!info || HIWORD(wparam) != BN_CLICKED) return FALSE;
        int id = LOWORD(wparam);
        bool known = std::any_of(info->buttons.begin(), info->buttons.end(), [&](auto& b) { return b.id == id; });
        // Escape and the close box answer Cancel; a box with OK alone answers OK.
        if (!known && id == IDCANCEL && info->buttons.size() == 1 && info->buttons[0].id == IDOK) {
            id = IDOK;
            known = true;
        }
        // Ids outside the button set are still handled here, but they do not end the dialog.
        if (known) EndDialog(dlg, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

SIZE MeasureText(const char* text, int max_width) {
    // Used when no DC can be made or DrawText fails: half the width, by one 13-pixel line.
    SIZE size{max_width / 2, 13};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return size;
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT r{0, 0, max_width, 0};
    // DT_CALCRECT with a fixed right edge wraps the text at max_width and only reports the size of
    // the result.
    if (DrawText(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS)) {
        size = {r.right - r.left, r.bottom - r.top};
    }
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
    DeleteDC(dc);
    return size;
}

}  // namespace

extern "C" {

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return zn::kernel::GuardApi<int>(0, [&]() -> int {
        BoxInfo info{type, ButtonsOf(type), 0};
        size_t def = ((type & MB_DEFMASK) >> 8);
        // The index is clamped to the last button; for example, an index of 2 on a Yes/No box
        // becomes 1, which makes IDNO the default.
        info.def_id = info.buttons[std::min(def, info.buttons.size() - 1)].id;

        // Without a screen nobody can answer the box, and a modal loop would wait forever:
        // tell the person reading the log and take the default button. Scripted runs that
        // answer boxes queue an answer first.
        if (!zn::user::ModalCanBeAnswered()) {
            std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
            return info.def_id;
        }

        // Layout in dialog units of a 9-point font (about 6 x 13 pixels per 4 x 8 units).
        SIZE text_px = MeasureText(text ? text : "", 420);
        bool icon = IconOf(type) != nullptr;
        short text_x = icon ? 40 : 10;
        // Converts pixels to units: a 300 by 26 pixel text gives 300*4/6+4 = 204 by 26*8/13+2 = 18
        // units, with minimums of 40 and 12.
        short text_w = static_cast<short>(std::max<LONG>(40, text_px.cx * 4 / 6 + 4));
        short text_h = static_cast<short>(std::max<LONG>(12, text_px.cy * 8 / 13 + 2));
        // Each button is 50 units wide with a 6-unit gap, so two buttons span 106. The box width
        // is the larger of the text row plus margins and the buttons plus 20.
        short buttons_w = static_cast<short>(info.buttons.size() * 56 - 6);
        short width = static_cast<short>(std::max<int>(text_x + text_w + 10, buttons_w + 20));
        short body = static_cast<short>(std::max<int>(text_h, icon ? 24 : 0));

        // The 40 extra units hold the margins and the button row, which sits at body+20 and is 14
        // tall; a null caption takes the default string.
        auto t = CommonDialogTemplate(caption ? caption : "错误", width, body + 40);
        if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) t.exstyle |= WS_EX_TOPMOST;
        if (icon) AddDialogItem(t, WC_STATIC, "", ZN_IDC_MSGBOX_ICON, SS_ICON, 10, 10, 20, 20);
        AddDialogItem(t, WC_STATIC, text ? text : "", ZN_IDC_MSGBOX_TEXT, SS_LEFT | SS_NOPREFIX, text_x,
                      10 + (body - text_h) / 2, text_w, text_h);
        int x = (width - buttons_w) / 2;
        bool first = true;
        for (auto& b : info.buttons) {
            AddDialogItem(t, WC_BUTTON, b.text, b.id,
                          (b.id == info.def_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (first ? WS_GROUP : 0),
                          x, body + 20, 50, 14);
            x += 56;
            first = false;
        }
        INT_PTR r = DialogBoxIndirectParam(nullptr, &t, owner, BoxProc, reinterpret_cast<LPARAM>(&info));
        // A zero or negative result from the dialog call becomes 0.
        return r > 0 ? static_cast<int>(r) : 0;
    });
}

}  // extern "C"
