#pragma once

// What a mesh draws with: lighting colours and up to two texture layers, each with an
// optional texture-coordinate transform.

#include <cstdint>

#include "fxcore/FxElementRef.h"
#include "scene/CFxMaterialColors.h"
#include "scene/CFxTexTransform.h"
#include "scene/CFxTexture.h"

struct FxTextureInfo {
    std::uint32_t translucent;
    std::uint16_t layer_count;
    std::int32_t edge_layer;  // layer whose coordinates ramp over the physical size; -1 none
    float u_factor;
    float v_factor;
};

inline constexpr std::uint32_t kFxBlendNone = 16;
inline constexpr int kFxMaterialSlots = 2;

class CFxMaterial : public CFxSceneElement {
public:
    explicit CFxMaterial(CFxMaterialColors* colours);
    // The texture goes into slot 0.
    CFxMaterial(CFxMaterialColors* colours, CFxTexture* texture);

    int Notify(std::uint32_t event, void* argument) override;
    virtual void SetColors(CFxMaterialColors* colours);
    // Both write the slot after the last one AddTexture filled (slot 0 when none).
    virtual void SetTexture(CFxTexture* texture);
    virtual void SetTexTransform(CFxTexTransform* transform);
    virtual void GetTextureInfo(FxTextureInfo* out);
    // Binds layer `layer` for drawing and gives its rectangle; layer 0 also sets the
    // texture-stage count, the blend modes and the colours.
    virtual void Apply(const FxDrawContext& context, int layer, float opacity, FxTexCoordRect* out);
    // The slot filled, or -1 when both are used (nothing changes then).
    virtual int AddTexture(CFxTexture* texture, CFxTexTransform* transform);
    virtual void SetStageBlend(CFxStage* stage, int slot, std::uint32_t texture_stage, float opacity);
    // 1 when a texture was selected; 0 when the slot is empty (stage unbound, rectangle
    // all zero).
    virtual int SelectTexture(const FxDrawContext& context, int slot, std::uint32_t texture_stage,
                              FxTexCoordRect* out);
    virtual void TransformLayer(const FxDrawContext& context, int slot, std::uint32_t texture_stage,
                                FxTexCoordRect* rect);
    virtual void GetEdgeFactors(float* u, float* v, float t);

    int GetTextureCount() const { return m_texture_count; }
    CFxTexture* GetTexture(int slot) const { return m_textures[slot].Get(); }
    CFxMaterialColors* GetColors() const { return m_colours.Get(); }
    std::uint32_t GetBlendMode(int slot) const { return m_blend[slot]; }

protected:
    int NextSlot() const { return m_last_slot + 1; }

    FxElementRef<CFxTexture> m_textures[kFxMaterialSlots];
    FxElementRef<CFxTexTransform> m_transforms[kFxMaterialSlots];
    std::uint32_t m_blend[kFxMaterialSlots] = {kFxBlendNone, kFxBlendNone};
    FxTexCoordRect m_layer_rects[kFxMaterialSlots] = {};
    std::uint16_t m_texture_count = 0;
    FxElementRef<CFxMaterialColors> m_colours;
    float m_cached_t[kFxMaterialSlots] = {-1.0f, -1.0f};
    int m_last_slot = -1;
};
