/*
 * Material and light records that collect Direct3D 7 parameters through setters and hand them to
 * the stage on Apply. Setters only fill the held D3DMATERIAL7 or D3DLIGHT7 and return 0; Apply
 * casts the stage to CFxD3D7BaseStage, and for light slots the light to CFxD3D7LightRecord, and
 * forwards the stored structure.
 */
#include "stages/d3d7/CFxD3D7Records.h"

#include <cstring>

#include "stages/d3d7/CFxD3D7BaseStage.h"
#include "stages/d3d7/FxStageResults.h"

namespace {

void Set(D3DCOLORVALUE& colour, float r, float g, float b, float a) { colour = {r, g, b, a}; }

// The largest range Direct3D accepts (about 1.8e19).
float LargestRange() {
    // The bit pattern is turned into a float with memcpy, which reinterprets the bytes without
    // breaking aliasing rules.
    const std::uint32_t bits = 0x5F7FFFFF;
    float range;
    std::memcpy(&range, &bits, sizeof(range));
    return range;
}

}  // namespace

int CFxD3D7MaterialRecord::Apply(CFxStage* stage) {
    // Only this library's stage makes materials, so the stage is one of ours.
    return stage ? static_cast<CFxD3D7BaseStage*>(stage)->ApplyMaterial(m_material) : kFxFailed;
}

int CFxD3D7MaterialRecord::SetAmbient(float r, float g, float b, float a) {
    Set(m_material.ambient, r, g, b, a);
    return 0;
}

int CFxD3D7MaterialRecord::SetDiffuse(float r, float g, float b, float a) {
    Set(m_material.diffuse, r, g, b, a);
    return 0;
}

int CFxD3D7MaterialRecord::SetSpecular(float r, float g, float b, float a) {
    Set(m_material.specular, r, g, b, a);
    return 0;
}

int CFxD3D7MaterialRecord::SetEmissive(float r, float g, float b, float a) {
    Set(m_material.emissive, r, g, b, a);
    return 0;
}

int CFxD3D7MaterialRecord::SetPower(float power) {
    m_material.power = power;
    return 0;
}

// Constant attenuation 1 with the other two terms 0 leaves intensity undimmed by distance until
// SetAttenuation changes it.
CFxD3D7LightRecord::CFxD3D7LightRecord() {
    m_light.dvRange = LargestRange();
    m_light.dvAttenuation0 = 1.0f;
}

int CFxD3D7LightRecord::SetPosition(float x, float y, float z) {
    m_light.dvPosition = {x, y, z};
    return 0;
}

int CFxD3D7LightRecord::SetDirection(float x, float y, float z) {
    m_light.dvDirection = {x, y, z};
    return 0;
}

int CFxD3D7LightRecord::SetAttenuation(float a0, float a1, float a2) {
    m_light.dvAttenuation0 = a0;
    m_light.dvAttenuation1 = a1;
    m_light.dvAttenuation2 = a2;
    return 0;
}

int CFxD3D7LightRecord::SetRange(float range) {
    m_light.dvRange = range;
    return 0;
}

int CFxD3D7LightRecord::SetType(std::uint32_t type) {
    m_light.dltType = static_cast<D3DLIGHTTYPE>(type);
    return 0;
}

int CFxD3D7LightRecord::SetColor(float r, float g, float b, float a) {
    // Diffuse and specular get the same colour; ambient stays zero.
    Set(m_light.dcvDiffuse, r, g, b, a);
    Set(m_light.dcvSpecular, r, g, b, a);
    return 0;
}

int CFxD3D7LightRecord::SetSpotCone(float theta, float phi, float falloff) {
    m_light.dvTheta = theta;
    m_light.dvPhi = phi;
    m_light.dvFalloff = falloff;
    return 0;
}

int CFxD3D7LightSlotRecord::Apply(CFxStage* stage, CFxD3D7Light* light) {
    // Either pointer being null fails before any cast.
    if (!stage || !light)
        return kFxFailed;
    // The slot's own index selects the light slot; the light's data is passed as held, so setter
    // changes made before this call take effect.
    return static_cast<CFxD3D7BaseStage*>(stage)->ApplyLight(m_index,
                                                             static_cast<CFxD3D7LightRecord*>(light)->Light());
}
