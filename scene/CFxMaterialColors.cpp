/*
 * Keeps a material's ambient, diffuse, specular and emissive colours and its power, each with a
 * presence flag. It copies the present ones onto a stage material created on FX_EVENT_STAGE_READY.
 * Apply binds that stage material; before it is created, or after FX_EVENT_STAGE_LOST, Apply does
 * nothing.
 */
#include "scene/CFxMaterialColors.h"

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

CFxMaterialColors* CFxMaterialColors::Ambient(const FxColor& colour) {
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient(colour);
    return colours;
}

CFxMaterialColors* CFxMaterialColors::Emissive(const FxColor& colour) {
    auto* colours = new CFxMaterialColors;
    colours->SetEmissive(colour);
    return colours;
}

int CFxMaterialColors::Notify(std::uint32_t event, void* argument) {
    // The stage material is made once; a second ready event leaves it as it is.
    if (event == FX_EVENT_STAGE_READY && !m_stage_material) {
        CFxStage* stage = static_cast<FxStageReadyArgs*>(argument)->stage;
        CFxD3D7Material* material = nullptr;
        stage->CreateMaterial(&material);
        if (!material) {
            FxReportError(FX_ERR_STAGE_RESOURCES);
            return 1;
        }
        m_stage_material = material;
        // Parts that were never set are not sent to the stage material.
        const auto set = [&](const Part& part, int (CFxD3D7Material::*setter)(float, float, float, float)) {
            if (part.present)
                (material->*setter)(part.colour.r, part.colour.g, part.colour.b, part.colour.a);
        };
        set(m_ambient, &CFxD3D7Material::SetAmbient);
        set(m_diffuse, &CFxD3D7Material::SetDiffuse);
        set(m_specular, &CFxD3D7Material::SetSpecular);
        set(m_emissive, &CFxD3D7Material::SetEmissive);
        if (m_has_power)
            material->SetPower(m_power);
    } else if (event == FX_EVENT_STAGE_LOST && m_stage_material) {
        // The lost argument is the stage itself, not FxStageReadyArgs.
        static_cast<CFxStage*>(argument)->DeleteMaterial(m_stage_material);
        m_stage_material = nullptr;
    }
    return 1;
}

void CFxMaterialColors::Apply(const FxDrawContext& context) {
    if (m_stage_material)
        m_stage_material->Apply(context.stage);
}
