#pragma once

// Controls that edit one element of an array of settings records, the element chosen by
// a 32-bit index setting. Its controls' offsets are relative to the element. Presets hold
// every element, element i under the sub-group "%02x" of i.

#include "ui/CFxControl.h"

class CFxArrayGroup : public CFxControl {
public:
    CFxArrayGroup() : CFxControl(0) {}
    ~CFxArrayGroup() override;

    void Init(std::uint32_t index_offset, std::uint32_t array_offset, std::uint32_t element_size,
              std::uint32_t element_count);
    // Appends to the group's own chain; the group owns it.
    void AddControl(CFxControl* control);

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int CheckHelp(FxHelpClient* help) override;

    CFxControl* GetChain() const { return m_chain; }
    // The view of the children: the current element (no base while the index is out of range).
    const FxSettingsView& GetSubView() const { return m_sub_view; }

private:
    // Points the sub-view at element index of view.
    void PointAt(FxSettingsView* view, std::uint32_t index);
    std::uint32_t IndexOf(FxSettingsView* view) const;

    CFxControl* m_chain = nullptr;
    std::uint32_t m_index_offset = 0;
    std::uint32_t m_array_offset = 0;
    std::uint32_t m_element_size = 0;
    std::uint32_t m_element_count = 0;
    FxSettingsView m_sub_view;
    std::uint32_t m_index = 0xFFFFFFFF;
};
