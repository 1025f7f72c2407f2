#pragma once

// Direct3D 7's per-vertex lighting, computed on the CPU in camera space. OpenGL's fixed
// function differs where the stage depends on Direct3D: specular powers above 128 (GL
// refuses them), the light range, the spot cone with its falloff. The lit colours are
// passed to GL as vertex colours (diffuse) and secondary colours (specular).

#include <array>
#include <cstdint>

#include "platform/d3d7/D3DTypes.h"

namespace zn::d3d7 {

struct LightingSetup {
    D3DMATRIX world_view;
    D3DMATRIX view;
    D3DMATERIAL7 material;
    std::array<const D3DLIGHT7*, 8> lights;  // enabled lights, nullptr for the others
    D3DCOLOR ambient;
    bool specular;
    bool local_viewer;
    bool normalize;
    bool has_normals;  // without normals only the ambient and emissive terms remain
};

// Lights `count` vertices (position then normal, 3 floats each, `stride` bytes apart).
// Writes RGBA bytes of the diffuse colour and RGB bytes (plus a zero byte) of the
// specular colour per vertex. True when some vertex has a specular part.
bool LightVertices(const LightingSetup& setup, const std::uint8_t* vertices, std::size_t stride, std::size_t count,
                   std::uint8_t* diffuse, std::uint8_t* specular);

}  // namespace zn::d3d7
