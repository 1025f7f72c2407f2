/*
 * Holds up to two texture layers, each with an optional coordinate transform, plus the lighting
 * colours, and binds them to the stage. Slots are chosen through NextSlot, one past the last slot
 * AddTexture filled; SetTexture and SetTexTransform write that slot without advancing it. On
 * FX_EVENT_STAGE_READY each texture's flags become its slot's blend mode. Apply uses these blend
 * modes when layer 0 configures the stage, and each layer then selects its texture and maps its
 * rectangle through its transform, cached per frame.
 */
#include "scene/CFxMaterial.h"

#include "fxcore/CFxStage.h"

namespace {

// An element that is refused is still taken and let go, so that a freshly created one
// (count 0) is freed rather than leaked.
void DiscardCFxMaterial(CFxSceneElement* element) { FxReleaseRef(FxAssignRef<CFxSceneElement>(nullptr, element)); }

}  // namespace

CFxMaterial::CFxMaterial(CFxMaterialColors* colours) { m_colours.Assign(colours); }

CFxMaterial::CFxMaterial(CFxMaterialColors* colours, CFxTexture* texture) : CFxMaterial(colours) {
    m_textures[0].Assign(texture);
    if (texture)
        m_texture_count = 1;
}

int CFxMaterial::Notify(std::uint32_t event, void* argument) {
    int ok = FxNotifyElement(m_colours.Get(), event, argument);
    // Results are combined with &=, so one failing child makes the result 0 while every child is
    // still notified.
    for (int slot = 0; slot < kFxMaterialSlots; ++slot) {
        ok &= FxNotifyElement(m_textures[slot].Get(), event, argument);
        ok &= FxNotifyElement(m_transforms[slot].Get(), event, argument);
    }
    if (event == FX_EVENT_STAGE_READY) {
        for (int slot = 0; slot < kFxMaterialSlots; ++slot) {
            if (m_textures[slot])
                m_blend[slot] = m_textures[slot]->GetFlags();
        }
    } else if (event == FX_EVENT_FRAME) {
        // Clearing the cached times makes TransformLayer map again on its first use in the new
        // frame; -1 marks that no time is cached.
        m_cached_t[0] = m_cached_t[1] = -1.0f;
    }
    return ok;
}

void CFxMaterial::SetColors(CFxMaterialColors* colours) { m_colours.Assign(colours); }

void CFxMaterial::SetTexture(CFxTexture* texture) {
    const int slot = NextSlot();
    if (slot >= kFxMaterialSlots) {
        DiscardCFxMaterial(texture);
        return;
    }
    // Counted once per slot, so that setting a slot again does not invent a layer.
    if (texture && !m_textures[slot])
        ++m_texture_count;
    m_textures[slot].Assign(texture);
}

void CFxMaterial::SetTexTransform(CFxTexTransform* transform) {
    const int slot = NextSlot();
    if (slot >= kFxMaterialSlots) {
        DiscardCFxMaterial(transform);
        return;
    }
    m_transforms[slot].Assign(transform);
}

void CFxMaterial::GetTextureInfo(FxTextureInfo* out) {
    out->translucent = 0;
    for (const auto& texture : m_textures) {
        // Any texture with one of the low four flag bits set makes the whole material translucent.
        if (texture && (texture->GetFlags() & 0xF))
            out->translucent = 1;
    }
    out->layer_count = m_texture_count;
    out->edge_layer = -1;
    out->u_factor = 0.0f;
    out->v_factor = 0.0f;
}

void CFxMaterial::Apply(const FxDrawContext& context, int layer, float opacity, FxTexCoordRect* out) {
    if (layer == 0) {
        context.stage->SetTextureStageCount(m_texture_count);
        SetStageBlend(context.stage, 0, 0, opacity);
        if (m_textures[1])
            SetStageBlend(context.stage, 1, 1, opacity);
        if (m_colours)
            m_colours->Apply(context);
    }
    if (layer < 0 || layer >= kFxMaterialSlots) {
        *out = FxEmptyTexCoordRect();
        return;
    }
    // Only a selected texture is transformed; an empty slot keeps the all-zero rectangle.
    if (SelectTexture(context, layer, static_cast<std::uint32_t>(layer), out) == 1)
        TransformLayer(context, layer, static_cast<std::uint32_t>(layer), out);
}

int CFxMaterial::AddTexture(CFxTexture* texture, CFxTexTransform* transform) {
    const int slot = NextSlot();
    if (slot >= kFxMaterialSlots) {
        DiscardCFxMaterial(texture);
        DiscardCFxMaterial(transform);
        return -1;
    }
    m_textures[slot].Assign(texture);
    m_transforms[slot].Assign(transform);
    // Example: the first call fills slot 0 and returns 0, and the second fills slot 1 and returns
    // 1. A third call discards both of its arguments and returns -1.
    ++m_texture_count;
    m_last_slot = slot;
    return slot;
}

void CFxMaterial::SetStageBlend(CFxStage* stage, int slot, std::uint32_t texture_stage, float opacity) {
    // The stage is first reset to blend mode 0, then the slot's own mode is applied unless it is
    // kFxBlendNone. An opacity of 0 leaves the stage's opacity as it was.
    stage->SetTextureBlend(texture_stage, 0, 0.0f, 1);
    if (opacity != 0.0f)
        stage->SetOpacity(opacity);
    if (m_blend[slot] != kFxBlendNone)
        stage->SetTextureBlend(texture_stage, m_blend[slot], 1.0f, 1);
}

int CFxMaterial::SelectTexture(const FxDrawContext& context, int slot, std::uint32_t texture_stage,
                               FxTexCoordRect* out) {
    if (m_textures[slot]) {
        m_textures[slot]->Select(out, context, texture_stage);
        return 1;
    }
    context.stage->ResetTextures(texture_stage);
    *out = FxEmptyTexCoordRect();
    return 0;
}

void CFxMaterial::TransformLayer(const FxDrawContext& context, int slot, std::uint32_t, FxTexCoordRect* rect) {
    if (!m_transforms[slot])
        return;
    if (context.t != m_cached_t[slot]) {
        m_transforms[slot]->MapChain(&m_layer_rects[slot], context.t, *rect);
        m_cached_t[slot] = context.t;
    }
    *rect = m_layer_rects[slot];
}

void CFxMaterial::GetEdgeFactors(float* u, float* v, float) {
    *u = 0.0f;
    *v = 0.0f;
}
