#pragma once

// The text beside a texture slot that tells what replaces it: nothing for a slot the
// object does not have, "原始" when it is not replaced, else the source (and its file).

#include <cstdint>
#include <string>

#include "ui/CFxControl.h"

struct FxTextureSlotParams;

class CFxTextureSlotLabel : public CFxControl {
public:
    CFxTextureSlotLabel(WORD id, std::uint32_t slot_offset) : CFxControl(id), m_slot_offset(slot_offset) {}

    // Any change may be the slot's: shown again.
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;

    // The label of slot.
    static std::string Text(const FxTextureSlotParams& slot);

private:
    std::uint32_t m_slot_offset;
};
