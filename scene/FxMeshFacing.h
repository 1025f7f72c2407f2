#pragma once

// Whether the stage would cull every triangle of a mesh: it keeps the triangles that run
// clockwise on screen and removes the others, so a side of a two-sided mesh that turns
// away from the camera need not be sent at all.

#include "scene/FxMeshBuffers.h"

// world_view_projection: the stage's (CFxStage::GetMatrix 0), row vectors. True only when
// every triangle is clearly counter-clockwise on screen and wholly in front of the eye;
// a triangle edge-on within rounding, or reaching behind the eye, counts as drawn.
bool FxMeshWhollyCulled(const FxMeshBuffers& mesh, const float world_view_projection[16]);
