#pragma once

// Three angles (x, y, z: three floats in radians) on a toolkit 3D dial ("KELAngle3D"), with
// an edit in degrees for each. The dial keeps them in its limits; its moves show in the
// edits at once and are stored and told to the owner at release (with the immediate flag,
// at every move).

#include "ui/CFxParamControl.h"

struct FxAngleTripleDecl {
    int min = -180;  // degrees, given to the dial
    int max = 180;
    int step = 1;
    std::uint32_t immediate = 0;
    std::uint32_t option = 0;  // the dial's option
    WORD edit_ids[3] = {};
    WORD edit_width = 0;
    WORD edit_precision = 0;
};

class CFxAngleTriple : public CFxParamControl {
public:
    CFxAngleTriple(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxParamControl(key, owner, id, offset) {}

    // Edits and option cleared.
    void Init(int min, int max, int step);
    void SetEdits(WORD x_id, WORD y_id, WORD z_id, WORD width, WORD precision);
    void SetOption(std::uint32_t option) { m_triple.option = option; }
    void SetImmediate(std::uint32_t on) { m_triple.immediate = on; }
    const FxAngleTripleDecl& Decl() const { return m_triple; }

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    int OnEnterKey(FxSettingsView* view, HWND dialog) override;
    // Each angle within the dial's limits; a non-finite one becomes the minimum.
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

    float Limit(float radians) const;

private:
    float* Values(FxSettingsView* view) const;
    void ShowText();
    void Store(FxSettingsView* view, HWND dialog);
    void TakeEdits(FxSettingsView* view, HWND dialog);
    bool IsEdit(HWND window) const;

    FxAngleTripleDecl m_triple;
    HWND m_edits[3] = {};
    float m_cached[3] = {};
};
