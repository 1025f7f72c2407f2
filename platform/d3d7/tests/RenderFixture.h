#pragma once

// A small rendering set-up shared by the tests: a DirectDraw object, a target with a
// depth buffer, a device, helpers to make textures and to read the target back.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/d3d7/D3D7.h"

namespace zn::d3d7::testing {

// A vertex of the stage's layout with one texture set: XYZ | NORMAL | TEX1.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
inline constexpr DWORD kVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

D3DMATRIX Identity();

// Colour bytes of a 32-bit X8R8G8B8 pixel.
inline int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int Green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

class RenderFixture : public ::testing::Test {
protected:
    // A target of width x height pixels with a depth buffer; identity transforms.
    void Open(DWORD width, DWORD height);
    void TearDown() override;

    // A video-memory texture filled through a system-memory copy and Blt.
    IDirectDrawSurface7* MakeTexture(DWORD width, DWORD height, bool alpha,
                                     const std::function<std::uint32_t(DWORD x, DWORD y)>& texel);
    // A video-memory texture of the default format, all zero, filled by locking it.
    IDirectDrawSurface7* MakeBlankTexture(DWORD width, DWORD height);
    // Writes texel(x, y) into every texel of a width x height texture through a lock.
    void LockAndFill(IDirectDrawSurface7* texture, DWORD width, DWORD height,
                     const std::function<std::uint32_t(DWORD x, DWORD y)>& texel);
    // The target's pixels, row 0 first, colour bytes only (the X byte masked off).
    std::vector<std::uint32_t> ReadTarget();
    std::uint32_t Pixel(const std::vector<std::uint32_t>& pixels, DWORD x, DWORD y) const {
        return pixels[y * m_width + x];
    }

    // With identity transforms: a vertex at Direct3D screen position (sx, sy), whose
    // pixel centres are on integer coordinates, and depth z.
    Vertex Screen(float sx, float sy, float z, float u = 0, float v = 0) const;
    // Two triangles covering the screen rectangle, clockwise on screen (front faces).
    std::vector<Vertex> Quad(float x1, float y1, float x2, float y2, float z, float u1 = 0, float v1 = 0,
                             float u2 = 1, float v2 = 1) const;
    void Draw(const std::vector<Vertex>& vertices, DWORD format = kVertexFormat);
    // Unlit, no texture stages: the plain white of unlit vertices.
    void UseUnlitUntextured();

    DWORD m_width = 0;
    DWORD m_height = 0;
    IDirectDraw7* m_ddraw = nullptr;
    IDirect3D7* m_d3d = nullptr;
    IDirectDrawSurface7* m_target = nullptr;
    IDirectDrawSurface7* m_depth = nullptr;
    IDirect3DDevice7* m_device = nullptr;
    std::vector<IDirectDrawSurface7*> m_textures;
};

}  // namespace zn::d3d7::testing
