/*
 * Implements the modeless progress dialog that the preset library reports to through its progress
 * sink. ShowText creates and shows the window once, and OnInitDialog sets the bar to 0..100 and
 * hides Cancel unless flags bit 0 is set. Each update (SetItemText, SetProgress) writes one
 * control, repaints it at once and then pumps pending messages, so the window stays live during
 * long work on the same thread. Cancel and the close box only set m_cancelled, which the caller
 * polls through IsCancelled. Close destroys the window, and the destructor calls it.
 */
#include "organizer/CFxProgressDialog.h"

#include <algorithm>
#include <cmath>

#include "fxcore/FxCommonClient.h"
#include "organizer/FxOrganizerIds.h"

CFxProgressDialog::CFxProgressDialog() : CFxPage(kFxProgressTemplate, 0, nullptr) {}

CFxProgressDialog::~CFxProgressDialog() { Close(); }

void CFxProgressDialog::Show(HWND parent, const char* text) { ShowText(parent, text, 0); }

// A call while the dialog is open returns at once and keeps the old text and flags; m_cancelled is
// reset only here.
void CFxProgressDialog::ShowText(HWND parent, const char* text, UINT flags) {
    if (IsOpen())
        return;
    m_text = text ? text : "";
    m_flags = flags;
    m_cancelled = 0;
    // The buffer starts zeroed, so with no common client the title stays empty.
    char title[100] = {};
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->GetTitle(title, sizeof(title));
    SetTitle(title);
    // If creation fails this returns silently, and the later updates do nothing because each first
    // checks IsOpen.
    if (!CreateModeless(parent, 0, 0))
        return;
    ShowWindow(m_dialog, SW_SHOWNORMAL);
    UpdateWindow(m_dialog);
    // Pumping here lets the dialog paint before the caller goes back to its work.
    Pump();
}

int CFxProgressDialog::OnInitDialog(HWND dialog) {
    SendDlgItemMessage(dialog, FX_ID_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendDlgItemMessage(dialog, FX_ID_PROGRESS_BAR, PBM_SETPOS, 0, 0);
    SetDlgItemText(dialog, FX_ID_PROGRESS_TEXT, m_text.c_str());
    HWND cancel = GetDlgItem(dialog, FX_ID_PAGE_CANCEL);
    HWND bar = GetDlgItem(dialog, FX_ID_PROGRESS_BAR);
    if (cancel && bar) {
        ShowWindow(cancel, (m_flags & 1) ? SW_SHOW : SW_HIDE);
        if (!(m_flags & 1)) {
            // Without Cancel the dialog ends below the bar, with the margin it has above.
            RECT window{}, button{}, bar_rect{};
            GetWindowRect(dialog, &window);
            GetWindowRect(cancel, &button);
            GetWindowRect(bar, &bar_rect);
            // For example, with Cancel's bottom 40 px below the bar's bottom, the dialog keeps its
            // width and loses 40 px of height.
            const int cut = button.bottom - bar_rect.bottom;
            SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - cut,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return CFxPage::OnInitDialog(dialog);
}

// The control is invalidated and painted at once, because the caller's work may not return to a
// message loop for a while.
void CFxProgressDialog::Repaint(int id) {
    if (HWND control = GetDlgItem(m_dialog, id)) {
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
    }
}

void CFxProgressDialog::SetItemText(const char* text) {
    if (!IsOpen())
        return;
    SetDlgItemText(m_dialog, FX_ID_PROGRESS_ITEM, text ? text : "");
    Repaint(FX_ID_PROGRESS_ITEM);
    Pump();
}

void CFxProgressDialog::SetProgress(float fraction) {
    if (!IsOpen())
        return;
    // NaN counts as nothing done.
    const float percent = std::isnan(fraction) ? 0.0f : std::clamp(fraction * 100.0f, 0.0f, 100.0f);
    // For example, 0.374 becomes 37.4 and the cast truncates it to 37; 1.5 clamps to 100 and -0.2
    // to 0.
    SendDlgItemMessage(m_dialog, FX_ID_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    Repaint(FX_ID_PROGRESS_BAR);
    Pump();
}

void CFxProgressDialog::Pump() {
    // The count restarts on every pump, and GetLastPumpCount reads it afterwards.
    m_last_pump = 0;
    MSG msg;
    while (m_last_pump < kFxProgressPumpLimit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++m_last_pump;
        if (msg.message == WM_QUIT) {
            // The program's own loop ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Dialog messages get keyboard navigation; every other message is translated and
        // dispatched as usual.
        if (IsOpen() && IsDialogMessage(m_dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void CFxProgressDialog::Close() { Destroy(); }

// OK does nothing, so it neither closes nor cancels the dialog.
LRESULT CFxProgressDialog::OnOk(HWND) { return 1; }

LRESULT CFxProgressDialog::OnCancel(HWND) {
    // The dialog stays open; the caller sees the flag and closes it.
    m_cancelled = 1;
    return 1;
}

LRESULT CFxProgressDialog::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // The close box counts as Cancel.
    if (message == WM_CLOSE)
        return OnCancel(dialog);
    // CFxSingleInstance's raise routine posts this message when a second start asks the running
    // program to come to the front.
    if (message == FX_MSG_RAISE) {
        SetForegroundWindow(dialog);
        return 1;
    }
    return CFxPage::DialogProc(dialog, message, wparam, lparam);
}
