/*
 * Pulls a settings record back into the ranges its rows declare, in place, visiting only rows that
 * lie within the record's bytes. Floats and colours are held per component. Int and uint words are
 * clamped, enums checked against their values, and flags masked. 16-bit enums fall back to their
 * default, and text is given a terminator.
 */
#include "effects/shared/FxSettingsGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

float Held(float value, float def, double min, double max) {
    // A non-finite value takes the component's default, and others are clamped, so 250 in
    // -100..100 becomes 100.
    if (!std::isfinite(value))
        return def;
    return std::clamp(value, static_cast<float>(min), static_cast<float>(max));
}

bool Listed(const FxSettingRow& row, std::uint32_t value) {
    if (!row.values)
        return value >= row.min && value <= row.max;
    return std::find(row.values, row.values + row.value_count, value) != row.values + row.value_count;
}

void GuardFloats(const FxSettingRow& row, std::uint8_t* field, int count) {
    float values[4];
    // The floats are copied out through memcpy rather than read through the byte pointer in place.
    std::memcpy(values, field, sizeof(float) * count);
    for (int i = 0; i < count; ++i)
        values[i] = Held(values[i], row.floats[i], row.min, row.max);
    std::memcpy(field, values, sizeof(float) * count);
}

void GuardWord(const FxSettingRow& row, std::uint8_t* field) {
    std::uint32_t value;
    std::memcpy(&value, field, sizeof(value));
    switch (row.kind) {
    case FX_SETTING_INT: {
        // The word is read as signed and clamped in 64 bits, so 0xFFFFFFFF is -1 and becomes 0
        // under a range of 0..10.
        const auto held = std::clamp<std::int64_t>(static_cast<std::int32_t>(value), static_cast<std::int64_t>(row.min),
                                                   static_cast<std::int64_t>(row.max));
        value = static_cast<std::uint32_t>(static_cast<std::int32_t>(held));
        break;
    }
    case FX_SETTING_UINT:
        // Clamping in 64 bits keeps values above 2^31 positive. UInt's default range 0..0xFFFFFFFF
        // leaves every value as it is.
        value = static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, static_cast<std::int64_t>(row.min),
                                                                    static_cast<std::int64_t>(row.max)));
        break;
    case FX_SETTING_ENUM:
        if (!Listed(row, value))
            value = row.bits;
        break;
    case FX_SETTING_FLAGS:
        // A mask of 0 clears every bit.
        value &= row.mask;
        break;
    default:
        // Other kinds are not written back here.
        return;
    }
    std::memcpy(field, &value, sizeof(value));
}

}  // namespace

void FxGuardSettings(FxSettingRows rows, void* record, std::size_t bytes) {
    FxVisitRowFields(rows, record, bytes, [](const FxSettingRow& row, std::uint8_t* field) {
        switch (row.kind) {
        case FX_SETTING_FLOAT:
            GuardFloats(row, field, row.count);
            break;
        case FX_SETTING_COLOUR:
            GuardFloats(row, field, 4);
            break;
        case FX_SETTING_ENUM16: {
            std::uint16_t value;
            std::memcpy(&value, field, sizeof(value));
            if (value < row.min || value > row.max) {
                value = static_cast<std::uint16_t>(row.bits);
                std::memcpy(field, &value, sizeof(value));
            }
            break;
        }
        case FX_SETTING_TEXT:
            // Text with no terminator within its size is cut at its last byte. text_size 0 is
            // skipped, since field[-1] would lie outside the field.
            if (row.text_size && !std::memchr(field, 0, row.text_size))
                field[row.text_size - 1] = 0;
            break;
        default:
            GuardWord(row, field);
            break;
        }
    });
}
