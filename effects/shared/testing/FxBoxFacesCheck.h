#pragma once

// Tests' reading of what CFxBoxFaces draws: faces as quads, several to a draw.

#include <cstddef>

#include "effects/shared/CFxBoxFaces.h"
#include "fxcore/testing/CFxRecordingStage.h"

// True when the draw is a list of faces as CFxBoxFaces sends them: vertices 4q .. 4q + 3
// are face q. Other draws (the grid surfaces of rings and backdrops) are false.
inline bool FxDrawsBoxFaces(const FxRecordedDraw& d) {
    if (!d.HasVertices() || d.vertex_count % 4 != 0 || d.indices.size() != d.vertex_count / 4 * 6)
        return false;
    for (std::size_t i = 0; i < d.indices.size(); ++i)
        if (d.indices[i] != i / 6 * 4 + kFxBoxFaceIndices[i % 6])
            return false;
    return true;
}
