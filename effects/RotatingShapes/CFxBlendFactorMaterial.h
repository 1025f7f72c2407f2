#pragma once

// A two-layer material whose second layer (a matte) cuts the first: before the material
// sets its layers, texture stage 0 takes the stage's global texture factor (mode 24:
// factor, clamped addressing) from a blend input evaluated at t.

#include "fxcore/FxElementRef.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxValue.h"

inline constexpr std::uint32_t kFxBlendFactorMode = 24;

class CFxBlendFactorMaterial : public CFxMaterial {
public:
    // The five values of SetAll; null leaves a slot empty.
    CFxBlendFactorMaterial(CFxMaterialColors* colours, CFxTexture* texture0, CFxTexture* texture1,
                           CFxTexTransform* transform0, CFxTexTransform* transform1);

    // The material's result AND the blend input's.
    int Notify(std::uint32_t event, void* argument) override;
    // Layer 0 with a blend input: SetTextureBlend(0, 24, input at t, 1) first; then the
    // material's Apply.
    void Apply(const FxDrawContext& context, int layer, float opacity, FxTexCoordRect* out) override;

    // Each value given replaces its slot; a texture in an empty slot raises the count.
    virtual void SetAll(CFxMaterialColors* colours, CFxTexture* texture0, CFxTexture* texture1,
                        CFxTexTransform* transform0, CFxTexTransform* transform1);
    void SetTexture0(CFxTexture* texture, CFxTexTransform* transform) {
        SetAll(nullptr, texture, nullptr, transform, nullptr);
    }
    void SetTexture1(CFxTexture* texture, CFxTexTransform* transform) {
        SetAll(nullptr, nullptr, texture, nullptr, transform);
    }
    void SetBlendInput(CFxFloatValue* input) { m_blend_input.Assign(input); }
    CFxFloatValue* GetBlendInput() const { return m_blend_input.Get(); }

private:
    void SetSlot(int slot, CFxTexture* texture, CFxTexTransform* transform);

    FxElementRef<CFxFloatValue> m_blend_input;
};
