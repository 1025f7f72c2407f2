#pragma once

// The random table of the cube effects: 1024 values r / 32767 of the shared generator
// started from x = 112 (404 / 32767, 31893 / 32767, 23177 / 32767, ...). A driver owns one
// and reads it through the table's counter, which every build resets.

#include <functional>

#include "effects/shared/CFxLcgTable.h"

inline constexpr std::uint32_t kFxRandomTableSeed = 112;
inline constexpr std::size_t kFxRandomTableSize = 1024;

CFxLcgTable FxRandomTable();

// The next value of the random table (a stub in tests).
using FxCubeDraw = std::function<float()>;
