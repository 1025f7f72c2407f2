#pragma once

// A sorted drop-down list of the items of an object library whose ids match a value under
// a mask, each item named in the user's language and carrying its id: the setting is the
// chosen item's id.

#include <cstdint>
#include <string>

#include "ui/CFxParamControl.h"

class CFxObjectCombo : public CFxParamControl {
public:
    CFxObjectCombo(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxParamControl(key, owner, id, offset) {}

    // Fills the list from the library, then Refresh. 1.
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    // CBN_EDITCHANGE: Refresh; CBN_SELENDOK: Store; both 1. Other codes 0.
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    // Selects the first item whose id is the setting's. A setting the list lacks shows and
    // stores the first item, so that the dialog shows what OK saves; an empty list (no
    // library) selects nothing and leaves the setting as it is.
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;
    // The selected item's id into the setting when it differs, then the owner is told.
    // Nothing without a selection.
    virtual void Store(FxSettingsView* view, HWND dialog);

    // The library (".\" inside the installation folder) and the ids it lists; the list is
    // empty until the dialog fills it.
    void SetLibrary(const char* path, std::uint32_t value, std::uint32_t mask);
    int GetCount() const { return m_count; }

private:
    void Fill();

    std::string m_library;
    std::uint32_t m_value = 0;
    std::uint32_t m_mask = 0;
    int m_count = 0;
};
