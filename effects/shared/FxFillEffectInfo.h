#pragma once

// The identity every effect plug-in reports through FX_INFO.

#include <cstdint>

#include "fxcore/FxEffectRecords.h"

// Display name from string IDS_EFFECT_NAME, category from IDS_EFFECT_CATEGORY of the
// plug-in's resources, the rest as given; everything else zero.
void FxFillEffectInfo(FxEffectInfo* info, const char* internal_name, std::uint16_t major, std::uint16_t minor,
                      std::uint32_t flags);

// The identity of the flat and card effects (Shuffle, Confetti, Blend, Split): version 1.1
// with Reverse, Antialias, OverscanHandling, the preset page and bit 5 (carried for hosts
// that read it).
inline constexpr std::uint32_t kFxCardInfoFlags =
    FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20;
static_assert(kFxCardInfoFlags == 62);
inline void FxFillCardEffectInfo(FxEffectInfo* info, const char* internal_name) {
    FxFillEffectInfo(info, internal_name, 1, 1, kFxCardInfoFlags);
}
