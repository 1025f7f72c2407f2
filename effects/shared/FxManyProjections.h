#pragma once

// A projector that draws a mesh of its own (not the node's) through each node's
// projection matrix can draw the projections of many nodes at once.

#include <vector>

#include "scene/FxDrawContext.h"
#include "scene/FxMath.h"

class FxManyProjections {
public:
    // One projection per matrix, all at `opacity`, as Project would draw them one by one.
    virtual int ProjectMany(const FxDrawContext& context, const std::vector<FxMatrix>& matrices, float opacity) = 0;

protected:
    ~FxManyProjections() = default;
};
