/*
 * Builds what the rendering tests feed to the stage and read back. OwnedDesc pairs a zeroed byte
 * buffer with an FxFrameDesc pointing into it. The texture helpers lock a texture surface and
 * write 32-bit texels row by row through the pitch. Quad and PlainTransforms make geometry land in
 * device coordinates as given.
 */
#include "stages/d3d7/tests/StageRenderKit.h"

#include <cstring>

namespace zn::stage::testing {

OwnedDesc::OwnedDesc(int format, int width, int height) {
    const int bits = FxFrameDesc::BitsPerPixel(format);
    // Rows are packed with no padding; for example, 96 pixels at 32 bits gives 384 bytes.
    const int stride = width * bits / 8;
    bytes.assign(static_cast<std::size_t>(stride) * height, 0);
    desc.format = format;
    desc.width = width;
    desc.height = height;
    desc.bpp = bits;
    desc.stride = stride;
    desc.pixels = bytes.data();
}

Bgra OwnedDesc::At(int x, int y) const {
    // At and Set always step 4 bytes per pixel in b, g, r, a order, whatever the frame's format.
    const std::uint8_t* p = desc.Row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

void OwnedDesc::Set(int x, int y, Bgra colour) {
    std::uint8_t* p = desc.Row(y) + 4 * x;
    p[0] = colour.b;
    p[1] = colour.g;
    p[2] = colour.r;
    p[3] = colour.a;
}

FxStageTexture* UniformTexture(CFxD3D7BaseStage& stage, Bgra colour, std::uint32_t alpha_bits) {
    std::uint16_t size[2] = {16, 16};
    FxStageTexture* texture = nullptr;
    // A failed create or a null texture gives nullptr, and so does a failed lock below.
    if (stage.CreateTexture(size, 32, alpha_bits, nullptr, 0, &texture, nullptr) != 0 || !texture)
        return nullptr;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (FAILED(texture->surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return nullptr;
    // Width, height and pitch come from the lock, so any padding at the end of each row is
    // skipped.
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x)
            std::memcpy(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + 4 * x, &colour, 4);
    texture->surface->Unlock(nullptr);
    return texture;
}

void FillTexture(FxStageTexture* texture, std::uint32_t (*texel)(int x, int y)) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (FAILED(texture->surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            const std::uint32_t value = texel(static_cast<int>(x), static_cast<int>(y));
            std::memcpy(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + 4 * x, &value, 4);
        }
    texture->surface->Unlock(nullptr);
}

std::vector<float> Quad(int layers, float x0, float y0, float x1, float y1, float z) {
    // Each corner is {x, y, u, v}. The top edge (y1) gets v 0 and the bottom edge (y0) gets v 1.
    const float corners[4][4] = {{x0, y1, 0, 0}, {x1, y1, 1, 0}, {x0, y0, 0, 1}, {x1, y0, 1, 1}};
    std::vector<float> vertices;
    // Corners 0,1,2 and 2,1,3 form two triangles. With layers 0 this gives 6 vertices × 6 floats =
    // 36.
    for (int corner : {0, 1, 2, 2, 1, 3}) {
        const float* c = corners[corner];
        vertices.insert(vertices.end(), {c[0], c[1], z, 0.0f, 0.0f, -1.0f});
        for (int layer = 0; layer < layers; ++layer)
            vertices.insert(vertices.end(), {c[2], c[3]});
    }
    return vertices;
}

void PlainTransforms(CFxD3D7BaseStage& stage) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    stage.SetWorldMatrix(identity);
    stage.SetViewMatrix(identity);
    stage.SetProjectionMatrix(identity);
    // With culling off, the winding of the triangles does not affect whether they are drawn.
    stage.Device()->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
}

}  // namespace zn::stage::testing
