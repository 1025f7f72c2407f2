#pragma once

// A check button whose caption holds ">>": a click opens its page beside the main dialog
// (the owner) and the caption shows "<<"; another click closes it again. The side page's
// values take part in presets under the expander's key (none for "*" and "").

#include <string>

#include "ui/CFxPage.h"
#include "ui/CFxParamControl.h"

class CFxPageExpander : public CFxParamControl {
public:
    CFxPageExpander(const char* key, CFxPageBase* owner, WORD id) : CFxParamControl(key, owner, id, 0) {}
    ~CFxPageExpander() override;

    // The expander owns page. disable_tabs: the main dialog's tabs are disabled while open.
    void Init(CFxPage* page, UINT disable_tabs, WORD icon_id = 0);

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    void Enable(HWND dialog, BOOL on) override;
    int CheckHelp(FxHelpClient* help) override;
    void LoadValue(CFxIniFile*, void*) override {}
    void SaveValue(CFxIniFile*, void*) override {}

    // Opens (non-zero) or closes the side page through the owner.
    void SetOpen(HWND dialog, int open);
    int IsOpen() const { return m_open != 0; }
    CFxPage* GetPage() const { return m_page; }

private:
    void ShowState();

    CFxPage* m_page = nullptr;
    WORD m_icon_id = 0;
    HICON m_icon = nullptr;
    UINT m_open = 0;
    UINT m_disable_tabs = 0;
    std::string m_caption;
    std::size_t m_arrows = std::string::npos;  // where ">>" is in the caption
};
