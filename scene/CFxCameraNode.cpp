/*
 * Builds a view matrix from the evaluated position and rotation, each zero when it has no source.
 * Draw sets that matrix on the stage only during the opaque pass. GetEyeDistance gives the
 * position's length from the origin.
 */
#include "scene/CFxCameraNode.h"

#include <cmath>

#include "fxcore/CFxStage.h"

CFxCameraNode::CFxCameraNode(CFxVec3Value* position, CFxVec3Value* rotation)
    : CFxTransformNode(position, rotation, nullptr, nullptr) {}

void CFxCameraNode::GetMatrix(FxMatrix* out, const FxMatrix& parent, float t) {
    const FxVec3 p = FxEvaluateOr(m_position.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
    const FxVec3 r = FxEvaluateOr(m_rotation.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
    FxMatrix view = FxMatrixFromEuler(-r.x, -r.y, -r.z, -p.x, -p.y, -p.z);
    ApplyScales(&view, t);
    *out = FxMatrixMultiply(view, parent);
}

void CFxCameraNode::Draw(const FxDrawContext& context, const FxMatrix& parent, float) {
    // Other passes do nothing, so the view is set once per frame.
    if (context.pass != FX_PASS_OPAQUE)
        return;
    FxMatrix view;
    GetMatrix(&view, parent, context.t);
    context.stage->SetViewMatrix(view.m);
}

float CFxCameraNode::GetEyeDistance(float t) {
    const FxVec3 p = FxEvaluateOr(m_position.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}
