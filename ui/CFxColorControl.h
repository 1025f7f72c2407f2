#pragma once

// An RGBA colour setting (four floats 0..1): a "..." button (the control's id) opens the
// colour chooser, an owner-drawn swatch shows the colour and opens it on a double click.
// Alpha is never changed by the chooser. The chooser's 16 custom colours are the user's
// (HKCU "GUI" "CustomColors").

#include "ui/CFxParamControl.h"

inline constexpr DWORD kFxColorChooserOptions = 7;  // CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN

class CFxColorControl : public CFxParamControl {
public:
    CFxColorControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxParamControl(key, owner, id, offset) {}

    void SetSwatchId(WORD swatch_id, WORD second_id = 0) {
        m_swatch_id = swatch_id;
        m_second_id = second_id;
    }

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

    // The chooser; 1 when a colour was chosen and stored.
    int Choose(FxSettingsView* view, HWND dialog);
    // The setting as 0x00BBGGRR.
    static COLORREF ToColorRef(const float* rgba);

private:
    void DrawSwatch(FxSettingsView* view, const DRAWITEMSTRUCT* item);

    WORD m_swatch_id = 0;
    WORD m_second_id = 0;
};
