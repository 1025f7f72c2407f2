#pragma once

// A light of the scene: the stage light record it configures and the colour it shines
// with. Light nodes place it (position, direction) and switch it on per frame.

#include <cstdint>

#include "fxcore/FxElementRef.h"
#include "scene/CFxValue.h"

class CFxD3D7Light;

enum FX_LIGHT : std::uint32_t {
    FX_LIGHT_DIRECTIONAL = 0,
    FX_LIGHT_PARALLEL_BULB = 1,
    FX_LIGHT_POINT = 2,  // and every kind not listed
    FX_LIGHT_SPOT = 3,
};

// Bits of the code Update returns: what the light node must set.
inline constexpr std::uint32_t kFxLightPosition = 0x1;
inline constexpr std::uint32_t kFxLightDirection = 0x2;

struct FxLightUpdate {
    CFxD3D7Light* light;  // null: nothing to place or switch on
    std::uint32_t code;
};

class CFxLight : public CFxSceneElement {
public:
    // Without a colour source the light is white.
    CFxLight(std::uint32_t kind, CFxColorValue* colour);

    // Creates the stage light on FX_EVENT_STAGE_READY and deletes it on
    // FX_EVENT_STAGE_LOST. A stage that gives no light is reported
    // (FX_ERR_STAGE_RESOURCES) and the light stays dark; never fails.
    int Notify(std::uint32_t event, void* argument) override;
    // Sets the stage type and the colour at t.
    virtual FxLightUpdate Update(float t);

    void SetAttenuation(float a0, float a1, float a2);
    void SetRange(float range);
    void SetSpotCone(float theta, float phi, float falloff);

    std::uint32_t GetKind() const { return m_kind; }
    CFxD3D7Light* GetStageLight() const { return m_stage_light; }

private:
    std::uint32_t m_kind;
    CFxD3D7Light* m_stage_light = nullptr;
    FxElementRef<CFxColorValue> m_colour;
    float m_attenuation[3] = {};
    bool m_has_attenuation = false;
    float m_range = 0.0f;
    bool m_has_range = false;
    float m_spot_cone[3] = {};
    bool m_has_spot_cone = false;
};

// A light record tag's attributes: [0] the FX_LIGHT kind, [1..3] the spot cone (theta,
// phi, falloff) of the spot kind, in the stage's units.
struct FxLightRecord {
    std::int32_t attributes[4];
};

// The light of the record's kind; kind 3 also gets the spot cone.
CFxLight* FxCreateLight(const FxLightRecord& record, CFxColorValue* colour);
