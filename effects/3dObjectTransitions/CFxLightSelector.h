#pragma once

// A combo box ("Light1", "Light2", ...) choosing which element of an array of records its
// child controls edit; the children's offsets are relative to the element. Presets hold
// every element, element i in the sub-group of the key and i ("%s%02x").

#include <cstdint>
#include <string>

#include "ui/CFxParamControl.h"

class CFxLightSelector : public CFxParamControl {
public:
    CFxLightSelector(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxParamControl(key, owner, id, offset) {}
    ~CFxLightSelector() override;

    // stride: bytes per element; count: the most elements; count_offset: of a 32-bit
    // count in the settings, or -1 when the count is fixed at count.
    void Init(std::int32_t stride, std::int32_t count, std::int32_t count_offset, const char* format);
    // Appends to the children; the selector owns them.
    void AddControl(CFxControl* control);

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    // The selector has no value of its own: its key names the elements' sub-groups.
    void LoadValue(CFxIniFile*, void*) override {}
    void SaveValue(CFxIniFile*, void*) override {}

    std::int32_t GetCurrent() const { return m_current; }
    const FxSettingsView& GetElementView() const { return m_element; }

private:
    void PointAt(FxSettingsView* view, std::int32_t element);
    void Fill(HWND dialog);
    void Persist(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam);

    CFxControl* m_children = nullptr;
    std::int32_t m_stride = 0;
    std::int32_t m_count = 0;
    std::uint32_t m_fixed_count = 1;
    std::int32_t m_count_offset = -1;
    std::int32_t m_current = 0;
    std::int32_t m_shown_count = 0;
    std::string m_format;
    FxSettingsView m_element;
};
