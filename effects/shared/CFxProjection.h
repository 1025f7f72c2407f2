#pragma once

// The fixed perspective of the driver's projection slot: an eye at distance d in front
// of the z = 0 plane sees exactly width x height of it. Row vectors, depth 0 at the near
// plane and 1 at the far one, +z away from the eye.

#include "scene/CFxProjectionElement.h"
#include "scene/FxMath.h"

class CFxProjection : public CFxProjectionElement {
public:
    CFxProjection(float width, float height, float eye_distance, float near_z, float far_z);

    // Sets the stage's projection; t is not used. FX_ERR_FAILED without touching the
    // stage when the construction values describe no view.
    int Apply(CFxStage* stage, float t) override;

    bool IsValid() const { return m_valid; }
    const FxMatrix& GetMatrix() const { return m_matrix; }

private:
    FxMatrix m_matrix{};
    bool m_valid = false;
};
