#pragma once

// Radio buttons first..last over one settings byte: the byte is the index of the checked
// button (id - first).

#include <vector>

#include "ui/CFxParamControl.h"

class CFxRadioGroup : public CFxParamControl {
public:
    CFxRadioGroup(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxParamControl(key, owner, id, offset) {}

    // first_icon_id: button first + i shows icon first_icon_id + i (0: the buttons' texts).
    void Init(WORD first_id, WORD last_id, WORD first_icon_id);

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    int CheckHelp(FxHelpClient* help) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

private:
    WORD m_first = 0;
    WORD m_last = 0;
    WORD m_first_icon = 0;
    std::vector<HICON> m_icons;  // shared icons of the common library; not destroyed
};
