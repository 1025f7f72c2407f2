#pragma once

// The tab container of the main dialog: one tab per page, the pages created modeless in
// the display area at the dialog's WM_INITDIALOG, the one selected shown. The dialog and
// the tab control grow to the largest page. Every page sees the preset requests and the
// change commands, shown or not. With a settings offset the selected index is a setting
// (small tab images); without one the dialog remembers it (large tab images).

#include "ui/CFxItemArray.h"
#include "ui/CFxPage.h"
#include "ui/CFxParamControl.h"

inline constexpr WORD FX_ID_MAIN_TAB = 3180;

class CFxTabControl : public CFxParamControl {
public:
    CFxTabControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset);
    // Destroys and deletes every page, last first.
    ~CFxTabControl() override;

    // Appends page; the container owns it. 0 (and the page deleted) when it cannot be added.
    int AddPage(CFxPage* page);
    // Before the window exists the index is remembered; afterwards an index below the page
    // count is selected and its page shown.
    void SelectTab(int index);
    int GetSelected() const { return m_selected; }
    UINT GetPageCount() const { return m_pages.GetCount(); }
    CFxPage* GetPage(UINT index) const { return static_cast<CFxPage*>(m_pages.GetAt(index)); }

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnNotify(FxSettingsView* view, HWND dialog, WPARAM wparam, NMHDR* header) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    int CheckHelp(FxHelpClient* help) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

private:
    bool HasOffset() const { return m_decl.offset != 0; }
    int StoredIndex(FxSettingsView* view) const;
    void Switch(HWND dialog);
    void SetTabImage(int index, int image);
    void CreatePages(HWND dialog);

    CFxItemArray m_pages;
    int m_selected = -1;
    POINT m_area{0, 0};
    FxSettingsView m_view;
    HIMAGELIST m_images = nullptr;
    UINT m_small_images = 0;
    UINT m_large_images = 0;
};
