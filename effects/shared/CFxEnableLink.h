#pragma once

// Greys one dialog item by a condition over the settings, for items that carry no setting
// of their own (labels, group boxes) or that another control owns. Without a condition the
// item only follows the page's enabling.

#include "ui/CFxCondition.h"
#include "ui/CFxControl.h"

class CFxEnableLink : public CFxControl {
public:
    // condition: referenced here; null for none.
    CFxEnableLink(WORD item_id, CFxCondition* condition);

    // WM_INITDIALOG, FX_CMD_CHANGED and FX_CMD_RELOAD evaluate the condition (a changed
    // result, or WM_INITDIALOG, enables or disables the item); WM_ENABLE of the page
    // enables the item only while the condition holds.
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;

    WORD GetItemId() const { return m_item_id; }
    UINT GetState() const { return m_state; }

private:
    void Follow(FxSettingsView* view, HWND dialog, UINT message, WORD code);

    WORD m_item_id;
    FxElementRef<CFxCondition> m_condition;
    UINT m_state = 1;
};
