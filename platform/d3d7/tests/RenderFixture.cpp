/*
 * Builds a Direct3D 7 test harness on gtest. Open creates the DirectDraw and Direct3D objects, an
 * off-screen video-memory target with an attached 32-bit depth surface, and a TnL HAL device; the
 * other helpers use those members, so Open must run first. Textures made here are kept in
 * m_textures and released in TearDown before the device, surfaces and DirectDraw objects. Draws go
 * through Draw, and ReadTarget copies the target back as packed colour values.
 */
#include "platform/d3d7/tests/RenderFixture.h"

#include <cstring>

namespace zn::d3d7::testing {

// Value-initialised to all zeros, so only the four diagonal entries need setting.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

void RenderFixture::Open(DWORD width, DWORD height) {
    m_width = width;
    m_height = height;
    void* object = nullptr;
    // ASSERT_EQ returns from this void method on failure, leaving later members null; TearDown
    // checks each one for null before releasing it.
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    m_ddraw = static_cast<IDirectDraw7*>(object);
    ASSERT_EQ(m_ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(m_ddraw->QueryInterface(IID_IDirect3D7, &object), DD_OK);
    m_d3d = static_cast<IDirect3D7*>(object);

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
    ASSERT_EQ(m_ddraw->CreateSurface(&desc, &m_target, nullptr), DD_OK);
    // desc is reused so the depth surface keeps the target's width and height; only the caps and
    // pixel format change.
    desc.dwFlags |= DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
    desc.ddpfPixelFormat.dwZBufferBitDepth = 32;
    // A 24-bit depth mask in the top three bytes of each 32-bit depth value.
    desc.ddpfPixelFormat.dwZBitMask = 0xFFFFFF00u;
    ASSERT_EQ(m_ddraw->CreateSurface(&desc, &m_depth, nullptr), DD_OK);
    // The depth surface is attached before CreateDevice so the device is created with a z-buffer.
    ASSERT_EQ(m_target->AddAttachedSurface(m_depth), DD_OK);
    ASSERT_EQ(m_d3d->CreateDevice(IID_IDirect3DTnLHalDevice, m_target, &m_device), DD_OK);
}

void RenderFixture::TearDown() {
    for (IDirectDrawSurface7* texture : m_textures)
        texture->Release();
    if (m_device)
        m_device->Release();
    if (m_depth)
        m_depth->Release();
    if (m_target)
        m_target->Release();
    if (m_d3d)
        m_d3d->Release();
    if (m_ddraw)
        m_ddraw->Release();
}

IDirectDrawSurface7* RenderFixture::MakeTexture(DWORD width, DWORD height, bool alpha,
                                                const std::function<std::uint32_t(DWORD, DWORD)>& texel) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
    desc.ddpfPixelFormat.dwRGBBitCount = 32;
    desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
    desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    desc.ddpfPixelFormat.dwRGBAlphaBitMask = alpha ? 0xFF000000u : 0;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* system = nullptr;
    // EXPECT keeps going on failure, so the null check below decides whether the fill can go
    // ahead.
    EXPECT_EQ(m_ddraw->CreateSurface(&desc, &system, nullptr), DD_OK);
    // Same format as the system-memory copy, so the later Blt needs no conversion. ALLOCONLOAD
    // delays video-memory allocation until the surface is first loaded.
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_ALLOCONLOAD;
    IDirectDrawSurface7* texture = nullptr;
    EXPECT_EQ(m_ddraw->CreateSurface(&desc, &texture, nullptr), DD_OK);
    if (!system || !texture)
        return nullptr;
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    EXPECT_EQ(system->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    for (DWORD y = 0; y < height; ++y) {
        // Rows are stepped by lPitch bytes, which can exceed width * 4.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch);
        for (DWORD x = 0; x < width; ++x)
            row[x] = texel(x, y);
    }
    EXPECT_EQ(system->Unlock(nullptr), DD_OK);
    // Copies the whole filled system copy into the video-memory texture; only the texture is kept
    // afterwards.
    EXPECT_EQ(texture->Blt(nullptr, system, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    system->Release();
    m_textures.push_back(texture);
    return texture;
}

IDirectDrawSurface7* RenderFixture::MakeBlankTexture(DWORD width, DWORD height) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    // No pixel format or memory caps are given, so DirectDraw chooses them; callers then fill the
    // surface through LockAndFill.
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    IDirectDrawSurface7* texture = nullptr;
    EXPECT_EQ(m_ddraw->CreateSurface(&desc, &texture, nullptr), DD_OK);
    if (texture)
        m_textures.push_back(texture);
    return texture;
}

void RenderFixture::LockAndFill(IDirectDrawSurface7* texture, DWORD width, DWORD height,
                                const std::function<std::uint32_t(DWORD x, DWORD y)>& texel) {
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    for (DWORD y = 0; y < height; ++y)
        for (DWORD x = 0; x < width; ++x)
            static_cast<std::uint32_t*>(locked.lpSurface)[y * locked.lPitch / 4 + x] = texel(x, y);
    ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
}

std::vector<std::uint32_t> RenderFixture::ReadTarget() {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    // Zero-filled, so a failed lock returns an all-black image of the right size.
    std::vector<std::uint32_t> pixels(m_width * m_height);
    EXPECT_EQ(m_target->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    if (!desc.lpSurface)
        return pixels;
    for (DWORD y = 0; y < m_height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(desc.lpSurface) + y * desc.lPitch);
        for (DWORD x = 0; x < m_width; ++x)
            pixels[y * m_width + x] = row[x] & 0xFFFFFFu;
    }
    EXPECT_EQ(m_target->Unlock(nullptr), DD_OK);
    return pixels;
}

Vertex RenderFixture::Screen(float sx, float sy, float z, float u, float v) const {
    // Maps pixels to clip space under identity transforms. With width 64, sx 0 gives -1 and sx 32
    // gives 0; sy 0 gives y = 1, the top edge. The normal points at the viewer.
    return {2.0f * sx / static_cast<float>(m_width) - 1.0f, 1.0f - 2.0f * sy / static_cast<float>(m_height), z,
            0.0f, 0.0f, -1.0f, u, v};
}

std::vector<Vertex> RenderFixture::Quad(float x1, float y1, float x2, float y2, float z, float u1, float v1, float u2,
                                        float v2) const {
    const Vertex tl = Screen(x1, y1, z, u1, v1);
    const Vertex tr = Screen(x2, y1, z, u2, v1);
    const Vertex bl = Screen(x1, y2, z, u1, v2);
    const Vertex br = Screen(x2, y2, z, u2, v2);
    // The two triangles share the tr-bl diagonal; each runs tl/bl to tr to the opposite corner,
    // clockwise on screen.
    return {tl, tr, bl, bl, tr, br};
}

void RenderFixture::Draw(const std::vector<Vertex>& vertices, DWORD format) {
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // DrawPrimitive takes a non-const pointer, hence the const_cast; the vertices are only read.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, format, const_cast<Vertex*>(vertices.data()),
                                      static_cast<DWORD>(vertices.size()), 0),
              D3D_OK);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
}

void RenderFixture::UseUnlitUntextured() {
    // With lighting off, vertex colour is not computed from lights. Disabling stage 0's colour and
    // alpha operations removes texturing.
    m_device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

}  // namespace zn::d3d7::testing
