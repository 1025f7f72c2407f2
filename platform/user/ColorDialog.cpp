// The colour chooser: a modal dialog of this layer with 48 basic colours, the caller's 16
// custom colours, red/green/blue edits and a preview. OK answers the colour and writes
// the custom colours back.

#include <algorithm>
#include <cstdio>

#include "platform/kernel/ApiGuard.h"
#include "platform/res/DialogTemplate.h"
#include "platform/user/CommonDialogLayout.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

constexpr int kBasic = 48;
constexpr int kCustom = 16;

// For i = 26, row 3 and column 2 take yellow halfway to black: 255 + (0 - 255) * 1 / 2 = 128, so
// RGB(128, 128, 0).
COLORREF BasicColor(int i) {
    static const BYTE greys[8] = {0x00, 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xFF};
    // Six rows of eight: hues at full, light and dark strength, then greys.
    static const COLORREF hues[8] = {RGB(255, 0, 0),   RGB(255, 128, 0), RGB(255, 255, 0), RGB(0, 255, 0),
                                     RGB(0, 255, 255), RGB(0, 0, 255),   RGB(128, 0, 255), RGB(255, 0, 255)};
    int row = i / 8, col = i % 8;
    COLORREF h = hues[col];
    // Moves c toward the target by num/den, truncating toward zero; e.g. 128 toward 255 by 1/2
    // gives 128 + 63 = 191.
    auto mix = [](BYTE c, BYTE toward, int num, int den) {
        return static_cast<BYTE>(c + (static_cast<int>(toward) - c) * num / den);
    };
    switch (row) {
    case 0: return RGB(mix(GetRValue(h), 255, 1, 2), mix(GetGValue(h), 255, 1, 2), mix(GetBValue(h), 255, 1, 2));
    case 1: return h;
    case 2: return RGB(mix(GetRValue(h), 0, 1, 4), mix(GetGValue(h), 0, 1, 4), mix(GetBValue(h), 0, 1, 4));
    case 3: return RGB(mix(GetRValue(h), 0, 1, 2), mix(GetGValue(h), 0, 1, 2), mix(GetBValue(h), 0, 1, 2));
    case 4: return RGB(mix(GetRValue(h), 0, 3, 4), mix(GetGValue(h), 0, 3, 4), mix(GetBValue(h), 0, 3, 4));
    default: return RGB(greys[col], greys[col], greys[col]);
    }
}

// current is the colour being edited; custom is a working copy written back only on OK;
// next_custom is the slot the Add button fills next; updating mutes the edits' change notices.
struct ColorDialog {
    CHOOSECOLOR* cc = nullptr;
    COLORREF current = 0;
    COLORREF custom[kCustom]{};
    int next_custom = 0;
    bool updating = false;
};

// Any id outside the two swatch ranges, the preview included, shows the current colour.
COLORREF SwatchColor(ColorDialog* d, int id) {
    if (id >= ZN_IDC_COLOR_BASIC && id < ZN_IDC_COLOR_BASIC + kBasic) return BasicColor(id - ZN_IDC_COLOR_BASIC);
    if (id >= ZN_IDC_COLOR_CUSTOM && id < ZN_IDC_COLOR_CUSTOM + kCustom) return d->custom[id - ZN_IDC_COLOR_CUSTOM];
    return d->current;
}

// With updating set, filling red does not rebuild current from the edits while green and blue
// still hold old values; the whole dialog is then repainted so swatch frames and the preview
// follow.
void ShowCurrent(HWND dlg, ColorDialog* d) {
    d->updating = true;
    SetDlgItemInt(dlg, ZN_IDC_COLOR_RED, GetRValue(d->current), FALSE);
    SetDlgItemInt(dlg, ZN_IDC_COLOR_GREEN, GetGValue(d->current), FALSE);
    SetDlgItemInt(dlg, ZN_IDC_COLOR_BLUE, GetBValue(d->current), FALSE);
    d->updating = false;
    InvalidateRect(dlg, nullptr, TRUE);
}

