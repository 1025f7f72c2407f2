/*
 * Decides whether the stage would cull every triangle of a mesh. It projects each triangle's
 * corners to clip space and asks FxTriangleSurelyCulled about them. Missing data, a bad index or
 * any doubtful triangle answers false.
 */
#include "scene/FxMeshFacing.h"

bool FxMeshWhollyCulled(const FxMeshBuffers& mesh, const float m[16]) {
    if (!mesh.vertices || !mesh.indices || mesh.index_count < 3)
        return false;
    const std::uint32_t floats = mesh.stride / sizeof(float);
    for (std::uint32_t i = 0; i + 2 < mesh.index_count; i += 3) {
        const std::uint16_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        // An index past the vertices cannot be judged, so the mesh counts as drawn.
        if (ia >= mesh.vertex_count || ib >= mesh.vertex_count || ic >= mesh.vertex_count)
            return false;
        if (!FxTriangleSurelyCulled(FxClipPointOf(mesh.vertices + ia * floats, m),
                                    FxClipPointOf(mesh.vertices + ib * floats, m),
                                    FxClipPointOf(mesh.vertices + ic * floats, m)))
            return false;
    }
    return true;
}
