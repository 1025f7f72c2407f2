/*
 * Material whose first layer first sets texture stage 0's blend to the factor mode, using the
 * optional float input at t, before the base material applies that layer. The constructor and the
 * slot setters fill up to two texture slots and their transforms through SetSlot, which keeps the
 * texture count and the highest filled slot.
 */
#include "effects/RotatingShapes/CFxBlendFactorMaterial.h"

#include <algorithm>

#include "fxcore/CFxStage.h"

CFxBlendFactorMaterial::CFxBlendFactorMaterial(CFxMaterialColors* colours, CFxTexture* texture0,
                                               CFxTexture* texture1, CFxTexTransform* transform0,
                                               CFxTexTransform* transform1)
    : CFxMaterial(nullptr) {
    SetAll(colours, texture0, texture1, transform0, transform1);
}

int CFxBlendFactorMaterial::Notify(std::uint32_t event, void* argument) {
    const int material = CFxMaterial::Notify(event, argument);
    const int input = FxNotifyElement(m_blend_input.Get(), event, argument);
    // Both notifications run before the AND, so the blend input is told of the event even when the
    // material returns 0.
    return material && input;
}

void CFxBlendFactorMaterial::Apply(const FxDrawContext& context, int layer, float opacity, FxTexCoordRect* out) {
    // Other layers, or a material without an input, leave the stage blend untouched.
    if (layer == 0 && m_blend_input)
        context.stage->SetTextureBlend(0, kFxBlendFactorMode, m_blend_input->Evaluate(context.t), 1);
    CFxMaterial::Apply(context, layer, opacity, out);
}

void CFxBlendFactorMaterial::SetAll(CFxMaterialColors* colours, CFxTexture* texture0, CFxTexture* texture1,
                                    CFxTexTransform* transform0, CFxTexTransform* transform1) {
    if (colours)
        SetColors(colours);
    SetSlot(0, texture0, transform0);
    SetSlot(1, texture1, transform1);
}

void CFxBlendFactorMaterial::SetSlot(int slot, CFxTexture* texture, CFxTexTransform* transform) {
    if (texture) {
        // The count rises only when the slot was empty, so replacing a texture keeps it; a null
        // texture changes neither the count nor the last slot.
        if (!m_textures[slot])
            ++m_texture_count;
        m_textures[slot].Assign(texture);
        m_last_slot = std::max(m_last_slot, slot);
    }
    if (transform)
        m_transforms[slot].Assign(transform);
}
