#pragma once

// Projectors draw a mesh a second time, flattened onto a plane, in pass 3 (shadows).
// Projectors chain through their next pointer and are applied to the same meshes.

#include "scene/CFxMaterial.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxValue.h"
#include "scene/FxMeshBuffers.h"

class CFxTextureProjector : public CFxSceneElement {
public:
    // The projection's material has only the emissive colour.
    CFxTextureProjector(const FxColor& colour, CFxMatrixValue* matrix, CFxFloatValue* opacity = nullptr);
    // Projects with a material of the caller's (textured shadows).
    explicit CFxTextureProjector(CFxMaterial* material, CFxMatrixValue* matrix = nullptr,
                                 CFxFloatValue* opacity = nullptr);

    int Notify(std::uint32_t event, void* argument) override;
    // Non-zero: the mesh updates its layers in pass 1 even when it draws later.
    virtual int Query() { return 0; }
    // Draws the mesh's front buffers `a` and back buffers `b` (may be null).
    virtual int Project(const FxDrawContext& context, const FxMeshBuffers* a, const FxMeshBuffers* b) = 0;

    // For this projector and every one behind it: the matrix for the node's world
    // matrix, the blend at t and the effective opacity.
    void Begin(float t, const FxMatrix& world, float opacity);

    void SetNext(CFxTextureProjector* next) { m_next.Assign(next); }
    void SetMatrixSource(CFxMatrixValue* matrix) { m_matrix_source.Assign(matrix); }
    void SetOpacityTrack(CFxFloatValue* opacity) { m_opacity.Assign(opacity); }
    void SetBlend(float blend) { m_blend = blend; }
    CFxTextureProjector* GetNext() const { return m_next.Get(); }
    CFxMaterial* GetMaterial() const { return m_material.Get(); }
    const FxMatrix& GetMatrix() const { return m_matrix; }
    float GetEffectiveOpacity() const { return m_effective_opacity; }

protected:
    FxElementRef<CFxMaterial> m_material;
    FxElementRef<CFxMatrixValue> m_matrix_source;
    float m_blend = 0.5f;
    FxElementRef<CFxFloatValue> m_opacity;
    FxElementRef<CFxTextureProjector> m_next;
    FxMatrix m_matrix = FxIdentityMatrix();
    float m_effective_opacity = 0.0f;
};
