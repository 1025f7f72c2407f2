// Dialogs from templates: creation in dialog units of the template's font, the modal
// loop, EndDialog and the default dialog procedure.

#include <algorithm>
#include <cmath>

#include "platform/kernel/ApiGuard.h"
#include "platform/res/Resources.h"
#include "platform/user/User.h"
#include "platform/user/ScriptedRun.h"
#include "platform/user/UserCode.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Dialog code uses the same window system as the rest of platform/user, and each DialogData access
// below happens under its mutex.
WindowSystem& WsDialog() { return WindowSystem::Get(); }

// The Lock& parameter is unused and only makes callers show they hold the mutex. The result is
// null for an unknown handle or for a window with no DialogData attached.
DialogData* DataOf(HWND hwnd, Lock&) {
    Window* w = WsDialog().Find(hwnd);
    return (w && w->dialog) ? w->dialog.get() : nullptr;
}

// The font of a template and the dialog base units it gives.
HFONT MakeFont(const zn::res::DialogTemplate& t, SIZE* units) {
    // A template without a font gets 9 points in "MS Shell Dlg". A negative height asks for that
    // character height in pixels at 96 dpi: 9 points gives -12.
    int points = t.font_point_size ? t.font_point_size : 9;
    const char* face = t.font_face.empty() ? "MS Shell Dlg" : t.font_face.c_str();
    int height = -static_cast<int>(std::lround(points * 96.0 / 72.0));
    HFONT font = CreateFont(height, 0, 0, 0, t.font_weight ? t.font_weight : FW_NORMAL, t.font_italic ? 1 : 0, 0, 0,
                            t.font_charset ? t.font_charset : DEFAULT_CHARSET, 0, 0, 0, 0, face);
    // Without a measurable font: the classic units of a 96-dpi screen, scaled by size.
    *units = {static_cast<LONG>(std::max(4L, std::lround(points * 6.0 / 8.0))),
              static_cast<LONG>(std::max(8L, std::lround(points * 13.0 / 8.0)))};
    // When the font can't be made, the fallback units stay. For 9 points they are max(4, 7) by
    // max(8, 15), which is 7 by 15.
    if (!font) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        SIZE extent{};
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // extent.cx / 26 is twice the average letter width, so adding 1 and halving rounds it. For
        // example, cx 364 gives 14, then 15 / 2 = 7. The height unit is tmHeight.
        if (GetTextMetrics(dc, &tm) && GetTextExtentPoint32(dc, kLetters, 52, &extent) && tm.tmHeight > 0) {
            *units = {std::max<LONG>(1, (extent.cx / 26 + 1) / 2), tm.tmHeight};
        }
        // The old object is selected back before the DC is deleted, and the font goes to the
        // caller.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    return font;
}

// One horizontal dialog unit is a quarter of the base width, and one vertical unit an eighth of
// the base height. Right and bottom come from x+cx and y+cy, so rounding does not add up. With
// units 7 by 15, x 10 and cx 50 give left 18 (17.5 rounded) and right 105.
RECT DuToPixels(int x, int y, int cx, int cy, SIZE u) {
    auto mx = [&](int v) { return static_cast<LONG>(std::lround(v * u.cx / 4.0)); };
    auto my = [&](int v) { return static_cast<LONG>(std::lround(v * u.cy / 8.0)); };
    return {mx(x), my(y), mx(x + cx), my(y + cy)};
}

bool IsImageStatic(const std::string& cls, DWORD style) {
    // The class name is compared without case; only SS_ICON and SS_BITMAP statics count.
    if (!zn::EqualsNoCase(cls, "STATIC")) return false;
    DWORD type = style & SS_TYPEMASK;
    return type == SS_ICON || type == SS_BITMAP;
}

enum class DialogRun { Modeless, Modal };

