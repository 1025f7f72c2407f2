#pragma once

// The family of the render driver's projection slot: an element that sets the stage's
// projection for the frame at t (a fixed perspective, or one driven by tracks).

#include "scene/CFxSceneElement.h"

class CFxStage;

class CFxProjectionElement : public CFxSceneElement {
public:
    // 0 on success, else the stage's code.
    virtual int Apply(CFxStage* stage, float t) = 0;
};