INT_PTR ColorProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    // d stays null until WM_INITDIALOG stores it; earlier draw and command messages return FALSE.
    auto* d = reinterpret_cast<ColorDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        d = reinterpret_cast<ColorDialog*>(lparam);
        SetWindowLongPtr(dlg, DWLP_USER, lparam);
        for (int id : {ZN_IDC_COLOR_RED, ZN_IDC_COLOR_GREEN, ZN_IDC_COLOR_BLUE}) SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 3, 0);
        ShowCurrent(dlg, d);
        return TRUE;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        if (!d || !dis) return FALSE;
        COLORREF c = SwatchColor(d, static_cast<int>(dis->CtlID));
        RECT r = dis->rcItem;
        // Every swatch equal to the current colour gets a frame and shrinks 2 pixels each side;
        // the preview is never framed.
        bool chosen = c == d->current && static_cast<int>(dis->CtlID) != ZN_IDC_COLOR_PREVIEW;
        if (chosen) {
            FrameRect(dis->hDC, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
            r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        }
        RECT e = r;
        DrawEdge(dis->hDC, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(dis->hDC, &e, brush);
        DeleteObject(brush);
        SetWindowLongPtr(dlg, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!d) return FALSE;
        int id = LOWORD(wparam);
        int code = HIWORD(wparam);
        if (id == IDOK) {
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        if ((id >= ZN_IDC_COLOR_BASIC && id < ZN_IDC_COLOR_BASIC + kBasic) ||
            (id >= ZN_IDC_COLOR_CUSTOM && id < ZN_IDC_COLOR_CUSTOM + kCustom)) {
            // A single click picks the swatch's colour; a double click picks it and closes with
            // OK.
            if (code == STN_CLICKED || code == STN_DBLCLK) {
                d->current = SwatchColor(d, id);
                ShowCurrent(dlg, d);
                if (code == STN_DBLCLK) EndDialog(dlg, IDOK);
            }
            return TRUE;
        }
        // Any edit change rebuilds current from all three edits, each clamped at 255; e.g. 300
        // becomes 255.
        if ((id == ZN_IDC_COLOR_RED || id == ZN_IDC_COLOR_GREEN || id == ZN_IDC_COLOR_BLUE) && code == EN_CHANGE &&
            !d->updating) {
            auto value = [&](int item) {
                return static_cast<BYTE>(std::min<UINT>(255, GetDlgItemInt(dlg, item, nullptr, FALSE)));
            };
            d->current = RGB(value(ZN_IDC_COLOR_RED), value(ZN_IDC_COLOR_GREEN), value(ZN_IDC_COLOR_BLUE));
            InvalidateRect(dlg, nullptr, TRUE);
            return TRUE;
        }
        // Slots fill in turn and wrap: the 17th addition overwrites the first slot.
        if (id == ZN_IDC_COLOR_ADDCUSTOM) {
            d->custom[d->next_custom] = d->current;
            d->next_custom = (d->next_custom + 1) % kCustom;
            InvalidateRect(dlg, nullptr, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

zn::res::DialogTemplate LayoutColorDialog() {
    // Swatches are 12 by 10 on a 14 by 12 pitch, eight per row; e.g. basic colour 47 lands at x
    // 104, y 74. Only the first of each set starts a group and a tab stop.
    auto t = CommonDialogTemplate("颜色", 222, 196);
    AddDialogItem(t, WC_STATIC, "基本颜色(&B):", IDC_STATIC, SS_LEFT, 6, 4, 100, 9);
    for (int i = 0; i < kBasic; ++i) {
        AddDialogItem(t, WC_STATIC, "", ZN_IDC_COLOR_BASIC + i,
                      SS_OWNERDRAW | SS_NOTIFY | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 6 + (i % 8) * 14,
                      14 + (i / 8) * 12, 12, 10);
    }
    AddDialogItem(t, WC_STATIC, "自定义颜色(&C):", IDC_STATIC, SS_LEFT, 6, 88, 100, 9);
    for (int i = 0; i < kCustom; ++i) {
        AddDialogItem(t, WC_STATIC, "", ZN_IDC_COLOR_CUSTOM + i,
                      SS_OWNERDRAW | SS_NOTIFY | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 6 + (i % 8) * 14,
                      98 + (i / 8) * 12, 12, 10);
    }
    AddDialogItem(t, WC_STATIC, "", ZN_IDC_COLOR_PREVIEW, SS_OWNERDRAW, 130, 14, 84, 40);
    AddDialogItem(t, WC_STATIC, "红(&R):", IDC_STATIC, SS_LEFT, 130, 62, 34, 9);
    AddDialogItem(t, WC_EDIT, "", ZN_IDC_COLOR_RED, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 168, 60, 30, 12);
    AddDialogItem(t, WC_STATIC, "绿(&G):", IDC_STATIC, SS_LEFT, 130, 78, 34, 9);
    AddDialogItem(t, WC_EDIT, "", ZN_IDC_COLOR_GREEN, ES_NUMBER | WS_BORDER | WS_TABSTOP, 168, 76, 30, 12);
    AddDialogItem(t, WC_STATIC, "蓝(&U):", IDC_STATIC, SS_LEFT, 130, 94, 34, 9);
    AddDialogItem(t, WC_EDIT, "", ZN_IDC_COLOR_BLUE, ES_NUMBER | WS_BORDER | WS_TABSTOP, 168, 92, 30, 12);
    AddDialogItem(t, WC_BUTTON, "添加到自定义颜色(&A)", ZN_IDC_COLOR_ADDCUSTOM, BS_PUSHBUTTON | WS_TABSTOP, 130, 114,
                  84, 14);
    AddDialogItem(t, WC_BUTTON, "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 6, 176, 50, 14);
    AddDialogItem(t, WC_BUTTON, "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 62, 176, 50, 14);
    return t;
}

}  // namespace

extern "C" {

BOOL ChooseColor(CHOOSECOLOR* cc) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WindowSystem::Get();
        ws.SetCommonDialogError(0);
        if (!cc || cc->lStructSize < sizeof(CHOOSECOLOR)) {
            ws.SetCommonDialogError(CDERR_STRUCTSIZE);
            return FALSE;
        }
        if (!cc->lpCustColors) {
            ws.SetCommonDialogError(CDERR_INITIALIZATION);
            return FALSE;
        }
        ColorDialog d;
        d.cc = cc;
        // The caller's colour is used only with CC_RGBINIT, with its top byte cleared; otherwise
        // the dialog opens on black.
        d.current = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);
        // Exactly 16 custom colours are read from lpCustColors and, on OK, written back there.
        std::copy_n(cc->lpCustColors, kCustom, d.custom);
        auto t = LayoutColorDialog();
        INT_PTR r = DialogBoxIndirectParam(nullptr, &t, cc->hwndOwner, ColorProc, reinterpret_cast<LPARAM>(&d));
        // Cancel leaves rgbResult and the custom colours untouched and returns FALSE with the
        // error left at 0.
        if (r != IDOK) return FALSE;
        cc->rgbResult = d.current;
        std::copy_n(d.custom, kCustom, cc->lpCustColors);
        return TRUE;
    });
}

}  // extern "C"