// Steps, in order: make the font and units, size the window, place it, create it hidden, attach
// DialogData and the DLGPROC, create the controls, pick the default button, send WM_INITDIALOG,
// set focus, then show. It returns null when the template is null, creation fails, or the dialog
// is destroyed along the way.
HWND CreateFromTemplate(HINSTANCE instance, const zn::res::DialogTemplate* t, HWND parent, DLGPROC proc,
                        LPARAM param, DialogRun run) {
    const bool modal = run == DialogRun::Modal;
    if (!t) return nullptr;
    SIZE units{};
    HFONT font = MakeFont(*t, &units);
    DWORD style = t->style;
    bool child = (style & WS_CHILD) != 0;
    RECT r = DuToPixels(t->x, t->y, t->cx, t->cy, units);
    // The template size is the client area; AdjustWindowRectEx grows it to the whole window for
    // these styles.
    RECT client{0, 0, r.right - r.left, r.bottom - r.top};
    RECT wr = client;
    AdjustWindowRectEx(&wr, style, FALSE, t->exstyle);
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    POINT pos{r.left, r.top};
    // A child dialog keeps its template position in the parent's client coordinates. A top-level
    // one is centred, or offset from the parent's client origin, and then kept on screen.
    if (!child) {
        SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (style & DS_CENTER) {
            RECT area{0, 0, screen.cx, screen.cy};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
            HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
            if (owner) GetWindowRect(owner, &area);
            // A work area of 0,0 to 1920,1040 and a width of 400 give x = 760. With an owner, the
            // owner's window rect is used instead.
            pos = {area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
        } else if (parent && !(style & DS_ABSALIGN)) {
            ClientToScreen(parent, &pos);
        }
        // A dialog wider than the screen goes to x = 0, because the upper bound never drops below
        // 0.
        pos.x = std::clamp<LONG>(pos.x, 0, std::max<LONG>(0, screen.cx - width));
        pos.y = std::clamp<LONG>(pos.y, 0, std::max<LONG>(0, screen.cy - height));
    }
    std::string cls = t->class_name.empty() ? std::string(WC_DIALOG) : t->class_name;
    DWORD exstyle = t->exstyle | ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
    // WS_VISIBLE is stripped, so controls and WM_INITDIALOG are done before anything shows. param
    // also goes in as the creation parameter.
    HWND dlg = CreateWindowEx(exstyle, cls.c_str(), t->caption.c_str(), style & ~WS_VISIBLE, pos.x, pos.y, width,
                              height, parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
    if (!dlg) {
        if (font) DeleteObject(font);
        return nullptr;
    }
    {
        Lock lock(WsDialog().Mutex());
        Window* w = WsDialog().Find(dlg);
        // If the new handle no longer names a window, the font is freed and creation fails.
        if (!w) {
            if (font) DeleteObject(font);
            return nullptr;
        }
        // DLGWINDOWEXTRA bytes are guaranteed for the DWLP_ slots, even for a class registered
        // with less.
        if (w->extra.size() < static_cast<size_t>(DLGWINDOWEXTRA)) w->extra.resize(DLGWINDOWEXTRA, 0);
        w->dialog = std::make_unique<DialogData>();
        w->dialog->def_id = 0;
        w->dialog->modal = modal;
        w->dialog->font = font;
        w->dialog->own_font = font != nullptr;
        w->dialog->base_units = units;
    }
    // The DLGPROC must be stored before the first WM_SETFONT and WM_INITDIALOG, since DefDlgProc
    // reads it from DWLP_DLGPROC.
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font) SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // The template's default push button stays the default while the focus lends the
    // default look to other push buttons.
    int default_id = 0;
    for (const auto& item : t->items) {
        RECT ir = DuToPixels(item.x, item.y, item.cx, item.cy, units);
        HWND c = CreateWindowEx(item.exstyle | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), item.text.c_str(),
                                item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dlg,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        // Creating a control can run code that destroys the dialog; if that happens, creation
        // stops.
        if (!IsWindow(dlg)) return nullptr;
        // A control of a class that is not there is left out; the rest of the dialog works.
        if (!c) continue;
        if (font) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first control reporting DLGC_DEFPUSHBUTTON becomes the default.
        if (!default_id && (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) default_id = item.id;
        // For icon and bitmap statics, text_id names a resource in instance, not text.
        if (item.text_id && IsImageStatic(item.class_name, item.style)) {
            LPCSTR name = MAKEINTRESOURCE(item.text_id);
            if ((item.style & SS_TYPEMASK) == SS_ICON) {
                if (HICON icon = LoadIcon(instance, name)) SendMessage(c, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            } else if (HBITMAP bmp = LoadBitmap(instance, name)) {
                SendMessage(c, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
            }
        }
    }
    if (default_id) {
        Lock lock(WsDialog().Mutex());
        // The id is stored only if nothing has set def_id already, such as a DM_SETDEFID sent
        // while the controls were created.
        if (DialogData* d = DataOf(dlg, lock); d && !d->def_id) d->def_id = default_id;
    }
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // wparam carries the first tab stop, and a nonzero reply asks for default focus. The tab stop
    // is looked up again afterwards because the procedure may have changed the controls.
    LRESULT set_focus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dlg)) return nullptr;
    // A DS_CONTROL dialog that is not visible takes no focus.
    if (set_focus && (!(style & DS_CONTROL) || (style & WS_VISIBLE))) {
        first = GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (first && IsWindow(first)) DialogSetFocus(dlg, first);
    }
    bool ended;
    {
        Lock lock(WsDialog().Mutex());
        DialogData* d = DataOf(dlg, lock);
        // A dialog that called EndDialog during WM_INITDIALOG is not shown.
        ended = d && d->ended;
    }
    // Modal dialogs are shown by RunModal instead.
    if ((style & WS_VISIBLE) && !modal && !ended) ShowWindow(dlg, SW_SHOWNORMAL);
    return dlg;
}

// Disables the owner, shows the dialog, and pumps messages until EndDialog marks it ended. It then
// re-enables the owner, destroys the dialog, and returns the stored result. It returns -1 when the
// dialog has no DialogData.
INT_PTR RunModal(HWND dlg, HWND owner) {
    auto& ws = WsDialog();
    bool owner_disabled = false;
    {
        Lock lock(ws.Mutex());
        DialogData* d = DataOf(dlg, lock);
        if (!d) return -1;
        // disabled_owner is recorded so EndDialog can re-enable the owner early. The lock is
        // dropped first, so the mutex is not held while EnableWindow runs.
        if (owner && !d->ended && IsWindowEnabled(owner)) {
            d->disabled_owner = owner;
            lock.unlock();
            EnableWindow(owner, FALSE);
            owner_disabled = true;
        }
    }
    // A run that ends by an exception gives the owner back its input.
    const zn::OnUnwind enable_owner([&] {
        if (owner_disabled) EnableWindow(owner, TRUE);
    });
    // A scripted answer, if there is one, is taken once for this run.
    ModalAnswer script = ScriptedRun::Get().TakeModalAnswer();
    bool ended;
    {
        Lock lock(ws.Mutex());
        DialogData* d = DataOf(dlg, lock);
        ended = !d || d->ended;
    }
    if (!ended) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }
    for (;;) {
        {
            // ended is checked under the lock on each turn. The WM_NULL that EndDialog posts makes
            // GetMessage return, so the check is reached.
            Lock lock(ws.Mutex());
            DialogData* d = DataOf(dlg, lock);
            if (!d || d->ended) break;
        }
        MSG msg;
        // The script runs only when no message is pending, so queued messages are handled before
        // it. After that, script is null and the loop goes back to normal pumping.
        if (script && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ModalAnswer run = std::move(script);
            script = nullptr;
            run(dlg);
            continue;
        }
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // WM_QUIT ends the modal run and goes on to the loop outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // IsDialogMessage gets each message first, so dialog keys are handled before translation
        // and dispatch.
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The result stays 0 if the DialogData is gone. Clearing disabled_owner makes the owner get
    // re-enabled only once, whether here or in EndDialog.
    INT_PTR result = 0;
    HWND disabled = nullptr;
    {
        Lock lock(ws.Mutex());
        if (DialogData* d = DataOf(dlg, lock)) {
            result = d->result;
            disabled = d->disabled_owner;
            d->disabled_owner = nullptr;
        }
    }
    if (disabled) EnableWindow(disabled, TRUE);
    if (IsWindow(dlg)) {
        // Activation is handed back to the owner before the dialog is destroyed.
        if (disabled && GetActiveWindow() == dlg) SetActiveWindow(disabled);
        DestroyWindow(dlg);
    }
    return result;
}

// Only a button that currently shows the opposite look is restyled. A missing id, or a control
// that is not a push button, is left alone.
void SetDefaultButtonLook(HWND dlg, int id, bool is_default) {
    HWND b = GetDlgItem(dlg, id);
    if (!b) return;
    LRESULT code = SendMessage(b, WM_GETDLGCODE, 0, 0);
    if (is_default && (code & DLGC_UNDEFPUSHBUTTON)) {
        SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (!is_default && (code & DLGC_DEFPUSHBUTTON)) {
        SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
}

// DM_GETDEFID gives DC_HASDEFID in the high word and the id in the low word. For example,
// MAKELONG(IDOK, DC_HASDEFID) gives 1; anything else gives 0.
int DefaultId(HWND dlg) {
    LRESULT r = SendMessage(dlg, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : 0;
}

// A window counts here when it lacks WS_CHILD.
bool IsTopLevelOrOwned(HWND hwnd) { return !(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD); }

// The default dialog behaviour behind the DLGPROC; any message not listed goes on to
// DefWindowProc.
LRESULT DefaultDialogAnswer(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto& ws = WsDialog();
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(dlg, &r);
        // The brush is requested through WM_CTLCOLORDLG so the dialog procedure can choose it. A
        // null answer falls back to button face.
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLORDLG, wparam, reinterpret_cast<LPARAM>(dlg)));
        FillRect(reinterpret_cast<HDC>(wparam), &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_ACTIVATE:
        // On deactivation, the focused child is saved. Activation falls through to WM_SETFOCUS,
        // which restores it.
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dlg, focus)) {
                Lock lock(ws.Mutex());
                if (DialogData* d = DataOf(dlg, lock)) d->saved_focus = focus;
            }
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS: {
        HWND target = nullptr;
        {
            Lock lock(ws.Mutex());
            if (DialogData* d = DataOf(dlg, lock)) target = d->saved_focus;
        }
        // A saved focus that is gone, disabled or hidden is replaced by the first tab stop.
        if (!target || !IsChild(dlg, target) || !IsWindowEnabled(target) || !IsWindowVisible(target)) {
            target = GetNextDlgTabItem(dlg, nullptr, FALSE);
        }
        HWND focus = GetFocus();
        // Focus moves only when it is not already on a child of the dialog.
        if (target && (!focus || !IsChild(dlg, focus))) DialogSetFocus(dlg, target);
        return 0;
    }
    case WM_CLOSE: {
        // WM_CLOSE becomes a posted IDCANCEL click. A disabled Cancel button beeps instead, and a
        // dialog without one still gets the command, with a null lparam.
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID: {
        int id = 0;
        {
            Lock lock(ws.Mutex());
            if (DialogData* d = DataOf(dlg, lock)) id = d->def_id;
        }
        // The stored def_id comes first; otherwise the first child reporting DLGC_DEFPUSHBUTTON.
        // If neither is found, the result is 0.
        if (id) return MAKELONG(static_cast<WORD>(id), DC_HASDEFID);
        for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
                return MAKELONG(static_cast<WORD>(GetDlgCtrlID(c)), DC_HASDEFID);
            }
        }
        return 0;
    }
    case DM_SETDEFID: {
        // The old id is read before the new one is stored, so it can come from the child scan. A
        // wparam of 0 clears the default and restores the old button's plain look.
        int old = DefaultId(dlg);
        {
            Lock lock(ws.Mutex());
            if (DialogData* d = DataOf(dlg, lock)) d->def_id = static_cast<int>(wparam);
        }
        if (old && old != static_cast<int>(wparam)) SetDefaultButtonLook(dlg, old, false);
        if (wparam) SetDefaultButtonLook(dlg, static_cast<int>(wparam), true);
        return TRUE;
    }
    case DM_REPOSITION: {
        // Moves a non-child dialog back onto the screen, and only when it is partly off it.
        if (!IsTopLevelOrOwned(dlg)) return 0;
        RECT r;
        GetWindowRect(dlg, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
        int x = std::clamp<int>(r.left, 0, std::max(0, sx - w));
        int y = std::clamp<int>(r.top, 0, std::max(0, sy - h));
        if (x != r.left || y != r.top) SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero lparam means wparam is the control's handle. Otherwise a nonzero wparam steps
        // to the previous tab stop and 0 to the next, starting from the current focus.
        if (lparam) {
            target = reinterpret_cast<HWND>(wparam);
        } else {
            target = GetNextDlgTabItem(dlg, GetFocus(), wparam ? TRUE : FALSE);
        }
        if (target) DialogSetFocus(dlg, target);
        return 0;
    }
    case WM_GETFONT: {
        Lock lock(ws.Mutex());
        DialogData* d = DataOf(dlg, lock);
        return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    }
    case WM_SETFONT: {
        Lock lock(ws.Mutex());
        if (DialogData* d = DataOf(dlg, lock)) {
            // While the dialog owns a font it made, a different font is ignored. Setting the same
            // font, or any font when the dialog owns none, replaces it.
            if (d->own_font && d->font && d->font != reinterpret_cast<HFONT>(wparam)) {
                // The font the dialog made stays alive until the dialog ends; keep owning it.
                return 0;
            }
            d->font = reinterpret_cast<HFONT>(wparam);
        }
        return 0;
    }
    default: return DefWindowProc(dlg, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterDialogClasses() {
    // Both classes use DefDlgProc and reserve DLGWINDOWEXTRA bytes for the DWLP_ slots.
    RegisterSystemClass(WC_DIALOG, DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, nullptr, nullptr, DLGWINDOWEXTRA);
    // The toolkit's dialog class: a plain dialog under a name a program can look for.
    RegisterSystemClass("KELDialog", DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, nullptr, nullptr, DLGWINDOWEXTRA);
}

// A window is a dialog when CreateFromTemplate attached DialogData to it, whatever its class.
bool IsDialogWindow(HWND hwnd) {
    auto& ws = WsDialog();
    Lock lock(ws.Mutex());
    Window* w = ws.Find(hwnd);
    return w && w->dialog;
}

// Walks up through child windows to the nearest dialog. It returns null on reaching a window
// without WS_CHILD that is not a dialog.
HWND DialogOf(HWND hwnd) {
    while (hwnd) {
        if (IsDialogWindow(hwnd)) return hwnd;
        if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) return nullptr;
        hwnd = GetParent(hwnd);
    }
    return nullptr;
}

// Moves focus to control and passes the default-button look along with it. Controls that report
// DLGC_HASSETSEL get their whole text selected.
void DialogSetFocus(HWND dialog, HWND control) {
    HWND old = GetFocus();
    LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    LRESULT old_code = old && IsChild(dialog, old) ? SendMessage(old, WM_GETDLGCODE, 0, 0) : 0;
    // A push button shows as the default while it has the focus; leaving it gives the
    // look back to the dialog's default button.
    int def = DefaultId(dialog);
    // For example, with OK as the default, tabbing from an edit to Cancel takes the look from OK
    // and gives it to Cancel. Tabbing from Cancel back to the edit returns Cancel to a plain push
    // button and gives OK its look again.
    if (code & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON)) {
        if (def && GetDlgItem(dialog, def) != control) SetDefaultButtonLook(dialog, def, false);
        if (old_code & DLGC_DEFPUSHBUTTON && old != control) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (code & DLGC_UNDEFPUSHBUTTON) SendMessage(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (old_code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        if (old && GetDlgCtrlID(old) != def) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (def) SetDefaultButtonLook(dialog, def, true);
    }
    if (code & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

}  // namespace zn::user

extern "C" {

// Calls the DLGPROC first, with DWLP_MSGRESULT reset to 0. A nonzero return means handled: for
// colour messages, WM_INITDIALOG and WM_QUERYUISTATE the return value itself is the answer, and
// for others DWLP_MSGRESULT is. A zero return gets the default handling, which is DefWindowProc
// for windows without DialogData.
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg, DWLP_DLGPROC));
    bool is_dialog = IsDialogWindow(dlg);
    if (proc && is_dialog) {
        SetWindowLongPtr(dlg, DWLP_MSGRESULT, 0);
        INT_PTR r = CallUserCode([&] { return proc(dlg, msg, wparam, lparam); });
        if (r) {
            switch (msg) {
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_INITDIALOG:
            case WM_QUERYUISTATE: return r;
            default: return IsWindow(dlg) ? GetWindowLongPtr(dlg, DWLP_MSGRESULT) : 0;
            }
        }
        // The procedure may have destroyed the dialog, so it must not reach the default handling.
        if (!IsWindow(dlg)) return 0;
    }
    if (!is_dialog) return DefWindowProc(dlg, msg, wparam, lparam);
    return DefaultDialogAnswer(dlg, msg, wparam, lparam);
}

// Creates a modeless dialog; a null template gives null.
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        return CreateFromTemplate(instance, tmpl, parent, proc, param, DialogRun::Modeless);
    });
}

