#pragma once

// The main configuration dialog (template 306): logo, bubble help and the tab container
// whose tabs are the pages, OK and Cancel, the About button. It remembers its position
// (HKCU "GUI" "WinPos") and the last tab of each effect ("GUI\<internal name>" "Tab"),
// opens side pages at its right edge, and, when it has no preview, reports changes and
// its closing to the controller. Modal, or modeless with the library's keyboard hook.

#include <memory>
#include <string>

#include "fxcore/CFxEffectControllerBase.h"
#include "ui/CFxPage.h"
#include "ui/CFxPresetModeBar.h"
#include "ui/CFxPreview.h"
#include "ui/CFxTabControl.h"

inline constexpr UINT FX_IDD_MAIN = 306;

enum FX_DLG : UINT {
    FX_DLG_EMBEDDED = 1,
    FX_DLG_NO_PREVIEW = 2,
    FX_DLG_MODELESS = 4,
};

// Sent to the main dialog: open the side page in lParam (null: close the open one); a
// non-zero wParam disables the tabs while it is open.
inline constexpr UINT FX_MSG_SIDE_PAGE = 0x8001;
// The side page in lParam was closed.
inline constexpr WORD FX_CMD_SIDE_PAGE_CLOSED = 3007;
inline constexpr WORD FX_CMD_PREVIEW_EVENT = 3011;
inline constexpr WORD FX_CMD_PREVIEW_STOPPED = 3121;

// What OnDialogEvent hears from a dialog without preview.
enum FX_DIALOG_EVENT : int {
    FX_DIALOG_CHANGED = 0,
    FX_DIALOG_PREVIEW = 1,
    FX_DIALOG_OK = 2,
    FX_DIALOG_CANCEL = 3,
    FX_DIALOG_GONE = 4,
};

class CFxMainDialog : public CFxPage, public CFxControlChain {
public:
    // template_id: a main dialog template (306 unless a template of another layout).
    explicit CFxMainDialog(FxSettingsView* view, UINT template_id = FX_IDD_MAIN);
    // Destroys an open side page, remembers the selected tab, reports FX_DIALOG_GONE
    // without preview.
    ~CFxMainDialog() override;

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(HWND dialog) override;
    LRESULT OnOk(HWND dialog) override;
    LRESULT OnCancel(HWND dialog) override;
    virtual void SetPreviewDuration(float seconds);
    virtual HWND CreateModelessAtOrigin(HWND parent);
    virtual void OnDialogReady(HWND dialog);
    virtual void OnWindowPosChanging(HWND dialog, WINDOWPOS* position);

    // flags: FX_DLG. display_name goes into the title; full: with controls and tabs.
    void Build(CFxEffectControllerBase* controller, UINT flags, int full, const char* display_name = nullptr);
    void SetInternalName(const char* name);
    // Appends a tab; a page that cannot be added is deleted. 0 then.
    int AddPage(CFxPage* page);
    void SetPreviewRate(UINT rate) { m_preview_rate = rate; }
    // An action of the preset-mode bar (shown when the template has area 3190).
    void AddBarAction(CFxAction* action) { m_bar.AddAction(action); }
    CFxPresetModeBar& GetPresetModeBar() { return m_bar; }

    // The preset store's side: the chain of the dialog and the reload command.
    LRESULT SendToControls(UINT message, WPARAM wparam, LPARAM lparam) override;
    void SendCommandToOwner(WORD code) override;

    CFxTabControl* GetTabs() const { return m_tabs; }
    CFxPreview* GetPreview() const { return m_preview; }
    UINT GetFlags() const { return m_flags; }
    const std::string& GetInternalName() const { return m_internal_name; }

private:
    void OpenSidePage(HWND dialog, WPARAM disable_tabs, CFxPage* page);
    void OnSidePageGone(HWND dialog);
    void SaveWindowPos(HWND dialog);
    void RestoreWindowPos(HWND dialog);
    void Event(int code);
    std::string TabKey() const;

    CFxEffectControllerBase* m_controller = nullptr;
    UINT m_flags = 0;
    SIZE m_plain_size{0, 0};  // before a side page opened; 0: none opened yet
    UINT m_preview_started = 0;
    std::string m_internal_name;
    CFxTabControl* m_tabs = nullptr;
    CFxPreview* m_preview = nullptr;
    CFxPresetModeBar m_bar;
    CFxPage* m_side_page = nullptr;
    HWND m_side_window = nullptr;
    UINT m_preview_rate = 30;
    float m_preview_duration = 0.0f;
    HCURSOR m_previous_cursor = nullptr;
    UINT m_was_open = 0;
    UINT m_holds_preview_class = 0;
};
