#pragma once

// A check box over bits of one settings byte: checked when all mask bits are set. Presets
// hold 1 when any mask bit is set, else 0.

#include "ui/CFxParamControl.h"

class CFxCheckBox : public CFxParamControl {
public:
    CFxCheckBox(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset) : CFxParamControl(key, owner, id, offset) {}

    // icon_id: an icon resource shown on the button instead of its text (0: none).
    void Init(BYTE mask, WORD icon_id);

    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

private:
    BYTE m_mask = 1;
    WORD m_icon_id = 0;
    HICON m_icon = nullptr;
};
