#pragma once

// Enabled when the bits of one settings byte under a mask have a given value: the controls
// that only some shapes allow, tested on a byte of the shape's id.

#include <cstdint>

#include "ui/CFxCondition.h"

class CFxMaskCondition : public CFxCondition {
public:
    CFxMaskCondition(std::uint32_t offset, std::uint8_t value, std::uint8_t mask)
        : m_offset(offset), m_value(value), m_mask(mask) {}
    // (byte at offset AND mask) == value; false without settings.
    int Test(FxSettingsView* view) override;

private:
    std::uint32_t m_offset;
    std::uint8_t m_value;
    std::uint8_t m_mask;
};
