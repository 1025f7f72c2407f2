#pragma once

// Draws a mesh's silhouette flattened onto the projector's plane, in the projector's
// (emissive) colour and opacity, once per frame in pass 3.

#include <memory>

#include "scene/CFxTextureProjector.h"

class CFxShadowProjector : public CFxTextureProjector {
public:
    using CFxTextureProjector::CFxTextureProjector;

    int Project(const FxDrawContext& context, const FxMeshBuffers* a, const FxMeshBuffers* b) override;

    // The projected position of a point (x, y, z) with the current matrix and depth.
    FxVec3 ProjectPoint(const FxVec3& p, float depth) const;
    float Depth() const;

private:
    bool Reserve(std::uint32_t vertex_count);
    void Draw(const FxDrawContext& context, const FxMeshBuffers& buffers, float depth);

    std::unique_ptr<float[]> m_scratch;  // 6 floats (24 bytes) per vertex
    std::uint32_t m_capacity = 0;
};
