#pragma once

// A button that runs a page modally (the About page, an effect's extra settings). Its
// presets are the page's, under the button's key as a sub-group ("*" and "": none).

#include "ui/CFxPage.h"
#include "ui/CFxParamControl.h"

class CFxPageButton : public CFxParamControl {
public:
    CFxPageButton(const char* key, CFxPageBase* owner, WORD id) : CFxParamControl(key, owner, id, 0) {}
    ~CFxPageButton() override;

    // The button owns page. icon_id: shown on the button (0: its text).
    void Init(CFxPage* page, WORD icon_id = 0);

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    int CheckHelp(FxHelpClient* help) override;
    void LoadValue(CFxIniFile*, void*) override {}
    void SaveValue(CFxIniFile*, void*) override {}

    CFxPage* GetPage() const { return m_page; }

private:
    CFxPage* m_page = nullptr;
    WORD m_icon_id = 0;
    HICON m_icon = nullptr;
};
