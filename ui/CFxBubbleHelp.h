#pragma once

// Bubble help for the control under a resting cursor: timer 31 of the dialog ticks every
// "BubbleHelpTimeIn" ms (HKCU "GUI", default 500; 0 turns it off); on the second tick
// with the cursor in the same place the help bubble of the control under it shows, once
// per control, while the dialog's window is active and enabled. "BubbleHelpButtonsOnly"
// (default 1) limits it to buttons.

#include "ui/CFxControl.h"

inline constexpr UINT_PTR FX_TIMER_BUBBLE_HELP = 31;

class CFxBubbleHelp : public CFxControl {
public:
    CFxBubbleHelp() : CFxControl(0) {}

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;

    void SetButtonsOnly(UINT on) { m_buttons_only = on; }

private:
    void OnTick(FxSettingsView* view, HWND dialog);

    POINT m_last_cursor{-1, -1};
    UINT m_rest = 0;
    UINT m_buttons_only = 1;
    HWND m_last_shown = nullptr;
};
