#pragma once

// A configuration page with its chain of controls: the pages in the main dialog's tabs,
// the General and About pages and an effect's own pages. Enter in a page becomes
// FX_CMD_DEFAULT for the focused control; in preset mode a page gets the check box
// "Disable saving in preset!" that keeps its values out of saved presets while checked.

#include <cstdint>
#include <string>

#include "fxcore/FxSettingsView.h"
#include "ui/CFxControl.h"
#include "ui/CFxPageBase.h"

// How a page is declared.
struct FxPageDecl {
    UINT template_id = 0;
    UINT title_id = 0;  // string resource; 0: no title
    FxSettingsView* view = nullptr;
};

// WM_COMMAND codes of pages: OK, Cancel and Apply buttons of the framework's templates.
inline constexpr WORD FX_ID_PAGE_OK = 3001;
inline constexpr WORD FX_ID_PAGE_CANCEL = 3002;
inline constexpr WORD FX_ID_PAGE_APPLY = 3003;
inline constexpr WORD FX_ID_PAGE_OK_CLOSE = 3013;
// The check box that keeps a page's values out of saved presets.
inline constexpr WORD FX_ID_PRESET_EXCLUDE = 3009;

class CFxPage : public CFxPageBase {
public:
    CFxPage(UINT template_id, UINT title_id, FxSettingsView* view);
    explicit CFxPage(const FxPageDecl& decl) : CFxPage(decl.template_id, decl.title_id, decl.view) {}
    // Deletes the chain.
    ~CFxPage() override;

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    // The tab title into out (length bytes); empty when none. Its length.
    virtual int GetTitle(char* out, int length);
    // 0 stops the dialog's initialisation.
    virtual int OnInitDialog(HWND dialog);
    // Modal: EndDialog with 1 (OK) or 0 (Cancel); modeless: DestroyWindow.
    virtual LRESULT OnOk(HWND dialog);
    virtual LRESULT OnCancel(HWND dialog);
    virtual LRESULT OnApply(HWND dialog);

    // A fresh page for view: empty chain and title, image 3, no visibility bit, preset
    // mode off.
    void SetContext(FxSettingsView* view);
    // The title from string id (at most 80 bytes).
    void SetTitleFromString(UINT id);
    void SetTitle(const char* text);
    // Appends to the chain; the page owns it.
    void AddControl(CFxControl* control);

    // The 32-bit word at offset of the view's settings keeps whether the page is shown in
    // mask; owner is told (FX_CMD_CHANGED) when that changes.
    void SetVisibilityBit(std::uint32_t offset, std::uint32_t mask, CFxPageBase* owner);
    void SetTabImage(UINT image) { m_tab_image = image; }
    UINT GetTabImage() const { return m_tab_image; }
    void SetPresetMode(UINT on) { m_preset_mode = on; }
    UINT GetPresetMode() const { return m_preset_mode; }
    FxSettingsView* GetView() const { return m_view; }
    CFxControl* GetChain() const { return m_chain; }

protected:
    // The message down the chain; 0 without chain (1 for WM_INITDIALOG).
    LRESULT ToChain(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    // Modal: EndDialog with result; modeless: DestroyWindow. 1.
    LRESULT End(HWND dialog, INT_PTR result);
    // Writes the visibility bit; non-zero when it changed.
    int SetVisibility(int on);

    FxSettingsView* m_view = nullptr;
    CFxControl* m_chain = nullptr;
    std::string m_title;
    UINT m_tab_image = 3;
    UINT m_visibility_on = 0;
    std::uint32_t m_visibility_offset = 0;
    std::uint32_t m_visibility_mask = 0;
    CFxPageBase* m_visibility_owner = nullptr;
    UINT m_preset_mode = 0;
};
