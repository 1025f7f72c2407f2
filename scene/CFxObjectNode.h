#pragma once

// A mesh read from an object file: vertices with n (u, v) pairs each and a triangle
// list. The file's first pair of every vertex is kept, so that any texture rectangle
// can be laid over it later.

#include <memory>

#include "scene/CFxMeshNode.h"

enum class FxObjectOrigin {
    Code,  // built by an effect
    File,  // read from an object file: a node without material gets a white one
};

class CFxObjectNode : public CFxMeshNode {
public:
    CFxObjectNode(CFxMaterial* material, FxObjectOrigin origin = FxObjectOrigin::Code);

    // Copies the geometry: vertex_count vertices of 24 + 8 x pairs bytes and index_count
    // indices (three per triangle, each below vertex_count). false (nothing kept) for
    // geometry that breaks those rules or when out of memory.
    bool SetGeometry(std::uint16_t pairs, std::uint32_t vertex_count, const float* vertices,
                     std::uint32_t index_count, const std::uint16_t* indices);

    // The mesh node's; the ready event fails (FX_ERR_NO_MEMORY) without geometry, and the
    // layer count becomes min(material layers, pairs in the file).
    int Notify(std::uint32_t event, void* argument) override;
    // File coordinate (0, 0) goes to corner 2, (1, 0) to corner 3, (0, 1) to corner 0,
    // (1, 1) to corner 1: the file's v runs upwards.
    void MapTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride) override;
    void MapEdgeTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride,
                          float u_factor, float v_factor) override;

private:
    FxObjectOrigin m_origin;
    std::unique_ptr<FxTexCoordPair[]> m_file_coords;
};
