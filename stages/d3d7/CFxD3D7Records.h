/*
 * Concrete records behind the stage's material, light and light-slot interfaces: material and
 * light records each hold one zero-initialised Direct3D 7 structure that their setters fill, and a
 * slot record holds only the index it was allocated with.
 */
#pragma once

// The stage's material, light and light-slot records: what CreateMaterial, CreateLight
// and AllocLightSlot hand out. Only the stage creates and deletes them.

#include <cstdint>

#include "fxcore/CFxStage.h"
#include "platform/d3d7/D3D7.h"

class CFxD3D7BaseStage;

class CFxD3D7MaterialRecord final : public CFxD3D7Material {
public:
    CFxD3D7MaterialRecord() = default;
    ~CFxD3D7MaterialRecord() = default;

    int Apply(CFxStage* stage) override;
    int SetAmbient(float r, float g, float b, float a) override;
    int SetDiffuse(float r, float g, float b, float a) override;
    int SetSpecular(float r, float g, float b, float a) override;
    int SetEmissive(float r, float g, float b, float a) override;
    int SetPower(float power) override;

    const D3DMATERIAL7& Material() const { return m_material; }

private:
    // Zero-initialised, so colours and power are zero until set.
    D3DMATERIAL7 m_material{};
};

class CFxD3D7LightRecord final : public CFxD3D7Light {
public:
    CFxD3D7LightRecord();
    ~CFxD3D7LightRecord() = default;

    int SetPosition(float x, float y, float z) override;
    int SetDirection(float x, float y, float z) override;
    int SetAttenuation(float a0, float a1, float a2) override;
    int SetRange(float range) override;
    int SetType(std::uint32_t type) override;
    int SetColor(float r, float g, float b, float a) override;
    int SetSpotCone(float theta, float phi, float falloff) override;

    const D3DLIGHT7& Light() const { return m_light; }

private:
    // Zero-initialised; the constructor then sets range and constant attenuation.
    D3DLIGHT7 m_light{};
};

class CFxD3D7LightSlotRecord final : public CFxD3D7LightSlot {
public:
    explicit CFxD3D7LightSlotRecord(std::uint32_t index) : m_index(index) {}
    ~CFxD3D7LightSlotRecord() = default;

    int Apply(CFxStage* stage, CFxD3D7Light* light) override;

    std::uint32_t Index() const { return m_index; }

private:
    // Fixed at construction; Apply passes it to the stage as the light slot.
    std::uint32_t m_index;
};
