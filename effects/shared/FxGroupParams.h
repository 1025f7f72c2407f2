#pragma once

// The shared option groups an effect's settings record carries at offsets of its
// choosing: light, shadow, tilt and back side. Stored in presets byte for byte.

#include <cstddef>
#include <cstdint>

struct FxLightParams {
    float ambient;         // "LightAmbient" 0..100
    std::uint32_t enable;  // "LightEnable"
    float color[4];        // "LightColor" RGBA 0..1
    float position[2];     // "LightPos" 0..1
    std::uint32_t zone;    // pad zone code, saved with "LightPos"
    float specular;        // "LightSpecular" 0..100
    std::uint32_t reserved[2];
};
static_assert(sizeof(FxLightParams) == 48);
static_assert(offsetof(FxLightParams, color) == 8 && offsetof(FxLightParams, position) == 24);
static_assert(offsetof(FxLightParams, zone) == 32 && offsetof(FxLightParams, specular) == 36);

struct FxShadowParams {
    std::uint32_t enable;  // "ShadowEnable"
    float visible;         // "ShadowVisible" 10..100 on the page; 0: no shadow
    float border;          // "ShadowBorder" 0..100
    float size;            // "ShadowSize" 10..200 or "ShadowOffset" 10..100
    float color[4];        // "ShadowColor"
    float position[2];     // "ShadowPos" 0..1
    std::uint32_t zone;
    std::uint32_t reserved[2];

    static void SetDefaults(FxShadowParams* shadow);
};
static_assert(sizeof(FxShadowParams) == 52);
static_assert(offsetof(FxShadowParams, color) == 16 && offsetof(FxShadowParams, position) == 32);
static_assert(offsetof(FxShadowParams, zone) == 40);

struct FxTiltParams {
    std::uint32_t enable;  // "TiltEnable"
    float angle[3];        // "TiltAngle" radians
    float position[2];     // "TiltPos" 0..1
    std::uint32_t zone;
    float depth;           // "TiltDepth" 0..100
    float timing[2];       // "TiltTiming" start, end in percent ("TiltTime" is timing[0])
    std::uint32_t pause;   // "TiltPause", mask 2
    std::uint32_t reserved[2];
};
static_assert(sizeof(FxTiltParams) == 52);
static_assert(offsetof(FxTiltParams, angle) == 4 && offsetof(FxTiltParams, position) == 16);
static_assert(offsetof(FxTiltParams, depth) == 28 && offsetof(FxTiltParams, timing) == 32);
static_assert(offsetof(FxTiltParams, pause) == 40);

struct FxBackSideParams {
    std::uint32_t select;  // "BackSideSelect": 0 front video, 1 back video, 2 bitmap, 3 colour
    char bitmap[256];      // "BackSideBitmap"
    float color[4];        // "BackSideColor"
};
static_assert(sizeof(FxBackSideParams) == 276);
static_assert(offsetof(FxBackSideParams, color) == 260);

inline constexpr float kFxDegree = 0.017453293f;
inline constexpr float kFxRadianDegrees = 57.295776f;
inline constexpr float kFxTiltDefaultX = 1.2566371f;    // 72 degrees
inline constexpr float kFxTiltDefaultZ = 0.19634955f;   // 11.25 degrees

void FxInitLightParams(FxLightParams* light);
void FxInitTiltParams(FxTiltParams* tilt);
