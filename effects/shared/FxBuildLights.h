#pragma once

// The light group as scene objects: the driver's ambient colour and a light node, both
// ramping in from white and black over the first r of the transition and back over the
// last, r = 0.25 / duration (seconds) for transitions longer than a second.

#include "effects/shared/FxGroupParams.h"

class CFxRenderDriver;
class CFxGroupNode;
struct FxVideoFormat;

// The ramp length r for a video format (0.25 without one).
float FxLightRamp(const FxVideoFormat* format);

// A directional light turned by LightPos: at the centre unrotated, at an edge by the
// angle ranges (x from the vertical position, y from the horizontal one). 1.
int FxBuildLights(CFxRenderDriver* driver, const FxLightParams* light, CFxGroupNode* group, float range_y,
                  float range_x);
// A point light at ((x - 0.5) width, (y - 0.5) height, z). 1.
int FxBuildLightsEx(CFxRenderDriver* driver, const FxLightParams* light, CFxGroupNode* group, float width,
                    float height, float z);
