/*
 * Builds the light group's scene objects: the driver's ambient colour and one light node. Both
 * builders share AmbientAndColour. When the light is absent, off or has no group, it sets a white
 * ambient and returns null, and the builder then adds no node. Otherwise the ambient ramps from
 * white to the Ambient percentage, and the light colour ramps from black to the set colour.
 * FxBuildLights turns a directional light by the position; FxBuildLightsEx places a point light at
 * it.
 */
#include "effects/shared/FxBuildLights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxRenderDriver.h"
#include "scene/CFxTrack.h"

namespace {

constexpr float kRamp = 0.25f;
constexpr float kPercentFxBuildLights = 0.01f;

// A 4-key linear track: from at t = 0 and 1, to at r and 1 - r.
CFxVec3LinearTrack* RampTrack(const FxVec3& from, const FxVec3& to, float r) {
    // With r = 0.125 the keys sit at t = 0, 0.125, 0.875 and 1, so the value holds `to` over the
    // middle three quarters.
    const FxVec3Key keys[] = {{from.x, from.y, from.z, 0.0f},
                              {to.x, to.y, to.z, r},
                              {to.x, to.y, to.z, 1.0f - r},
                              {from.x, from.y, from.z, 1.0f}};
    return new CFxVec3LinearTrack(4, keys);
}

// NaN and infinite settings fall back to the defaults given by the callers.
float FiniteFxBuildLights(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Steps 1 to 3 of both builders: the ambient element and the light colour; null when the
// light is off (the ambient is then plain white).
CFxColorValue* AmbientAndColour(CFxRenderDriver* driver, const FxLightParams* light, CFxGroupNode* group) {
    if (!light || !light->enable || !group) {
        driver->SetAmbient(new CFxConstColor(1.0f, 1.0f, 1.0f, 1.0f));
        return nullptr;
    }
    const float r = FxLightRamp(&driver->GetFormat());
    // The Ambient setting is a percentage, 50 when not finite: 50 gives a grey of 0.5.
    const float a = FiniteFxBuildLights(light->ambient, 50.0f) * kPercentFxBuildLights;
    driver->SetAmbient(new CFxRgbaValue(RampTrack({1, 1, 1}, {a, a, a}, r), nullptr));
    const FxVec3 colour{light->color[0], light->color[1], light->color[2]};
    return new CFxRgbaValue(RampTrack({0, 0, 0}, colour, r), nullptr);
}

}  // namespace

float FxLightRamp(const FxVideoFormat* format) {
    const float d = format ? format->duration : 0.0f;
    // Duration 2 gives 0.25 / 2 = 0.125; a duration of 1 or less, or no format, keeps 0.25.
    return d > 1.0f ? kRamp / d : kRamp;
}

int FxBuildLights(CFxRenderDriver* driver, const FxLightParams* light, CFxGroupNode* group, float range_y,
                  float range_x) {
    CFxColorValue* colour = AmbientAndColour(driver, light, group);
    if (!colour)
        return 1;
    // Clamping keeps 2y - 1 within [-1, 1], the domain of asin.
    const float x = std::clamp(FiniteFxBuildLights(light->position[0], 0.5f), 0.0f, 1.0f);
    const float y = std::clamp(FiniteFxBuildLights(light->position[1], 0.5f), 0.0f, 1.0f);
    const float k = 2.0f / std::numbers::pi_v<float>;
    // asin(2v - 1) x 2 / pi maps 0, 0.5 and 1 to -1, 0 and 1; y = 0.75 gives asin(0.5) x 2 / pi =
    // 1/3 of range_x.
    auto* rotation = new CFxConstVec3(std::asin(2.0f * y - 1.0f) * k * range_x,
                                      -std::asin(2.0f * x - 1.0f) * k * range_y, 0.0f);
    group->AddChild(new CFxLightNode(nullptr, rotation, nullptr, new CFxLight(FX_LIGHT_DIRECTIONAL, colour)));
    return 1;
}

int FxBuildLightsEx(CFxRenderDriver* driver, const FxLightParams* light, CFxGroupNode* group, float width,
                    float height, float z) {
    CFxColorValue* colour = AmbientAndColour(driver, light, group);
    if (!colour)
        return 1;
    // The centre 0.5 puts the light at x = 0; position 1 puts it half a width to the right.
    auto* position = new CFxConstVec3((FiniteFxBuildLights(light->position[0], 0.5f) - 0.5f) * width,
                                      (FiniteFxBuildLights(light->position[1], 0.5f) - 0.5f) * height, z);
    group->AddChild(new CFxLightNode(position, nullptr, nullptr, new CFxLight(FX_LIGHT_POINT, colour)));
    return 1;
}
