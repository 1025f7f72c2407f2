#pragma once

// The test effect with a page of every control kind and the Background page
// (UiKindsEffect.so): the settings of the framework's test effect followed by a field for
// each kind, an array of three items and a background record.

#include <cstddef>
#include <cstdint>

#include "ui/FxBackground.h"
#include "ui/testing/UiTestEffect.h"

struct FxUiKindsItem {
    std::uint8_t on;  // check box kUiKindsItemOn, key "On"
    std::uint8_t pad[3];
    std::uint32_t tag;  // hidden value "Tag"
};

struct FxUiKindsParams {
    FxUiTestParams test;
    std::uint8_t check;  // mask 3, "Check"
    std::uint8_t mode;   // radios 0..3, "Mode"
    std::uint8_t extra;  // check box on the expander's side page, "Extra"
    std::uint8_t pad;
    float level;     // 0..100 step 5, partners low (below) and high (above), "Level"
    float low;       // hidden value "Low"
    float high;      // hidden value "High"
    float gain;      // exponential 0..100 step 1, "Gain"
    float speed;     // reversed 10..50 step 1, "Speed"
    char file[64];   // file control, "File"
    float colour[4]; // "Colour"
    std::uint32_t hidden;  // "Hidden"
    std::uint32_t item;    // radios 0..2: the element the array group edits, "Item"
    FxUiKindsItem items[3];
    FxBackground background;
};

inline constexpr const char* kUiKindsEffectName = "UiKinds";
inline constexpr std::uint16_t kUiKindsPage = 103;
inline constexpr std::uint16_t kUiKindsSidePage = 104;
inline constexpr std::uint16_t kUiKindsTitle = 1003;
inline constexpr std::uint16_t kUiKindsSideTitle = 1004;
inline constexpr std::uint16_t kUiKindsBackgroundTitle = 320;  // the common library's "背景"

// Control ids of pages 103 and 104.
enum : std::uint16_t {
    kUiKindsCheck = 1301,
    kUiKindsMode = 1302,  // 1302-1305
    kUiKindsLevel = 1306,
    kUiKindsLevelEdit = 1307,
    kUiKindsLevelLabel = 1308,
    kUiKindsGain = 1309,
    kUiKindsGainEdit = 1310,
    kUiKindsSpeed = 1311,
    kUiKindsSpeedEdit = 1312,
    kUiKindsBrowse = 1313,
    kUiKindsPath = 1314,
    kUiKindsColour = 1315,
    kUiKindsSwatch = 1316,
    kUiKindsMore = 1317,
    kUiKindsItem = 1318,  // 1318-1320
    kUiKindsItemOn = 1321,
    kUiKindsPreview = 1322,
    kUiKindsExtra = 1401,
};

inline constexpr std::uint32_t kUiKindsBase = offsetof(FxUiKindsParams, check);
inline constexpr std::uint32_t kUiKindsBackground = offsetof(FxUiKindsParams, background);
