#pragma once

// A material that shows one of two faces, chosen by a curve: face 1 (texture and
// transform slot 1, the back colours) where the curve is at least 0.5 at t, face 0
// elsewhere. Only the chosen face's texture is bound, always to texture stage 0.

#include "scene/CFxMaterial.h"
#include "scene/CFxValue.h"

class CFxTwoSidedMaterial : public CFxMaterial {
public:
    // Both faces share the colours.
    CFxTwoSidedMaterial(CFxFloatValue* face_curve, CFxMaterialColors* colours, CFxTexture* front,
                        CFxTexture* back, CFxTexTransform* front_transform, CFxTexTransform* back_transform);

    int Notify(std::uint32_t event, void* argument) override;
    void GetTextureInfo(FxTextureInfo* out) override;
    void Apply(const FxDrawContext& context, int layer, float opacity, FxTexCoordRect* out) override;

    // Null arguments leave that part of the face as it is.
    void SetFace(int face, CFxMaterialColors* colours, CFxTexture* texture, CFxTexTransform* transform);
    void SetFaceTexture(int face, CFxTexture* texture, CFxTexTransform* transform) {
        SetFace(face, nullptr, texture, transform);
    }
    void SetFaceTransform(int face, CFxTexTransform* transform) { SetFace(face, nullptr, nullptr, transform); }

    CFxMaterialColors* GetBackColors() const { return m_back_colours.Get(); }

private:
    int ChooseFace(float t, int layer);

    FxElementRef<CFxMaterialColors> m_back_colours;
    FxElementRef<CFxFloatValue> m_face_curve;
};
