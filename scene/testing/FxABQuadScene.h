#pragma once

// The scene of the test plug-ins that draw through a stage: one full-frame quad showing
// the host's source A, and over the second half of t a second quad showing source B
// whose opacity rises from 0 at t = 0.5 to 1 at t = 1. The quads fill the frame exactly,
// one texel per pixel, so that t = 0 reproduces A and t = 1 reproduces B.

#include "scene/CFxRenderDriver.h"

// Gives driver the scene, camera, ambient light and projection for format's frame size.
void FxBuildABQuadScene(CFxRenderDriver& driver, const FxVideoFormat& format);
