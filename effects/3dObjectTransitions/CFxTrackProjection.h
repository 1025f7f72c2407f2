#pragma once

// The perspective of 3D Object Transitions: the view's size at the eye distance, the eye
// distance and the clipping distances all follow value sources, so that the picture can
// move between the 4:3 frame and the frame's own shape over the transition.

#include "fxcore/FxElementRef.h"
#include "scene/CFxProjectionElement.h"
#include "scene/CFxValue.h"
#include "scene/FxMath.h"

class CFxTrackProjection : public CFxProjectionElement {
public:
    // size: width and height of the view at the eye distance; the others in scene units.
    CFxTrackProjection(CFxVec2Value* size, CFxFloatValue* eye_distance, CFxFloatValue* near_z, CFxFloatValue* far_z);

    int Notify(std::uint32_t event, void* argument) override;
    // Evaluates the inputs at t and sets the stage's projection; 0 or the stage's code.
    int Apply(CFxStage* stage, float t) override;

    // The matrix for t (kept until the inputs change). Rows: x' = 2d x / w, y' = 2d y / h,
    // z' = (z - n) f / (f - n), w' = z.
    const FxMatrix& MatrixAt(float t);

private:
    FxElementRef<CFxVec2Value> m_size;
    FxElementRef<CFxFloatValue> m_eye_distance;
    FxElementRef<CFxFloatValue> m_near;
    FxElementRef<CFxFloatValue> m_far;
    FxMatrix m_matrix{};
    float m_cached[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};  // w, h, d, far, near
};
