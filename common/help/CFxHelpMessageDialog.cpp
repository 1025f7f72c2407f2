/*
 * Shows a help topic once in a modal dialog unless the user has ticked it off before, and records
 * that choice under the product's GUI\Messages key. Run renders the RTF body to a bitmap, then
 * hands it to a stack object that DialogProc finds through DWLP_USER. WM_INITDIALOG places the
 * icon, lays out the controls from the bitmap's size and plays the sound; the owner-drawn text
 * control blits the bitmap; OK reads the check box. With no way to answer a modal dialog, the
 * topic's plain text goes to stderr instead.
 */
#include "common/help/CFxHelpMessageDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/help/FxHelpText.h"
#include "fxcore/FxHelpFormat.h"
#include "fxcore/FxSettings.h"
#include "fxcore/KelToolkit.h"
#include "platform/gdi/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "platform/richedit/RtfDocument.h"
#include "platform/user/User.h"
#include "platform/user/Automation.h"

namespace {

constexpr int kTemplate = 322;
constexpr int kCheck = 3700;
constexpr int kIcon = 3701;
constexpr int kText = 3702;
constexpr int kPicture = 380;
constexpr int kSound = 900;
constexpr COLORREF kToolkitTintStyle = 7;
constexpr int kMarginDu = 8;
constexpr int kCheckWidthDu = 100;
constexpr int kToolkitCloseMessage = 10;
const std::string kMessagesKey = std::string(kFxProductKey) + "\\GUI\\Messages";

std::string PlainText(const std::string& body) {
    // The body is an RTF fragment: the prefix and a closing brace make it a complete document.
    // Paragraphs are joined with newlines, and a parse failure gives an empty string.
    auto document = zn::richedit::ReadRtf(std::string(kFxHelpRtfPrefix) + body + "}");
    if (!document)
        return {};
    std::string text;
    for (const auto& paragraph : document->paragraphs) {
        if (!text.empty())
            text += '\n';
        for (const auto& run : paragraph.runs)
            text += run.text;
    }
    return text;
}

void Move(HWND dialog, int id, int x, int y, int width, int height) {
    if (HWND item = GetDlgItem(dialog, id))
        MoveWindow(item, x, y, width, height, TRUE);
}

}  // namespace

void FxEnableCloseMenu(HWND window, BOOL enable) {
    if (HMENU menu = GetSystemMenu(window, FALSE))
        EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    _KELWindowControlMessage(window, kToolkitCloseMessage, enable, nullptr);
}

CFxHelpMessageDialog::~CFxHelpMessageDialog() {
    if (m_picture)
        DeleteObject(m_picture);
    if (m_icon)
        DeleteObject(m_icon);
}

void CFxHelpMessageDialog::ShowIcon(HWND dialog) {
    HWND control = GetDlgItem(dialog, kIcon);
    if (!control)
        return;
    // The toolkit tints the library's picture to its style; without it the system's icon.
    HBITMAP picture = LoadBitmap(m_module, MAKEINTRESOURCE(kPicture));
    // When tinting returns a new bitmap the untinted one is freed here; when it returns the same
    // one, that bitmap is kept as m_icon and freed by the destructor.
    HBITMAP tinted = picture ? _KELTintBitmap(picture, kToolkitTintStyle) : nullptr;
    if (picture && tinted != picture)
        DeleteObject(picture);
    if (tinted) {
        m_icon = tinted;
        const LONG_PTR style = GetWindowLongPtr(control, GWL_STYLE);
        // The static control must be switched to SS_BITMAP before STM_SETIMAGE will show a bitmap.
        SetWindowLongPtr(control, GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_BITMAP);
        SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(tinted));
        return;
    }
    SendMessage(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_INFORMATION)), 0);
}

std::string CFxHelpMessageDialog::ValueName(int topic) {
    char name[16];
    // Only the low 16 bits count, e.g. topic 300 gives "012c" and -1 gives "ffff", so topics 65536
    // apart share one value.
    std::snprintf(name, sizeof(name), "%04x", static_cast<unsigned>(topic) & 0xFFFF);
    return name;
}

bool CFxHelpMessageDialog::IsSuppressed(int topic) {
    // A missing key or value reads as 0: not suppressed.
    return zn::registry::ReadDword(HKEY_CURRENT_USER, kMessagesKey, ValueName(topic), 0) != 0;
}