// A name that finds no template gives null.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    return zn::kernel::GuardApi<HWND>(nullptr, [&]() -> HWND {
        return CreateFromTemplate(instance, zn::res::FindDialogTemplate(instance, name), parent, proc, param,
                                  DialogRun::Modeless);
    });
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    return zn::kernel::GuardApi<INT_PTR>(-1, [&]() -> INT_PTR {
        // The owner is the parent's top-level window. -1 means creation failed.
        HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        HWND dlg = CreateFromTemplate(instance, tmpl, owner, proc, param, DialogRun::Modal);
        if (!dlg) return -1;
        return RunModal(dlg, owner);
    });
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    return DialogBoxIndirectParam(instance, zn::res::FindDialogTemplate(instance, name), parent, proc, param);
}

// Marks the dialog ended and stores result, so a second call overwrites it. A modal dialog gets
// its owner back and is hidden at once. A modeless dialog is not hidden or destroyed here. Returns
// FALSE for a window without DialogData.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    auto& ws = WsDialog();
    HWND owner = nullptr;
    bool modal;
    {
        Lock lock(ws.Mutex());
        DialogData* d = DataOf(dialog, lock);
        if (!d) return FALSE;
        d->ended = true;
        d->result = result;
        modal = d->modal;
        owner = d->disabled_owner;
        d->disabled_owner = nullptr;
    }
    if (owner) EnableWindow(owner, TRUE);
    if (modal) {
        if (owner && GetActiveWindow() == dialog) SetActiveWindow(owner);
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Wakes the modal loop.
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

// Converts a rect given in dialog units to pixels using this dialog's base units. It returns FALSE
// for a null rect or a window that is not a dialog.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect) return FALSE;
    SIZE u;
    {
        auto& ws = WsDialog();
        Lock lock(ws.Mutex());
        DialogData* d = DataOf(dialog, lock);
        if (!d) return FALSE;
        u = d->base_units;
    }
    *rect = DuToPixels(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, u);
    return TRUE;
}

// Fixed 8 by 16, not the units of any dialog's font.
LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(8, 16)); }

}  // extern "C"
