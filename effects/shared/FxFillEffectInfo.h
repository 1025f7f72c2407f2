#pragma once

// The identity every effect plug-in reports through FX_INFO.

#include <cstdint>

#include "fxcore/FxEffectRecords.h"

// Display name from string IDS_EFFECT_NAME, category from IDS_EFFECT_CATEGORY of the
// plug-in's resources, the rest as given; everything else zero.
void FxFillEffectInfo(FxEffectInfo* info, const char* internal_name, std::uint16_t major, std::uint16_t minor,
                      std::uint32_t flags);
