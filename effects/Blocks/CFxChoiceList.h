#pragma once

// A drop-down list of fixed texts bound to a u32 setting: the setting is the chosen item's
// index. The texts come from one string of the plug-in, an item a line.

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/CFxParamControl.h"

class CFxChoiceList : public CFxParamControl {
public:
    // Reads string `id` into a buffer of `size` bytes; the bytes copied without the zero.
    using StringReader = std::function<int(UINT id, char* buffer, int size)>;

    CFxChoiceList(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
        : CFxParamControl(key, owner, id, offset) {}

    // The items from string `id` of the plug-in: read into 1024 bytes, the buffer growing by
    // 1024 bytes while the text fills it; each line is an item.
    void LoadItems(UINT id);
    void LoadItems(UINT id, const StringReader& read);

    // Refresh, then the items into the list and the selection from the setting. 1.
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    // CBN_SELENDOK: a selection other than the setting's becomes the setting and the owner
    // is told; 1. Other codes 0.
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    // The selection follows the setting (the last item for a value past it). 0.
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    // Nothing: the selection follows only change notices.
    void Refresh(FxSettingsView* view, HWND dialog) override;
    // A value not below the item count is stored as 0xFFFFFFFF.
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;

    std::uint32_t GetCount() const { return m_count; }
    // The item at index (0 .. count - 1), or null.
    const char* GetItem(std::uint32_t index) const;
    std::size_t GetBufferSize() const { return m_items.size(); }

private:
    std::vector<char> m_items;  // the items, each ended by a zero, then an empty one
    std::uint32_t m_count = 0;
};
