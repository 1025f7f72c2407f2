#pragma once

// The parts the ball effects share around their balls: the animated colour set of the
// balls (half lit until the ramp starts, plain picture colours at the end, the highlight
// gone a third of the way into the ramp), the backdrop that shows A behind them, and the
// one light that shines on them.

#include "scene/FxMath.h"

class CFxLightNode;
class CFxGridSurface;
class CFxTexture;
class CFxVectorSum;

// Ambient grey 0.5 until ramp_start rising to white at 1; diffuse white; specular s x
// 0.008 (s the Specular setting, 0..100) at ramp_start falling to 0 at
// 1 - (1 - ramp_start) / 3 and staying 0; power 32.
CFxVectorSum* FxBuildBallColours(float ramp_start, float specular);

// A `view`-sized picture of `picture` (ambient white) at (0, 0, z), scaled uniformly by
// `scale`, no back side: far enough and large enough to fill the frame behind the balls.
CFxGridSurface* FxBuildBackdrop(const FxVec2& view, CFxTexture* picture, float z, float scale);

// A white directional light at the origin turned by (pi / 6, -pi / 6, 0).
CFxLightNode* FxBuildBallLight();
