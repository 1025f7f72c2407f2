// The button family: push and default buttons, check boxes, radio buttons (plain, auto,
// three-state, push-like), group boxes and owner-drawn buttons, with icon and bitmap
// images. "KELButton" behaves the same.

#include <cstdint>
#include <vector>

#include "platform/user/ControlPaint.h"
#include "platform/user/User.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

// Per-button state reached through ControlOf: check holds BST_UNCHECKED, BST_CHECKED or
// BST_INDETERMINATE, pushed is the drawn-down look, tracking marks a left-button press that holds
// the capture, and space marks a press by the space key whose release should click.
struct ButtonState : ControlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;
    bool space = false;
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

DWORD StyleButton(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
DWORD Type(HWND h) { return StyleButton(h) & BS_TYPEMASK; }

bool IsCheck(DWORD t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
// BS_USERBUTTON counts as a push button both for drawing and for the dialog code it answers.
bool IsPush(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON; }

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Unchecks the other auto radio buttons of the group the button belongs to.
void UncheckGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    std::vector<HWND> siblings;
    // All children of the parent are gathered in z-order so the group can be found by walking
    // backwards and forwards by index.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != hwnd) ++at;
    // A button that is not among its parent's children unchecks nothing.
    if (at == siblings.size()) return;
    // The group starts at the nearest sibling at or before the button that has WS_GROUP, or at the
    // first child when none has it.
    size_t first = at;
    while (first > 0 && !(StyleButton(siblings[first]) & WS_GROUP)) --first;
    // The group ends just before the next later sibling with WS_GROUP; e.g. siblings A(WS_GROUP) B
    // C D(WS_GROUP) with the button at C give first 0 and last 3, so A and B are visited.
    size_t last = at + 1;
    while (last < siblings.size() && !(StyleButton(siblings[last]) & WS_GROUP)) ++last;
    for (size_t i = first; i < last; ++i) {
        HWND c = siblings[i];
        if (c == hwnd) continue;
        // Membership goes by dialog code, so only controls answering DLGC_RADIOBUTTON are
        // unchecked; check boxes and other controls in the same group are left alone.
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_RADIOBUTTON) SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The auto kinds change their own check before BN_CLICKED goes out, so the parent already reads
// the new state; plain check boxes, plain radio buttons and push buttons only notify.
void Click(HWND hwnd) {
    DWORD type = Type(hwnd);
    auto* s = ControlOf<ButtonState>(hwnd);
    switch (type) {
    case BS_AUTOCHECKBOX: SendMessage(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
    // Cycles unchecked to checked to indeterminate and back: (0+1)%3 is 1, (1+1)%3 is 2, (2+1)%3
    // is 0.
    case BS_AUTO3STATE: SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        // Runs after the button is checked; UncheckGroup skips the button itself, so it stays
        // checked.
        UncheckGroup(hwnd);
        break;
    default: break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

// Centres the image in r; when both an icon and a bitmap are set, only the icon is drawn.
void DrawImage(HDC dc, const ButtonState& s, RECT r, bool enabled) {
    int cx = r.right - r.left, cy = r.bottom - r.top;
    if (s.icon) {
        ICONINFO info{};
        // Size used when the icon's bitmaps cannot be read.
        int w = 32, h = 32;
        if (GetIconInfo(s.icon, &info)) {
            BITMAP bm{};
            HBITMAP any = info.hbmColor ? info.hbmColor : info.hbmMask;
            if (any && GetObject(any, sizeof(bm), &bm)) {
                w = bm.bmWidth;
                // A mask-only icon keeps its two masks stacked in one bitmap twice the icon's
                // height, so only half the height is the icon.
                h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            }
            // GetIconInfo hands back new bitmaps, which must be deleted here.
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
        // An image larger than r gets a negative offset and overhangs evenly; e.g. a 48-wide icon
        // in a 40-wide rectangle starts 4 pixels left of it.
        const int x = r.left + (cx - w) / 2, y = r.top + (cy - h) / 2;
        if (enabled) {
            DrawIconEx(dc, x, y, s.icon, w, h, 0, nullptr, DI_NORMAL);
            return;
        }
        // A disabled button shows its icon in light grey: the icon is drawn over a copy
        // of the face, and every pixel it changed takes a pale grey of its brightness.
        void* bits = nullptr;
        HBITMAP canvas = zn::gdi::CreateTopDownDib32(w, h, &bits);
        // Without a 32-bit canvas the icon is drawn in full colour rather than not at all.
        if (!canvas || !bits) {
            if (canvas) DeleteObject(canvas);
            DrawIconEx(dc, x, y, s.icon, w, h, 0, nullptr, DI_NORMAL);
            return;
        }
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, canvas);
        // The face under the icon is copied onto the canvas first, so pixels the icon leaves
        // transparent stay equal to the snapshot and are skipped.
        BitBlt(mem, 0, 0, w, h, dc, x, y, SRCCOPY);
        auto* px = static_cast<std::uint32_t*>(bits);
        const std::vector<std::uint32_t> face(px, px + static_cast<size_t>(w) * h);
        DrawIconEx(mem, 0, 0, s.icon, w, h, 0, nullptr, DI_NORMAL);
        for (size_t i = 0; i < face.size(); ++i) {
            if (px[i] == face[i]) continue;
            const std::uint32_t v = px[i];
            // The weights 77, 151 and 28 add up to 256, so the shift yields 0 to 255 and grey
            // falls between 128 and 213; e.g. pure red gives luma 76 and grey 153. The alpha byte
            // is kept.
            const std::uint32_t luma = ((v >> 16 & 0xFF) * 77 + (v >> 8 & 0xFF) * 151 + (v & 0xFF) * 28) >> 8;
            const std::uint32_t grey = 128 + luma / 3;
            px[i] = (v & 0xFF000000u) | grey << 16 | grey << 8 | grey;
        }
        BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(canvas);
    } else if (s.bitmap) {
        BITMAP bm{};
        // A bitmap handle GetObject cannot read draws nothing; a readable bitmap is copied
        // unscaled, in the same way whether or not the button is enabled.
        if (!GetObject(s.bitmap, sizeof(bm), &bm)) return;
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, s.bitmap);
        BitBlt(dc, r.left + (cx - bm.bmWidth) / 2, r.top + (cy - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem, 0, 0,
               SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
}

// Chooses one of four looks in turn: owner-drawn, push-like, group box, or a check or radio box
// beside its label.
void PaintButton(HWND hwnd, HDC dc) {
    ButtonState s = *ControlOf<ButtonState>(hwnd);
    s.font = ControlOf<ButtonState>(hwnd)->font;
    DWORD style = StyleButton(hwnd);
    DWORD type = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    // Text past 511 characters is cut off.
    char text[512];
    GetWindowText(hwnd, text, sizeof(text));
    HGDIOBJ old_font = UseControlFont(hwnd, dc, s.font);

    if (type == BS_OWNERDRAW) {
        // The parent always gets ODA_DRAWENTIRE with the button's own DC and client rectangle; its
        // answer is ignored and nothing more is drawn here.
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, 0, hwnd, dc, r, 0};
        if (s.pushed) dis.itemState |= ODS_SELECTED;
        if (s.focused) dis.itemState |= ODS_FOCUS;
        if (!enabled) dis.itemState |= ODS_DISABLED;
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        RestoreFont(dc, old_font);
        return;
    }
    // BS_PUSHLIKE gives check boxes and radio buttons the push look; they then stay drawn down
    // while checked.
    bool push_look = IsPush(type) || ((style & BS_PUSHLIKE) && (IsCheck(type) || IsRadio(type)));
    if (push_look) {
        RECT frame = r;
        // A default push button gets an extra one-pixel frame and its face shrinks by one pixel on
        // each side.
        if (type == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
            frame = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
        }
        // Only BST_CHECKED draws a push-like button down: indeterminate (2) & BST_CHECKED (1) is
        // 0, so it is drawn up.
        bool down = s.pushed || (!IsPush(type) && (s.check & BST_CHECKED));
        DrawButtonFace(dc, frame, down);
        RECT content{frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3};
        // When down, all four edges move one pixel right and down, shifting the content without
        // resizing it.
        if (down) content = {content.left + 1, content.top + 1, content.right + 1, content.bottom + 1};
        // An image is drawn only when the style asks for one and an image is set; otherwise the
        // text is drawn even if an image exists.
        if ((style & (BS_ICON | BS_BITMAP)) && (s.icon || s.bitmap)) {
            DrawImage(dc, s, content, enabled);
        } else {
            DrawLabel(dc, text, content, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
        }
        if (s.focused) {
            // The focus rectangle follows the frame, not the shifted content, so it does not move
            // when the button goes down.
            RECT f{frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3};
            DrawFocusRect(dc, &f);
        }
        RestoreFont(dc, old_font);
        return;
    }
    HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (type == BS_GROUPBOX) {
        // The etched frame starts half a text line down so the caption sits across its top edge; 6
        // is used when the font reports no height.
        int half = tm.tmHeight > 0 ? tm.tmHeight / 2 : 6;
        RECT frame{r.left, r.top + half, r.right, r.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (text[0]) {
            RECT measure{0, 0, r.right, r.bottom};
            DrawText(dc, text, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
            // The caption box starts 8 pixels in, is the text width plus 4 wide and one line tall
            // (13 without a height), and is filled with the background to blank the frame line
            // behind the text.
            RECT label{r.left + 8, r.top, r.left + 8 + (measure.right - measure.left) + 4, r.top + (tm.tmHeight > 0 ? tm.tmHeight : 13)};
            if (bg) FillRect(dc, &label, bg);
            label.left += 2;
            DrawLabel(dc, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, enabled);
        }
        RestoreFont(dc, old_font);
        return;
    }
    if (bg) FillRect(dc, &r, bg);
    // The 13-pixel box is centred vertically; BS_LEFTTEXT moves it to the right edge with the
    // label left of it, 4 pixels between them.
    const int box = 13;
    bool left_text = (style & BS_LEFTTEXT) != 0;
    int top = r.top + (r.bottom - r.top - box) / 2;
    RECT mark = left_text ? RECT{r.right - box, top, r.right, top + box} : RECT{r.left, top, r.left + box, top + box};
    DrawCheckMark(dc, mark, IsRadio(type), s.check, enabled, s.pushed);
    RECT label = left_text ? RECT{r.left, r.top, r.right - box - 4, r.bottom} : RECT{r.left + box + 4, r.top, r.right, r.bottom};
    if ((style & (BS_ICON | BS_BITMAP)) && (s.icon || s.bitmap)) {
        DrawImage(dc, s, label, enabled);
    } else {
        DrawLabel(dc, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
        // The focus rectangle wraps the measured text one pixel out, centred vertically as
        // DT_VCENTER places it; empty text and images get none.
        if (s.focused && text[0]) {
            RECT measure = label;
            DrawText(dc, text, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
            int h = measure.bottom - measure.top;
            RECT f{label.left - 1, r.top + (r.bottom - r.top - h) / 2 - 1, measure.right + 1,
                   r.top + (r.bottom - r.top - h) / 2 + h + 1};
            DrawFocusRect(dc, &f);
        }
    }
    RestoreFont(dc, old_font);
}

void SetPushed(HWND hwnd, bool pushed) {
    auto* s = ControlOf<ButtonState>(hwnd);
    // Repaints only on a real change, so repeated mouse moves during a press do not redraw.
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    Redraw(hwnd);
}

LRESULT CALLBACK_ButtonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    DWORD type = Type(hwnd);
    switch (msg) {
    case WM_CREATE: ControlOf<ButtonState>(hwnd); return 0;
    case WM_GETDLGCODE:
        // Group boxes answer as statics; push kinds say whether they are the default;
        // DLGC_RADIOBUTTON is what UncheckGroup looks for.
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPush(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case WM_NCHITTEST:
        // Clicks on a group box pass through to whatever lies beneath it.
        if (type == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wparam, lparam);
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        // Only BS_NOTIFY, radio and owner-drawn buttons report the double click; every kind then
        // falls through and is handled as a press, so the release still clicks.
        if ((StyleButton(hwnd) & BS_NOTIFY) || IsRadio(type) || type == BS_OWNERDRAW) {
            NotifyParent(hwnd, BN_DBLCLK);
            // The parent may destroy the button while handling BN_DBLCLK; its state must not be
            // touched afterwards.
            if (!IsWindow(hwnd)) return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN: {
        if (type == BS_GROUPBOX) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        SetCapture(hwnd);
        auto* s = ControlOf<ButtonState>(hwnd);
        s->tracking = true;
        SetPushed(hwnd, true);
        return 0;
    }
    case WM_MOUSEMOVE: {
        auto* s = ControlOf<ButtonState>(hwnd);
        if (!s->tracking) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        // Coordinates pass through short so points left of or above the button come out negative
        // and count as outside; e.g. a low word of 0xFFFB gives x = -5.
        SetPushed(hwnd, p.x >= 0 && p.y >= 0 && p.x < r.right && p.y < r.bottom);
        return 0;
    }
    case WM_LBUTTONUP: {
        auto* s = ControlOf<ButtonState>(hwnd);
        if (!s->tracking) return 0;
        // Whether to click is read before SetPushed clears pushed: it records whether the pointer
        // was inside at the last move.
        bool inside = s->pushed;
        s->tracking = false;
        SetPushed(hwnd, false);
        // Tracking is already false here, so the WM_CAPTURECHANGED this may cause does nothing.
        ReleaseCapture();
        if (inside) Click(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED: {
        auto* s = ControlOf<ButtonState>(hwnd);
        // Losing the capture to another window ends the press without a click; lparam is the
        // window that now holds it.
        if (s->tracking && reinterpret_cast<HWND>(lparam) != hwnd) {
            s->tracking = false;
            SetPushed(hwnd, false);
        }
        return 0;
    }
    case WM_KEYDOWN:
        // Key repeat only sets pushed again; group boxes pass the key on.
        if (wparam == VK_SPACE && type != BS_GROUPBOX) {
            ControlOf<ButtonState>(hwnd)->space = true;
            SetPushed(hwnd, true);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wparam, lparam);
    case WM_KEYUP:
        if (wparam == VK_SPACE) {
            auto* s = ControlOf<ButtonState>(hwnd);
            // The release clicks only if the button still looks pushed; focus loss or BM_SETSTATE
            // with 0 in between cancels it.
            if (s->space && s->pushed) {
                s->space = false;
                SetPushed(hwnd, false);
                Click(hwnd);
            }
            return 0;
        }
        // Other key releases are swallowed, not passed to DefWindowProc.
        return 0;
    case WM_SETFOCUS:
        ControlOf<ButtonState>(hwnd)->focused = true;
        Redraw(hwnd);
        if (StyleButton(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        auto* s = ControlOf<ButtonState>(hwnd);
        s->focused = false;
        // Losing focus cancels a space or mouse press without clicking.
        s->space = false;
        if (s->tracking) {
            s->tracking = false;
            ReleaseCapture();
        }
        SetPushed(hwnd, false);
        Redraw(hwnd);
        if (StyleButton(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    }
    case BM_GETCHECK: return ControlOf<ButtonState>(hwnd)->check;
    case BM_SETCHECK: {
        auto* s = ControlOf<ButtonState>(hwnd);
        // Only the low two bits count; indeterminate on a two-state kind becomes checked; push
        // buttons, group boxes and owner-drawn buttons ignore the request.
        UINT v = static_cast<UINT>(wparam) & 3;
        if (type != BS_3STATE && type != BS_AUTO3STATE && v == BST_INDETERMINATE) v = BST_CHECKED;
        if (!IsCheck(type) && !IsRadio(type)) return 0;
        if (s->check != v) {
            s->check = v;
            Redraw(hwnd);
        }
        return 0;
    }
    case BM_GETSTATE: {
        auto* s = ControlOf<ButtonState>(hwnd);
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    }
    // Changes only the look; it starts no tracking and never clicks.
    case BM_SETSTATE: SetPushed(hwnd, wparam != 0); return 0;
    case BM_SETSTYLE: {
        LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
        // Only the kind changes: a default button keeps its icon, bitmap and alignment.
        SetWindowLongPtr(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | (LOWORD(wparam) & BS_TYPEMASK));
        if (lparam) Redraw(hwnd);
        return 0;
    }
    case BM_CLICK:
        // Disabled buttons and group boxes ignore it; otherwise the button takes focus and clicks
        // at once, with no pressed look.
        if (!IsWindowEnabled(hwnd) || type == BS_GROUPBOX) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        Click(hwnd);
        return 0;
    // The handle is stored as given and returned later; this code never deletes it. The previous
    // handle of that kind is returned; other kinds return 0 and change nothing.
    case BM_SETIMAGE: {
        auto* s = ControlOf<ButtonState>(hwnd);
        LRESULT old;
        if (wparam == IMAGE_ICON) {
            old = reinterpret_cast<LRESULT>(s->icon);
            s->icon = reinterpret_cast<HICON>(lparam);
        } else if (wparam == IMAGE_BITMAP) {
            old = reinterpret_cast<LRESULT>(s->bitmap);
            s->bitmap = reinterpret_cast<HBITMAP>(lparam);
        } else {
            return 0;
        }
        Redraw(hwnd);
        return old;
    }
    case BM_GETIMAGE: {
        auto* s = ControlOf<ButtonState>(hwnd);
        if (wparam == IMAGE_ICON) return reinterpret_cast<LRESULT>(s->icon);
        if (wparam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(s->bitmap);
        return 0;
    }
    case WM_SETFONT:
        // PaintButton hands this font to UseControlFont; lparam asks for a redraw now.
        ControlOf<ButtonState>(hwnd)->font = reinterpret_cast<HFONT>(wparam);
        if (lparam) Redraw(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ControlOf<ButtonState>(hwnd)->font);
    case WM_SETTEXT: {
        // The text is stored by the default procedure before the redraw so the new text is
        // painted.
        LRESULT r = DefWindowProc(hwnd, msg, wparam, lparam);
        Redraw(hwnd);
        return r;
    }
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, PaintButton);
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

namespace zn::user {

void RegisterButtonClasses() {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    RegisterSystemClass(WC_BUTTON, CALLBACK_ButtonProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterSystemClass("KELButton", CALLBACK_ButtonProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
}

}  // namespace zn::user
