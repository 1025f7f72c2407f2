#pragma once

// The defaults of an installed plug-in over a frame whose active area is smaller than the
// frame (by default a centred 90 % of 720 x 576, 4:3; RGB24): A at t = 0 and B at t = 1
// over the whole frame, margins included, and another picture at the second of the sweep's
// middle times (as the sweep tells one, FxSweepPlugin::least_change). The host asks the
// effect to keep to the active area. The middle frame goes to
// build/screens/<module>/underscan-tNN.png.

#include <cstdint>
#include <vector>

#include "effects/testing/FxEffectSweep.h"

namespace zn::effects::testing {

struct FxUnderscanFrame {
    int width = 720, height = 576;
    float display_aspect = 4.0f / 3.0f;
    std::uint16_t active_x = 36, active_y = 29, active_width = 648, active_height = 518;
};

// 1024 x 576 at 16:9 with margins of 16 pixels all round.
inline constexpr FxUnderscanFrame kFxWideUnderscan{1024, 576, 16.0f / 9.0f, 16, 16, 992, 544};

void FxSweepUnderscan(const FxSweepPlugin& plugin, const FxUnderscanFrame& frame = {});

// Loads the plug-in into the host and prepares its defaults (left in block) over the frame,
// the host asking it to keep to the active area.
void FxPrepareUnderscan(const FxSweepPlugin& plugin, FxEffectHost& host, const FxUnderscanFrame& frame,
                        std::vector<std::uint8_t>& block);

}  // namespace zn::effects::testing
