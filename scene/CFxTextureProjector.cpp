/*
 * Projector setup and per-draw preparation. Begin walks the chain through next and fills each
 * projector's matrix and effective opacity for t.
 */
#include "scene/CFxTextureProjector.h"

CFxTextureProjector::CFxTextureProjector(const FxColor& colour, CFxMatrixValue* matrix, CFxFloatValue* opacity)
    : CFxTextureProjector(new CFxMaterial(CFxMaterialColors::Emissive(colour)), matrix, opacity) {}

CFxTextureProjector::CFxTextureProjector(CFxMaterial* material, CFxMatrixValue* matrix, CFxFloatValue* opacity) {
    m_material.Assign(material);
    m_matrix_source.Assign(matrix);
    m_opacity.Assign(opacity);
}

int CFxTextureProjector::Notify(std::uint32_t event, void* argument) {
    int ok = FxNotifyElement(m_material.Get(), event, argument);
    ok &= FxNotifyElement(m_matrix_source.Get(), event, argument);
    ok &= FxNotifyElement(m_opacity.Get(), event, argument);
    ok &= FxNotifyElement(m_next.Get(), event, argument);
    return ok;
}

void CFxTextureProjector::Begin(float t, const FxMatrix& world, float opacity) {
    for (CFxTextureProjector* p = this; p; p = p->m_next.Get()) {
        // Without a matrix source, the previous matrix stays, which is identity at first. Without
        // an opacity track, the stored blend stays, which is 0.5 unless SetBlend changed it. For
        // example, opacity 0.8 and blend 0.5 give 0.4.
        if (p->m_matrix_source)
            p->m_matrix_source->Evaluate(&p->m_matrix, world, t);
        if (p->m_opacity)
            p->m_blend = p->m_opacity->Evaluate(t);
        p->m_effective_opacity = opacity * p->m_blend;
    }
}
