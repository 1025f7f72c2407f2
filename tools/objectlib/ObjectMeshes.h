#pragma once

// The shapes of the object library as triangle meshes in the stored layout: per vertex
// position, normal and one (u, v) pair (v up the picture), three u16 indices per
// triangle, front faces clockwise as the viewer sees them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "tools/objectlib/ObjectSource.h"

namespace zn::objectlib {

struct MeshData {
    std::vector<float> vertices;  // 8 floats per vertex
    std::vector<std::uint16_t> indices;

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices.size() / 8); }
};

// An error for an unknown face or a mesh beyond 65535 vertices.
Result<MeshData> BuildMesh(const MeshSpec& spec);

}  // namespace zn::objectlib
