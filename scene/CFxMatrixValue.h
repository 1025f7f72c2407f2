#pragma once

// The family of matrix sources of projectors: the matrix for a node's world matrix at t.

#include "scene/CFxSceneElement.h"
#include "scene/FxMath.h"

class CFxMatrixValue : public CFxSceneElement {
public:
    virtual void Evaluate(FxMatrix* out, const FxMatrix& world, float t) = 0;
    // The depth the projection flattens onto; below 0: the depth of the result's translation.
    virtual float PlaneDepth() const { return -1.0f; }
};
