#pragma once

// Small helpers of the stage tests that render: uniform textures, full-frame quads in
// normalised device coordinates, and frames to read back into.

#include <cstdint>
#include <vector>

#include "runtime/FxFrameDesc.h"
#include "stages/d3d7/CFxD3D7BaseStage.h"

namespace zn::stage::testing {

struct Bgra {
    std::uint8_t b, g, r, a;
};

// A frame that owns its pixels.
struct OwnedDesc {
    std::vector<std::uint8_t> bytes;
    FxFrameDesc desc;
    OwnedDesc(int format, int width, int height);
    Bgra At(int x, int y) const;
    void Set(int x, int y, Bgra colour);
};

// A texture of the stage filled with one colour (alpha kept with alpha_bits 8).
FxStageTexture* UniformTexture(CFxD3D7BaseStage& stage, Bgra colour, std::uint32_t alpha_bits = 8);
// Every texel through `texel(x, y)`.
void FillTexture(FxStageTexture* texture, std::uint32_t (*texel)(int x, int y));

// Two triangles covering x0..x1, y0..y1 at depth z (NDC with identity matrices), with
// `layers` texture coordinate pairs spanning u, v 0..1.
std::vector<float> Quad(int layers, float x0, float y0, float x1, float y1, float z);

// Identity world, view and projection; no culling.
void PlainTransforms(CFxD3D7BaseStage& stage);

}  // namespace zn::stage::testing