void CFxHelpMessageDialog::Layout(HWND dialog) {
    RECT unit{0, 0, kMarginDu, kMarginDu};
    MapDialogRect(dialog, &unit);
    const int margin_x = unit.right, margin_y = unit.bottom;
    RECT icon_rect{};
    HWND icon = GetDlgItem(dialog, kIcon);
    if (icon)
        GetWindowRect(icon, &icon_rect);
    // The icon gets at least 32x32 pixels even when its control is smaller or absent.
    const int icon_w = std::max<int>(32, icon_rect.right - icon_rect.left);
    const int icon_h = std::max<int>(32, icon_rect.bottom - icon_rect.top);
    Move(dialog, kIcon, margin_x, margin_y, icon_w, icon_h);
    const int text_x = 2 * margin_x + icon_w;
    Move(dialog, kText, text_x, margin_y, m_size.cx, m_size.cy);
    const int below = margin_y + std::max<int>(icon_h, m_size.cy) + margin_y;
    RECT button{0, 0, 50, 14};
    MapDialogRect(dialog, &button);
    // Wide enough for the text and for the check box's label beside OK.
    RECT check{0, 0, kCheckWidthDu, 0};
    MapDialogRect(dialog, &check);
    // For example, with a 12-pixel margin, a 32-pixel icon and 300-pixel-wide text, the first term
    // is 56+300+12 = 368; it wins unless the check box plus OK row is wider.
    const int client_w = std::max<int>(text_x + m_size.cx + margin_x,
                                       margin_x + check.right + margin_x + button.right + margin_x);
    Move(dialog, IDOK, client_w - margin_x - button.right, below, button.right, button.bottom);
    Move(dialog, kCheck, margin_x, below, client_w - 3 * margin_x - button.right, button.bottom);
    const int client_h = below + button.bottom + margin_y;
    RECT frame{0, 0, client_w, client_h};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtr(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtr(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // The window is centred on the work area, so it avoids the taskbar.
    MoveWindow(dialog, work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2,
               width, height, TRUE);
}

INT_PTR CFxHelpMessageDialog::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_INITDIALOG stores it; WM_DRAWITEM and WM_COMMAND check for that.
    auto* self = reinterpret_cast<CFxHelpMessageDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        self = reinterpret_cast<CFxHelpMessageDialog*>(lparam);
        SetWindowLongPtr(dialog, DWLP_USER, lparam);
        // Only OK ends the dialog: the Close item is greyed and no other command is handled.
        FxEnableCloseMenu(dialog, FALSE);
        self->ShowIcon(dialog);
        self->Layout(dialog);
        SetForegroundWindow(dialog);
        PlaySound(MAKEINTRESOURCE(kSound), self->m_module, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (!self || !item || item->CtlID != kText)
            return FALSE;
        // The brush is created and freed on every draw, so the dialog keeps no GDI object for it.
        HBRUSH background = CreateSolidBrush(zn::common::HelpBackgroundColor());
        FillRect(item->hDC, &item->rcItem, background);
        DeleteObject(background);
        HDC source = CreateCompatibleDC(item->hDC);
        HGDIOBJ old = SelectObject(source, self->m_picture);
        BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, self->m_size.cx, self->m_size.cy, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK && self) {
            // The check box is read only on OK, before EndDialog destroys it.
            self->m_suppress = IsDlgButtonChecked(dialog, kCheck) == BST_CHECKED;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int CFxHelpMessageDialog::Run(HINSTANCE module, HWND owner, int topic, const std::string& body) {
    // Suppressed topics are not even rendered.
    if (IsSuppressed(topic))
        return 0;
    SIZE size{};
    HBITMAP picture = zn::common::RenderHelpText(body, zn::common::kHelpMessageRatio, &size);
    if (!picture)
        return 0;
    // Nobody can answer a dialog without a display or a script: say it on stderr.
    if (!zn::user::ModalCanBeAnswered()) {
        DeleteObject(picture);
        std::fprintf(stderr, "提示: %s\n", PlainText(body).c_str());
        return 1;
    }
    // The object borrows picture during the dialog only; m_picture is cleared before its
    // destructor runs, so Run frees it exactly once.
    CFxHelpMessageDialog self(module, picture, size);
    DialogBoxParam(module, MAKEINTRESOURCE(kTemplate), owner, DialogProc, reinterpret_cast<LPARAM>(&self));
    self.m_picture = nullptr;
    DeleteObject(picture);
    if (self.m_suppress) {
        const DWORD one = 1;
        HKEY key = nullptr;
        // If the key cannot be created the choice is lost and the topic will show again.
        if (RegCreateKeyEx(HKEY_CURRENT_USER, kMessagesKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr) == ERROR_SUCCESS) {
            RegSetValueEx(key, ValueName(topic).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                          sizeof(one));
            RegCloseKey(key);
        }
    }
    // 1 even if the dialog could not be created.
    return 1;
}
