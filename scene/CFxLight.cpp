/*
 * Turns a scene light's kind and stored settings into a stage light. The setters only record
 * values and a flag. Notify creates the stage light on FX_EVENT_STAGE_READY and copies just the
 * flagged settings onto it, and FX_EVENT_STAGE_LOST deletes it. Each Update sets the stage type
 * and the colour at t, then returns the light with bits telling the node whether to set a
 * position, a direction or both.
 */
#include "scene/CFxLight.h"

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTrace.h"
#include "scene/CFxConstValues.h"

namespace {

struct KindInfo {
    std::uint32_t stage_type;  // 1 point, 2 spot, 3 directional
    std::uint32_t code;
};

// Maps a kind to a stage type and the bits the node must set. FX_LIGHT_POINT and any unknown kind
// fall to the default. For example, FX_LIGHT_SPOT gives stage type 2 and code 0x3, so the node
// sets both position and direction.
KindInfo InfoOf(std::uint32_t kind) {
    switch (kind) {
    case FX_LIGHT_DIRECTIONAL:
        return {3, kFxLightDirection};
    case FX_LIGHT_PARALLEL_BULB:
        return {1, kFxLightPosition};
    case FX_LIGHT_SPOT:
        return {2, kFxLightPosition | kFxLightDirection};
    default:
        return {1, kFxLightPosition};
    }
}

}  // namespace

CFxLight::CFxLight(std::uint32_t kind, CFxColorValue* colour) : m_kind(kind) {
    // A null colour source is replaced by a constant white one, held through the same reference.
    m_colour.Assign(colour ? colour : new CFxConstColor(kFxWhite));
}

void CFxLight::SetAttenuation(float a0, float a1, float a2) {
    m_attenuation[0] = a0;
    m_attenuation[1] = a1;
    m_attenuation[2] = a2;
    m_has_attenuation = true;
}

void CFxLight::SetRange(float range) {
    m_range = range;
    m_has_range = true;
}

void CFxLight::SetSpotCone(float theta, float phi, float falloff) {
    m_spot_cone[0] = theta;
    m_spot_cone[1] = phi;
    m_spot_cone[2] = falloff;
    m_has_spot_cone = true;
}

int CFxLight::Notify(std::uint32_t event, void* argument) {
    const int ok = FxNotifyElement(m_colour.Get(), event, argument);
    // The ready argument is an FxStageReadyArgs, but the lost argument is the stage itself. The
    // colour's result is returned even when no stage light could be made.
    if (event == FX_EVENT_STAGE_READY && !m_stage_light) {
        CFxStage* stage = static_cast<FxStageReadyArgs*>(argument)->stage;
        CFxD3D7Light* light = nullptr;
        stage->CreateLight(&light);
        if (!light) {
            FxReportError(FX_ERR_STAGE_RESOURCES);
            return ok;
        }
        m_stage_light = light;
        if (m_has_attenuation)
            light->SetAttenuation(m_attenuation[0], m_attenuation[1], m_attenuation[2]);
        if (m_has_range)
            light->SetRange(m_range);
        if (m_has_spot_cone)
            light->SetSpotCone(m_spot_cone[0], m_spot_cone[1], m_spot_cone[2]);
    } else if (event == FX_EVENT_STAGE_LOST && m_stage_light) {
        static_cast<CFxStage*>(argument)->DeleteLight(m_stage_light);
        m_stage_light = nullptr;
    }
    return ok;
}

FxLightUpdate CFxLight::Update(float t) {
    if (m_kind == FX_LIGHT_PARALLEL_BULB)
        FxTrace("ParallelBulb: Don't use Parallel any more (DX7 !!)\n");
    if (!m_stage_light || !m_colour)
        return {nullptr, 0};
    const KindInfo info = InfoOf(m_kind);
    m_stage_light->SetType(info.stage_type);
    const FxColor colour = m_colour->Evaluate(t);
    m_stage_light->SetColor(colour.r, colour.g, colour.b, colour.a);
    return {m_stage_light, info.code};
}

CFxLight* FxCreateLight(const FxLightRecord& record, CFxColorValue* colour) {
    const auto kind = static_cast<std::uint32_t>(record.attributes[0]);
    auto* light = new CFxLight(kind, colour);
    if (kind == FX_LIGHT_SPOT) {
        light->SetSpotCone(static_cast<float>(record.attributes[1]), static_cast<float>(record.attributes[2]),
                           static_cast<float>(record.attributes[3]));
    }
    return light;
}
