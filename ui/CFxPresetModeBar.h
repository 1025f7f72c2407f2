#pragma once

// The bar of action buttons that a main dialog shows over its area 3190: one square,
// push-like icon check box per action, laid along the longer side of the area. A click
// attaches or detaches its action; the actions' attach notifications (3010) set the
// buttons' check states.

#include <vector>

#include "ui/CFxAction.h"
#include "ui/CFxWindow.h"

inline constexpr WORD FX_ID_PRESET_MODE_BAR = 3190;

class CFxPresetModeBar : public CFxWindow {
public:
    CFxPresetModeBar() = default;
    // Releases the actions.
    ~CFxPresetModeBar() override;

    // The bar holds a reference.
    void AddAction(CFxAction* action);
    // A toolkit panel over area's rectangle in dialog, with the buttons; null on failure.
    HWND Create(HWND dialog, HWND area);
    // The main dialog's WM_COMMAND, WM_NOTIFY and WM_APP; 0 (others may answer).
    LRESULT OnDialogMessage(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    size_t GetCount() const { return m_actions.size(); }
    HWND GetButton(size_t index) const;

private:
    std::vector<CFxAction*> m_actions;
    std::vector<HWND> m_buttons;
};
