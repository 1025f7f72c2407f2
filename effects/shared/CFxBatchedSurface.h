#pragma once

// A grid surface that a CFxSurfaceBatch draws: in the opaque pass it prepares its sides
// exactly as a draw of its own would (layers, coordinates, culling) and hands the sides
// the stage would draw to the batch instead of drawing them.

#include "effects/shared/FxMaterialBatches.h"
#include "scene/CFxGridSurface.h"

class CFxBatchedSurface : public CFxGridSurface {
public:
    using CFxGridSurface::CFxGridSurface;

    // The opaque pass. False when the surface does not draw in this pass as an opaque
    // whole (faded, translucent, without material or buffers): the caller draws it itself.
    bool GatherOpaque(const FxDrawContext& context, const FxMatrix& parent, float opacity,
                      const FxMatrix& view_projection, FxMaterialBatches& batches);
    // The projected pass: with a single projector that draws many, its matrix for this
    // surface goes to `matrices` (the projector's effective opacity to `projection_opacity`)
    // and true; false when the surface has none of that kind (the caller draws it itself).
    bool GatherProjected(const FxDrawContext& context, const FxMatrix& parent, float opacity,
                         std::vector<FxMatrix>& matrices, float* projection_opacity);
};
