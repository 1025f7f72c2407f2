#pragma once

// A control that binds one field of the settings (a byte offset from the view's base) to
// its dialog control, saves and loads the field in presets under a persistence key, tells
// its owner page of changes, and enables itself by an enable condition.

#include <cstdint>

#include "fxcore/CFxIniFile.h"
#include "fxcore/FxElementRef.h"
#include "ui/CFxCondition.h"
#include "ui/CFxControl.h"

class CFxPageBase;

// The declaration part every parameter control carries.
struct FxParamDecl {
    std::uint32_t offset = 0;       // of the field, from the view's base
    CFxPageBase* owner = nullptr;   // told of changes (effects pass the main dialog); not owned
    UINT notify_message = WM_COMMAND;
    DWORD notify_code = FX_CMD_CHANGED;  // the high word may carry a partner id
    UINT refresh_on_show = 0;       // 1: Refresh whenever the page is shown
    FxElementRef<CFxCondition> condition;  // null: always enabled
    UINT enabled = 1;               // the condition's last result
    // UTF-8, at most kKeySize bytes. Empty: the control takes no part in presets.
    char key[21] = {};

    static constexpr std::size_t kKeySize = 20;
};

class CFxParamControl : public CFxControl {
public:
    // key: copied (cut at kKeySize bytes without splitting a character); null becomes
    // "Value_%04hX" of the id, "" keeps the control out of presets.
    CFxParamControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset);

    // Before the control routing: WM_APP (FX_MSG_PERSIST) loads (wParam 0) or saves (1)
    // the field through the CFxIniFile in lParam; WM_INITDIALOG, FX_CMD_CHANGED and
    // FX_CMD_RELOAD evaluate the condition (a changed result, or WM_INITDIALOG, enables
    // or disables the control, and a change on FX_CMD_CHANGED refreshes it);
    // FX_CMD_DEFAULT for this control's window runs OnEnterKey; FX_CMD_PARTNER puts the
    // partner id from lParam into the notify code once; WM_ENABLE follows the page;
    // WM_SHOWWINDOW refreshes when asked to.
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;

    // The field at its address in the settings; a missing key leaves it as it was.
    virtual void LoadValue(CFxIniFile* stream, void* field) = 0;
    virtual void SaveValue(CFxIniFile* stream, void* field) = 0;
    // EnableWindow of the dialog control.
    virtual void Enable(HWND dialog, BOOL on);
    // The owner's DialogProc with the notify message and code; 0 without owner.
    virtual LRESULT NotifyOwner(FxSettingsView* view, HWND dialog, LPARAM lparam);
    virtual int OnEnterKey(FxSettingsView* view, HWND dialog);

    void InitDecl(const char* key, CFxPageBase* owner, std::uint32_t offset);
    // Replaces the condition (referenced here; the old one released).
    void SetCondition(CFxCondition* condition);
    void SetRefreshOnShow(UINT on) { m_decl.refresh_on_show = on; }

    const FxParamDecl& GetDecl() const { return m_decl; }
    const char* GetKey() const { return m_decl.key; }
    UINT IsEnabled() const { return m_decl.enabled; }

protected:
    // The field of this control in view's settings; null without settings.
    BYTE* FieldOf(FxSettingsView* view) const;
    // A value of the given kind and size, read only into field (texts terminated inside
    // it); a missing key leaves it as it was. Non-zero when the key was found.
    int LoadField(CFxIniFile* stream, DWORD kind, void* field, DWORD size);
    int SaveField(CFxIniFile* stream, DWORD kind, const void* field, DWORD size);

    FxParamDecl m_decl;

private:
    void FollowCondition(FxSettingsView* view, HWND dialog, UINT message, WORD code);
};
