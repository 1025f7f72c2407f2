/*
 * Builds the pieces the ball effects share. The ball colours are a CFxVectorSum of linear tracks
 * with separate parts. The backdrop is an ambient-white picture surface. The light is a white
 * directional light.
 */
#include "effects/shared/FxBuildBallScene.h"

#include <numbers>

#include "effects/shared/CFxVectorSum.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxTrack.h"

namespace {
constexpr float kSpecularScale = 0.008f;
constexpr float kPower = 32.0f;
constexpr float kHalfLit = 0.5f;
}  // namespace

CFxVectorSum* FxBuildBallColours(float ramp_start, float specular) {
    const float r = ramp_start;
    const float sp = specular * kSpecularScale;
    // The specular fade ends a third of the way into the ramp: with ramp_start 0.4, dark = 1 - 0.6
    // / 3 = 0.8, and Specular 50 falls from 0.4 at 0.4 to 0 at 0.8.
    const float dark = 1.0f - (1.0f - r) / 3.0f;
    FxColorInputs inputs;
    // Each key is {x, y, z, t}; alpha comes from a separate constant 1.
    inputs.ambient = new CFxRgbaValue(
        new CFxVec3LinearTrack({{kHalfLit, kHalfLit, kHalfLit, r}, {1.0f, 1.0f, 1.0f, 1.0f}}), new CFxConstFloat(1.0f));
    inputs.diffuse = new CFxConstColor(1.0f, 1.0f, 1.0f);
    inputs.specular = new CFxRgbaValue(
        new CFxVec3LinearTrack({{sp, sp, sp, r}, {0.0f, 0.0f, 0.0f, dark}, {0.0f, 0.0f, 0.0f, 1.0f}}),
        new CFxConstFloat(1.0f));
    inputs.power = new CFxConstFloat(kPower);
    // kSeparate writes each input to its own material part, so the specular highlight is not added
    // into the ambient.
    return new CFxVectorSum(FxColorCombine::kSeparate, inputs);
}

CFxGridSurface* FxBuildBackdrop(const FxVec2& view, CFxTexture* picture, float z, float scale) {
    return new CFxGridSurface(new CFxConstVec2(view.x, view.y),
                              new CFxMaterial(CFxMaterialColors::Ambient(kFxWhite), picture),
                              new CFxConstVec3(0.0f, 0.0f, z), new CFxConstVec3(0.0f, 0.0f, 0.0f),
                              new CFxConstFloat(scale));
}

CFxLightNode* FxBuildBallLight() {
    constexpr float kSixth = std::numbers::pi_v<float> / 6.0f;
    return new CFxLightNode(new CFxConstVec3(0.0f, 0.0f, 0.0f), new CFxConstVec3(kSixth, -kSixth, 0.0f), nullptr,
                            new CFxLight(FX_LIGHT_DIRECTIONAL, new CFxConstColor(1.0f, 1.0f, 1.0f)));
}
