/*
 * Material colours whose ambient, diffuse, specular, emissive and power parts come from animated
 * values. Apply runs Update only when t differs from the last one it saw, then applies the base
 * colours. Update writes the evaluated inputs into the stage's material. Notify passes each event
 * to the base and every input and ANDs the results together bitwise.
 */
#include "effects/shared/CFxVectorSum.h"

#include <algorithm>

#include "fxcore/CFxStage.h"

CFxVectorSum::CFxVectorSum(FxColorCombine combine, const FxColorInputs& inputs) : m_combine(combine) {
    m_ambient.Assign(inputs.ambient);
    m_diffuse.Assign(inputs.diffuse);
    m_specular.Assign(inputs.specular);
    m_emissive.Assign(inputs.emissive);
    m_power.Assign(inputs.power);
}

int CFxVectorSum::Notify(std::uint32_t event, void* argument) {
    int ok = CFxMaterialColors::Notify(event, argument);
    ok &= FxNotifyElement(m_ambient.Get(), event, argument);
    ok &= FxNotifyElement(m_diffuse.Get(), event, argument);
    ok &= FxNotifyElement(m_specular.Get(), event, argument);
    ok &= FxNotifyElement(m_emissive.Get(), event, argument);
    ok &= FxNotifyElement(m_power.Get(), event, argument);
    return ok;
}

void CFxVectorSum::Update(float t) {
    CFxD3D7Material* material = GetStageMaterial();
    // Apply still records t after this, so the same t is not tried again.
    if (!material)
        return;
    if (m_combine == FxColorCombine::kSumToAmbient) {
        // Only the red, green and blue channels of the inputs add up; the alpha stays 1. Specular
        // and power are not written in this mode.
        FxColor sum{0.0f, 0.0f, 0.0f, 1.0f};
        for (CFxColorValue* input : {m_ambient.Get(), m_diffuse.Get(), m_emissive.Get()}) {
            if (!input)
                continue;
            const FxColor c = input->Evaluate(t);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
        // Example: ambient red 0.5 plus diffuse red 0.8 gives 1.3, which is written as 1.
        material->SetAmbient(std::min(sum.r, 1.0f), std::min(sum.g, 1.0f), std::min(sum.b, 1.0f), sum.a);
        return;
    }
    // A null input leaves that part of the material as it was.
    const auto set = [&](CFxColorValue* input, int (CFxD3D7Material::*setter)(float, float, float, float)) {
        if (input) {
            const FxColor c = input->Evaluate(t);
            (material->*setter)(c.r, c.g, c.b, c.a);
        }
    };
    set(m_ambient.Get(), &CFxD3D7Material::SetAmbient);
    set(m_diffuse.Get(), &CFxD3D7Material::SetDiffuse);
    set(m_specular.Get(), &CFxD3D7Material::SetSpecular);
    set(m_emissive.Get(), &CFxD3D7Material::SetEmissive);
    if (m_power)
        material->SetPower(m_power->Evaluate(t));
}

void CFxVectorSum::Apply(const FxDrawContext& context) {
    // m_cached_t starts at -1, so the first Apply at any other t runs Update.
    if (context.t != m_cached_t) {
        Update(context.t);
        m_cached_t = context.t;
    }
    CFxMaterialColors::Apply(context);
}
