#pragma once

// The view: drawn once per frame in pass 1, where it sets the stage's view matrix.

#include "scene/CFxTransformNode.h"

class CFxCameraNode : public CFxTransformNode {
public:
    CFxCameraNode(CFxVec3Value* position, CFxVec3Value* rotation);

    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;
    // The view matrix: FxMatrixFromEuler of the negated rotation and position, with the
    // scales, times parent. Not cached.
    void GetMatrix(FxMatrix* out, const FxMatrix& parent, float t) override;
    // Distance of the camera from the origin at t.
    float GetEyeDistance(float t);
};
