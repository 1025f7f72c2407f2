#pragma once

// A point in the unit square (two floats x, y, y up) bound to two percent edits (X and
// X + 1) and to a handle that its check button attaches to the preview, so that the point
// is dragged over the rendered picture.

#include "ui/CFxParamControl.h"
#include "ui/CFxXYHandle.h"

class CFxXYControl : public CFxParamControl {
public:
    CFxXYControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset, WORD x_edit_id,
                 WORD handle_icon_id);
    // A handle still on the preview (a side page closed while dragging) is taken off.
    ~CFxXYControl() override;

    void SetLabel(WORD id) { m_label_id = id; }
    void SetButtonIcon(WORD id) { m_button_icon_id = id; }
    void SetBox(float min_x, float min_y, float extent_x, float extent_y);
    void SetEdgeMargin(float margin) { m_margin = margin; }
    void SetLiveUpdate(std::uint32_t on) { m_live = on; }

    // Stores (x, y) when a view is given; the handle follows when attached; the edits show
    // the values in percent.
    virtual void SetValue(HWND dialog, float x, float y, FxSettingsView* view);

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    int CheckHelp(FxHelpClient* help) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

    CFxXYHandle& GetHandle() { return m_handle; }
    float GetShownX() const { return m_shown_x; }
    float GetShownY() const { return m_shown_y; }

protected:
    // The handle set up for this control; its owner is told of attaching.
    void SetupHandle();
    void ShowEdits(HWND dialog, float x, float y, bool show_x, bool show_y);
    // The edits' texts read back: 0 when nothing changed.
    int ReadEdits(FxSettingsView* view, HWND dialog);
    void DetachHandle(HWND dialog);
    float* Stored(FxSettingsView* view) const;
    // A value that came from the preview's handle (release, or a live drag).
    virtual void OnHandleMoved(FxSettingsView* view, HWND dialog, const float* point, bool store);

    WORD m_label_id = 0;
    WORD m_x_edit_id;
    WORD m_button_icon_id = 0;
    WORD m_handle_icon_id;
    float m_min_x = 0.0f, m_min_y = 0.0f, m_extent_x = 1.0f, m_extent_y = 1.0f;
    float m_margin = 0.0f;
    std::uint32_t m_live = 0;
    HWND m_x_edit = nullptr;
    HWND m_y_edit = nullptr;
    CFxXYHandle m_handle;
    HICON m_button_icon = nullptr;
    float m_shown_x = 0.0f, m_shown_y = 0.0f;
};
