#pragma once

// A drop-shadow matrix: the node's world matrix moved by an offset and flattened onto
// the depth of its translation, optionally scaled in x and y.

#include "scene/CFxMatrixValue.h"

class CFxOffsetMatrix : public CFxMatrixValue {
public:
    CFxOffsetMatrix(const FxVec3& offset, float scale) : m_offset(offset), m_scale(scale) {}
    void Evaluate(FxMatrix* out, const FxMatrix& world, float t) override { FxTextureOffsetScale(out, world, t); }
    void FxTextureOffsetScale(FxMatrix* out, const FxMatrix& world, float t);

private:
    FxVec3 m_offset;
    float m_scale;
};
