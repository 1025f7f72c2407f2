#pragma once

// The effect plug-in of the configuration framework's tests (UiTestEffect.so): a driver
// that draws nothing and declares two pages of its own, each with one check box.

#include <cstddef>
#include <cstdint>

#include "fxcore/FxSettingsBlock.h"

struct FxUiTestParams {
    FxEffectParams head;
    std::uint8_t flag_a;  // check box 1101 on page 101, key "FlagA"; 0 by default
    std::uint8_t flag_b;  // check box 1201 on page 102, key "FlagB"; 1 by default
    std::uint16_t reserved;
    float amount;         // 0.5 by default; no control yet
    std::uint32_t spare[4];
};
static_assert(sizeof(FxUiTestParams) == 28);

inline constexpr const char* kUiTestEffectName = "UiTest";
inline constexpr std::uint16_t kUiTestPage1 = 101;
inline constexpr std::uint16_t kUiTestPage2 = 102;
inline constexpr std::uint16_t kUiTestCheckA = 1101;
inline constexpr std::uint16_t kUiTestCheckB = 1201;
inline constexpr std::uint32_t kUiTestFlagAOffset = offsetof(FxUiTestParams, flag_a);
inline constexpr std::uint32_t kUiTestFlagBOffset = offsetof(FxUiTestParams, flag_b);
