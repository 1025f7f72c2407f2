/*
 * A material with two face slots, front 0 and back 1, that shows one of them per draw. SetFace
 * fills the colours, texture and transform of a slot and counts textured slots. Apply asks
 * ChooseFace for the face, sets the stage blend, applies that face's colours and binds its
 * texture. The face comes from the cache of the texture slot, from the curve, or defaults to
 * front.
 */
#include "effects/shared/CFxTwoSidedMaterial.h"

#include "fxcore/CFxStage.h"

CFxTwoSidedMaterial::CFxTwoSidedMaterial(CFxFloatValue* face_curve, CFxMaterialColors* colours, CFxTexture* front,
                                         CFxTexture* back, CFxTexTransform* front_transform,
                                         CFxTexTransform* back_transform)
    : CFxMaterial(nullptr) {
    m_face_curve.Assign(face_curve);
    // Back first: the front call then finds the back colours already set, and only fills them when
    // they are empty.
    SetFace(1, colours, back, back_transform);
    SetFace(0, colours, front, front_transform);
}

int CFxTwoSidedMaterial::Notify(std::uint32_t event, void* argument) {
    int ok = CFxMaterial::Notify(event, argument);
    ok &= FxNotifyElement(m_face_curve.Get(), event, argument);
    ok &= FxNotifyElement(m_back_colours.Get(), event, argument);
    return ok;
}

void CFxTwoSidedMaterial::SetFace(int face, CFxMaterialColors* colours, CFxTexture* texture,
                                  CFxTexTransform* transform) {
    // A face outside the slots is ignored without a change.
    if (face < 0 || face >= kFxMaterialSlots)
        return;
    if (colours) {
        if (face == 0) {
            m_colours.Assign(colours);
            // A front set alone gives the back the same colours, so the back never goes without
            // colours while the front has them.
            if (!m_back_colours)
                m_back_colours.Assign(colours);
        } else {
            m_back_colours.Assign(colours);
        }
    }
    if (transform)
        m_transforms[face].Assign(transform);
    if (texture) {
        // Only a slot's first texture is counted, so replacing a texture keeps m_texture_count
        // equal to the number of filled slots.
        if (!m_textures[face])
            ++m_texture_count;
        m_textures[face].Assign(texture);
    }
}

void CFxTwoSidedMaterial::GetTextureInfo(FxTextureInfo* out) {
    out->translucent = 0;
    out->layer_count = 0;
    for (const auto& texture : m_textures) {
        if (!texture)
            continue;
        // At most one layer is reported, since only the chosen face is bound; any texture with a
        // low four flag bit set makes the material translucent.
        out->layer_count = 1;
        if (texture->GetFlags() & 0xF)
            out->translucent = 1;
    }
    out->edge_layer = -1;
    out->u_factor = 0.0f;
    out->v_factor = 0.0f;
}

// The face cache is the texture slot's: a slot that mapped its rectangle at t also
// answers which face was chosen at t.
int CFxTwoSidedMaterial::ChooseFace(float t, int layer) {
    if (layer >= 0 && layer < kFxMaterialSlots && t == m_cached_t[layer])
        return layer;
    // Without a curve there is nothing to turn the material over: the front shows.
    if (!m_face_curve)
        return 0;
    // A curve value of exactly 0.5 already selects the back.
    return m_face_curve->Evaluate(t) >= 0.5f ? 1 : 0;
}

void CFxTwoSidedMaterial::Apply(const FxDrawContext& context, int layer, float opacity, FxTexCoordRect* out) {
    // Zero stages when no slot has a texture, otherwise one.
    context.stage->SetTextureStageCount(m_texture_count > 0 ? 1 : 0);
    const int face = ChooseFace(context.t, layer);
    SetStageBlend(context.stage, face, 0, opacity);
    if (CFxMaterialColors* colours = face == 0 ? m_colours.Get() : m_back_colours.Get())
        colours->Apply(context);
    if (SelectTexture(context, face, 0, out) == 1)
        TransformLayer(context, face, 0, out);
}
