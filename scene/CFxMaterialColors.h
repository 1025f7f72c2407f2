#pragma once

// The lighting colours of a material and the stage material that holds them. The stage
// material lives from FX_EVENT_STAGE_READY to FX_EVENT_STAGE_LOST; the stage owns it.

#include "scene/CFxSceneElement.h"
#include "scene/FxDrawContext.h"
#include "scene/FxMath.h"

class CFxD3D7Material;

class CFxMaterialColors : public CFxSceneElement {
public:
    CFxMaterialColors() = default;

    // Only ambient, or only emissive, present.
    static CFxMaterialColors* Ambient(const FxColor& colour);
    static CFxMaterialColors* Emissive(const FxColor& colour);

    void SetAmbient(const FxColor& c) { m_ambient = {c, true}; }
    void SetDiffuse(const FxColor& c) { m_diffuse = {c, true}; }
    void SetSpecular(const FxColor& c) { m_specular = {c, true}; }
    void SetEmissive(const FxColor& c) { m_emissive = {c, true}; }
    void SetPower(float power) {
        m_power = power;
        m_has_power = true;
    }

    // Creates the stage material on FX_EVENT_STAGE_READY and deletes it on
    // FX_EVENT_STAGE_LOST. A stage that gives no material is reported
    // (FX_ERR_STAGE_RESOURCES) and the colours are left out of drawing; never fails.
    int Notify(std::uint32_t event, void* argument) override;
    virtual void Apply(const FxDrawContext& context);

    CFxD3D7Material* GetStageMaterial() const { return m_stage_material; }

private:
    struct Part {
        FxColor colour{0.0f, 0.0f, 0.0f, 0.0f};
        bool present = false;
    };

    CFxD3D7Material* m_stage_material = nullptr;
    Part m_ambient, m_diffuse, m_specular, m_emissive;
    float m_power = 0.0f;
    bool m_has_power = false;
};
