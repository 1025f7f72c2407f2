#pragma once

// A group of flat surfaces that share their materials' states and differ in place and
// texture window (tiles, pieces): in the opaque pass all their sides go to the stage as
// one pre-transformed draw per material state, and in the projected pass the projections
// of a shared many-drawing projector (FxManyProjections) as one more, instead of two or
// three draws per surface. Other passes, and any surface that cannot be batched, draw as
// a plain group would.

#include <vector>

#include "effects/shared/CFxBatchedSurface.h"
#include "effects/shared/FxMaterialBatches.h"
#include "scene/CFxGroupNode.h"

class CFxSurfaceBatch : public CFxGroupNode {
public:
    // Room for n surfaces; see CFxGroupNode::Reserve.
    bool ReserveSurfaces(int n);
    // Adds a surface; a null one is skipped, one beyond the room refused (false).
    bool AddSurface(CFxBatchedSurface* surface);

    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;

private:
    void DrawOpaque(const FxDrawContext& context, const FxMatrix& world, float opacity);
    void DrawProjected(const FxDrawContext& context, const FxMatrix& world, float opacity);

    std::vector<CFxBatchedSurface*> m_surfaces;  // the group's children, held by the group
    FxMaterialBatches m_batches;
    std::vector<FxMatrix> m_projections;
};
