#pragma once

// The background sub-record that every 3D effect with a backdrop keeps inside its
// FxEffectParams, edited by the Background page and turned into a scene node by the
// effects' background builder.

#include <cstddef>
#include <cstdint>

// "BkgContents".
enum FX_BKG : std::uint32_t {
    FX_BKG_COLOR = 0,
    FX_BKG_BITMAP = 1,
    FX_BKG_AVI = 2,  // not offered; treated as colour
    FX_BKG_SOURCE_A = 3,
    FX_BKG_SOURCE_B = 4,
};

struct FxBackground {
    std::uint32_t contents;     // FX_BKG, "BkgContents"
    char bitmap[255];           // "BkgBitmap": ".\" relative to the installation
    char second_path[257];      // not bound to a control
    std::uint32_t reserved;
    std::uint32_t keep_aspect;  // "BkgKeepAspect" bit 0: cover the frame with the picture's aspect
    float color[4];             // "BkgColor", RGBA 0..1
    std::uint32_t animation;    // "BkgAnimation": scroll direction 0..7
    float speed;                // "BkgSpeed": 0..100
};
static_assert(sizeof(FxBackground) == 548);
static_assert(offsetof(FxBackground, bitmap) == 4);
static_assert(offsetof(FxBackground, second_path) == 259);
static_assert(offsetof(FxBackground, reserved) == 516);
static_assert(offsetof(FxBackground, keep_aspect) == 520);
static_assert(offsetof(FxBackground, color) == 524);
static_assert(offsetof(FxBackground, animation) == 540);
static_assert(offsetof(FxBackground, speed) == 544);

inline constexpr const char* kFxDefaultBackgroundBitmap = ".\\Artwork\\Backgrounds\\default.bmp";

// Scroll directions of "BkgAnimation" (x, y; y up), in the order of the page's radios.
inline constexpr int kFxBackgroundDirections[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                                      {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

void FxBackgroundSetDefaults(FxBackground* background);
