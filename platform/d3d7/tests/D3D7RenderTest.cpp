// Rendered checks on the GL back end (llvmpipe on machines without GPU) against small
// CPU models of Direct3D 7's results.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/d3d7/Surface.h"
#include "platform/d3d7/tests/RenderFixture.h"

namespace zn::d3d7::testing {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

void SetStage(IDirect3DDevice7* device, DWORD stage, DWORD colour_op, DWORD c1, DWORD c2, DWORD alpha_op, DWORD a1,
              DWORD a2);

class D3D7Render : public RenderFixture {
protected:
    void SetUp() override {
        Open(16, 16);
        UseUnlitUntextured();
        m_device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    }
    // A blank texture that stage 0 shows as it is (colour and alpha).
    IDirectDrawSurface7* ShowBlankTexture(DWORD width, DWORD height) {
        IDirectDrawSurface7* texture = MakeBlankTexture(width, height);
        m_device->SetTexture(0, texture);
        SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
                 D3DTA_CURRENT);
        return texture;
    }
    int CountColour(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
        return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
    }
    // Every pixel of the target's top 16 x 16 corner shows `expected`; the first few that
    // do not are reported.
    void ExpectCorner(const std::vector<std::uint32_t>& pixels,
                      const std::function<std::uint32_t(DWORD x, DWORD y)>& expected) {
        int wrong = 0;
        for (DWORD y = 0; y < 16; ++y)
            for (DWORD x = 0; x < 16; ++x)
                if (Pixel(pixels, x, y) != expected(x, y) && wrong++ < 5)
                    ADD_FAILURE() << "at " << x << "," << y;
        EXPECT_EQ(wrong, 0);
    }
    void ExpectNear(std::uint32_t pixel, int r, int g, int b, int tolerance, const char* what) {
        EXPECT_NEAR(Red(pixel), r, tolerance) << what;
        EXPECT_NEAR(Green(pixel), g, tolerance) << what;
        EXPECT_NEAR(Blue(pixel), b, tolerance) << what;
    }
};

// A quad of 0.8 x 0.8 pixels around the centre of pixel (5, 7) covers that centre only
// with Direct3D's integer pixel centres (and none at all with GL's half-integer ones).
TEST_F(D3D7Render, OnePixelQuadCoversThePixelWhoseCentreIsOnIntegerCoordinates) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Draw(Quad(4.6f, 6.6f, 5.4f, 7.4f, 0.5f));
    const auto pixels = ReadTarget();
    EXPECT_EQ(CountColour(pixels, kWhite), 1);
    EXPECT_EQ(Pixel(pixels, 5, 7), kWhite);
}

// Read-back row 0 is the top row of the picture, and clearing is limited to the viewport.
TEST_F(D3D7Render, ReadBackStartsAtTheTopAndClearStaysInsideTheViewport) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    D3DVIEWPORT7 viewport{2, 3, 4, 5, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    auto pixels = ReadTarget();
    for (DWORD y = 0; y < m_height; ++y)
        for (DWORD x = 0; x < m_width; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            ASSERT_EQ(Pixel(pixels, x, y), inside ? kBlue : kRed) << x << "," << y;
        }

    D3DVIEWPORT7 whole{0, 0, m_width, m_height, 0.0f, 1.0f};
    m_device->SetViewport(&whole);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Draw(Quad(-0.5f, -0.5f, 15.5f, 3.5f, 0.5f));  // the top four rows
    pixels = ReadTarget();
    for (DWORD y = 0; y < m_height; ++y)
        EXPECT_EQ(Pixel(pixels, 7, y), y < 4 ? kWhite : 0u) << y;
}

// A lock of a rectangle reads back that part: its first pixel is the rectangle's top left
// one, rows keep the surface's pitch. Rectangles outside the surface or empty are refused.
TEST_F(D3D7Render, LockOfARectangleReadsThatPart) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    m_device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    Draw(Quad(2.5f, 3.5f, 6.5f, 5.5f, 0.25f));  // pixels 3..6 of rows 4 and 5
    RECT part{3, 4, 7, 6};
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(m_target->Lock(&part, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    const auto* first = static_cast<const std::uint8_t*>(desc.lpSurface);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(first + y * desc.lPitch)[x] & 0xFFFFFF, kWhite)
                << x << "," << y;
    ASSERT_EQ(m_target->Unlock(&part), DD_OK);
    ASSERT_EQ(m_depth->Lock(&part, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    const auto* depth = static_cast<const std::uint8_t*>(desc.lpSurface);
    EXPECT_NEAR(static_cast<double>(reinterpret_cast<const std::uint32_t*>(depth + desc.lPitch)[3]),
                0.25 * 4294967040.0, 512.0);
    ASSERT_EQ(m_depth->Unlock(&part), DD_OK);
    for (RECT bad : {RECT{-1, 0, 4, 4}, RECT{0, 0, 17, 4}, RECT{0, 0, 4, 17}, RECT{4, 4, 4, 8}, RECT{5, 4, 4, 8}})
        EXPECT_EQ(m_target->Lock(&bad, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DDERR_INVALIDPARAMS)
            << bad.left << "," << bad.top << "," << bad.right << "," << bad.bottom;
}

// A read into the caller's rows gives the bytes a lock shows (all four of each pixel),
// leaves the padding between rows alone, and refuses what a lock refuses, a pitch too
// short or not of whole words, a surface that is not a render target and a locked one.
TEST_F(D3D7Render, ReadIntoCallersRowsGivesTheLockedBytes) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00204060, 1.0f, 0);
    Draw(Quad(2.5f, 3.5f, 6.5f, 5.5f, 0.25f));
    auto* target = dynamic_cast<Surface*>(m_target);
    ASSERT_NE(target, nullptr);
    const RECT part{1, 2, 9, 7};
    constexpr std::size_t kPitch = 8 * 4 + 12;
    std::vector<std::uint8_t> rows(kPitch * 5, 0xAB);
    ASSERT_EQ(target->ReadInto(part, rows.data(), kPitch), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    RECT locked = part;
    ASSERT_EQ(m_target->Lock(&locked, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    EXPECT_EQ(target->ReadInto(part, rows.data(), kPitch), DDERR_SURFACEBUSY);
    for (std::size_t y = 0; y < 5; ++y) {
        const auto* lock_row = static_cast<const std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        EXPECT_EQ(std::memcmp(rows.data() + y * kPitch, lock_row, 8 * 4), 0) << y;
        for (std::size_t i = 8 * 4; i < kPitch; ++i)
            EXPECT_EQ(rows[y * kPitch + i], 0xAB) << y;
    }
    ASSERT_EQ(m_target->Unlock(&locked), DD_OK);
    EXPECT_EQ(rows[(4 - 2) * kPitch + (3 - 1) * 4 + 2], 0xFF);  // a pixel of the quad: white

    for (std::size_t pitch : {std::size_t{8 * 4 - 4}, std::size_t{8 * 4 + 2}})
        EXPECT_EQ(target->ReadInto(part, rows.data(), pitch), DDERR_INVALIDPARAMS) << pitch;
    for (RECT bad : {RECT{-1, 0, 4, 4}, RECT{0, 0, 17, 4}, RECT{4, 4, 4, 8}})
        EXPECT_EQ(target->ReadInto(bad, rows.data(), kPitch), DDERR_INVALIDPARAMS) << bad.left << "," << bad.right;
    EXPECT_EQ(dynamic_cast<Surface*>(m_depth)->ReadInto(part, rows.data(), kPitch), DDERR_INVALIDPARAMS);
}

// Front faces are clockwise on screen; CULL_CCW (the default) removes counter-clockwise ones.
TEST_F(D3D7Render, CullModesKeepDirect3DsSense) {
    struct Case {
        DWORD mode;
        bool clockwise;
        bool drawn;
    };
    const Case cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_NONE, false, true}, {D3DCULL_CCW, true, true},
                          {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false}, {D3DCULL_CW, false, true}};
    for (const Case& c : cases) {
        m_device->SetRenderState(D3DRENDERSTATE_CULLMODE, c.mode);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        auto quad = Quad(1.5f, 1.5f, 5.5f, 5.5f, 0.5f);
        if (!c.clockwise) {
            std::swap(quad[1], quad[2]);
            std::swap(quad[4], quad[3]);
        }
        Draw(quad);
        const int covered = CountColour(ReadTarget(), kWhite);
        EXPECT_EQ(covered, c.drawn ? 16 : 0) << "mode " << c.mode << " clockwise " << c.clockwise;
    }
}

// Depth maps 0..1 as in Direct3D: a quad at z 0.25 or 0.75 against a buffer cleared to 0.5.
TEST_F(D3D7Render, DepthFunctionsCompareAgainstDirect3DDepth) {
    m_device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func) {
        for (float z : {0.25f, 0.75f}) {
            m_device->SetRenderState(D3DRENDERSTATE_ZFUNC, func);
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.5f, 0);
            Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, z));
            const bool less = z < 0.5f;
            bool expected = false;
            switch (func) {
            case D3DCMP_NEVER: expected = false; break;
            case D3DCMP_LESS:
            case D3DCMP_LESSEQUAL: expected = less; break;
            case D3DCMP_EQUAL: expected = false; break;
            case D3DCMP_GREATER:
            case D3DCMP_GREATEREQUAL: expected = !less; break;
            case D3DCMP_NOTEQUAL:
            case D3DCMP_ALWAYS: expected = true; break;
            }
            EXPECT_EQ(CountColour(ReadTarget(), kWhite), expected ? 4 : 0) << "func " << func << " z " << z;
        }
    }
    // The depth buffer reads back as 32-bit words with z in the top 24 bits.
    m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    m_device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.25f));
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(m_depth->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    const auto* words = static_cast<const std::uint32_t*>(desc.lpSurface);
    EXPECT_NEAR(static_cast<double>(words[0]), 0.25 * 4294967040.0, 512.0);
    EXPECT_EQ(words[5], 0xFFFFFF00u);
    m_depth->Unlock(nullptr);
}

// Texels of a 4 x 4 texture: distinct colours with an alpha of 16 x index.
std::uint32_t Checker(DWORD x, DWORD y) {
    const std::uint32_t i = y * 4 + x;
    return (i * 16u) << 24 | (i * 15u) << 16 | (255u - i * 15u) << 8 | ((i * 37u) & 0xFF);
}

// Stage 0 with a texture and the given operations; unlit, so diffuse is opaque white
// unless a material colours it.
void SetStage(IDirect3DDevice7* device, DWORD stage, DWORD colour_op, DWORD c1, DWORD c2, DWORD alpha_op, DWORD a1,
              DWORD a2) {
    device->SetTextureStageState(stage, D3DTSS_COLOROP, colour_op);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, c1);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, c2);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, alpha_op);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, a1);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, a2);
}

// Point sampling of a 4 x 4 texture stretched over 12 pixels with u from -1 to 2:
// wrap repeats it, clamp holds the edge texels; the texture matrix moves 2D coordinates
// by its third row.
TEST_F(D3D7Render, AddressModesAndTextureTransform) {
    IDirectDrawSurface7* texture = MakeTexture(4, 4, false, Checker);
    ASSERT_NE(texture, nullptr);
    m_device->SetTexture(0, texture);
    SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
             D3DTA_CURRENT);
    struct Case {
        DWORD address;
        float shift;  // texture matrix translation of u (row 2, column 0)
    };
    for (const Case& c : {Case{D3DTADDRESS_WRAP, 0.0f}, Case{D3DTADDRESS_CLAMP, 0.0f}, Case{D3DTADDRESS_WRAP, 0.25f}}) {
        m_device->SetTextureStageState(0, D3DTSS_ADDRESS, c.address);
        D3DMATRIX matrix = Identity();
        matrix.m[2][0] = c.shift;
        m_device->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, &matrix);
        m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.shift != 0.0f ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // v at the row centre: 0.125 + the pixel row selects texel row 1.
        Draw(Quad(-0.5f, -0.5f, 11.5f, 0.5f, 0.5f, -1.0f, 0.375f, 2.0f, 0.375f));
        const auto pixels = ReadTarget();
        for (int x = 0; x < 12; ++x) {
            const float u = -1.0f + (static_cast<float>(x) + 0.5f) / 4.0f + c.shift;
            int texel = static_cast<int>(std::floor(u * 4.0f));
            texel = c.address == D3DTADDRESS_WRAP ? ((texel % 4) + 4) % 4 : std::clamp(texel, 0, 3);
            EXPECT_EQ(Pixel(pixels, static_cast<DWORD>(x), 0), Checker(static_cast<DWORD>(texel), 1) & 0xFFFFFF)
                << "address " << c.address << " shift " << c.shift << " x " << x;
        }
    }
}

// After a lock that changes part of a texture, what is drawn is the whole new content
// (changed texels, and the unchanged ones kept).
TEST_F(D3D7Render, RelockedTextureShowsItsWholeNewContent) {
    IDirectDrawSurface7* texture = MakeTexture(4, 4, false, Checker);
    m_device->SetTexture(0, texture);
    SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
             D3DTA_CURRENT);
    auto expected = [](DWORD x, DWORD y, int round) -> std::uint32_t {
        if (round >= 1 && x >= 1 && x <= 2 && y == 2)
            return 0x123456;
        if (round >= 2 && x == 3 && y == 0)
            return 0xABCDEF;
        return Checker(x, y) & 0xFFFFFF;
    };
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            DDSURFACEDESC2 desc{};
            desc.dwSize = sizeof(desc);
            ASSERT_EQ(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
            auto* texels = static_cast<std::uint32_t*>(desc.lpSurface);
            const LONG stride = desc.lPitch / 4;
            if (round == 1)
                texels[2 * stride + 1] = texels[2 * stride + 2] = 0x123456;
            else
                texels[3] = 0xABCDEF;
            ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
        }
        Draw(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0.5f));
        const auto pixels = ReadTarget();
        for (DWORD y = 0; y < 4; ++y)
            for (DWORD x = 0; x < 4; ++x)
                EXPECT_EQ(Pixel(pixels, x, y), expected(x, y, round)) << "round " << round << " at " << x << "," << y;
    }
}

// Writes anywhere in a texture (beside, below or above what was written before, back to
// zero, at the far corner) show in what is drawn.
TEST_F(D3D7Render, TextureWritesAnywhereReachTheDrawing) {
    IDirectDrawSurface7* texture = ShowBlankTexture(8, 8);
    ASSERT_NE(texture, nullptr);
    struct Write {
        DWORD x, y;
        std::uint32_t value;
    };
    // One write a round beside, below or above what is non-zero so far.
    const std::vector<std::vector<Write>> rounds = {
        {},
        {{2, 2, 0x112233}, {3, 3, 0x445566}},
        {{6, 3, 0xAABBCC}},
        {{0, 2, 0xDDEEFF}},
        {{1, 6, 0x102030}},
        {{5, 0, 0x405060}},
        {{2, 2, 0}, {7, 7, 0x778899}},
        {},
    };
    std::uint32_t model[8][8] = {};
    for (size_t round = 0; round < rounds.size(); ++round) {
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof(locked);
        ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
        for (const Write& w : rounds[round]) {
            static_cast<std::uint32_t*>(locked.lpSurface)[w.y * locked.lPitch / 4 + w.x] = w.value;
            model[w.y][w.x] = w.value;
        }
        ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        Draw(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f));
        const auto pixels = ReadTarget();
        for (DWORD y = 0; y < 8; ++y)
            for (DWORD x = 0; x < 8; ++x)
                EXPECT_EQ(Pixel(pixels, x, y), model[y][x]) << "round " << round << " at " << x << "," << y;
    }
}

// A texture reaches GL where each draw samples it: two draws showing different parts of
// one texture, a part reached through the texture matrix, and a lock between two draws of
// one scene, each show the content the texture held when they were drawn.
TEST_F(D3D7Render, EachDrawSeesTheTexelsItSamples) {
    IDirectDrawSurface7* texture = ShowBlankTexture(64, 16);
    ASSERT_NE(texture, nullptr);
    auto texel = [](int round, DWORD x, DWORD y) -> std::uint32_t {
        return ((static_cast<std::uint32_t>(round + 1) * 0x3F0000u) ^ ((y * 64 + x) * 0x010307u)) & 0xFFFFFF;
    };
    auto fill = [&](int round) { LockAndFill(texture, 64, 16, [&](DWORD x, DWORD y) { return texel(round, x, y); }); };
    // Pixels 0..7 show texels 0..7 of their row (32..39 with the matrix), pixels 8..15
    // texels 48..55.
    const auto left = Quad(-0.5f, -0.5f, 7.5f, 15.5f, 0.5f, 0.0f, 0.0f, 8.0f / 64, 1.0f);
    const auto right = Quad(7.5f, -0.5f, 15.5f, 15.5f, 0.5f, 48.0f / 64, 0.0f, 56.0f / 64, 1.0f);
    auto draw = [&](const std::vector<Vertex>& quad) {
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, kVertexFormat, const_cast<Vertex*>(quad.data()),
                                          static_cast<DWORD>(quad.size()), 0),
                  D3D_OK);
    };
    D3DMATRIX shift = Identity();
    shift.m[2][0] = 0.5f;
    m_device->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, &shift);

    fill(0);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    draw(left);
    draw(right);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    auto pixels = ReadTarget();
    for (DWORD y = 0; y < 16; ++y)
        for (DWORD x = 0; x < 16; ++x)
            EXPECT_EQ(Pixel(pixels, x, y), texel(0, x < 8 ? x : x + 40, y)) << "first frame at " << x << "," << y;

    fill(1);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    draw(left);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    fill(2);
    draw(right);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    pixels = ReadTarget();
    for (DWORD y = 0; y < 16; ++y)
        for (DWORD x = 0; x < 16; ++x)
            EXPECT_EQ(Pixel(pixels, x, y), x < 8 ? texel(1, x + 32, y) : texel(2, x + 40, y))
                << "second frame at " << x << "," << y;
}

// Two draws of thousands of triangles (the device hands the first to the renderer before
// it takes in the second), then a write into the texture both sampled and a draw of a
// part of it: the big draws show the texels of their time, the last one the new ones,
// frame after frame.
TEST_F(D3D7Render, ManyTrianglesThenAWriteKeepEachDrawsTexels) {
    IDirectDrawSurface7* texture = ShowBlankTexture(16, 16);
    ASSERT_NE(texture, nullptr);
    auto texel = [](int round, DWORD x, DWORD y) -> std::uint32_t {
        return ((static_cast<std::uint32_t>(round + 1) * 0x1F2300u) ^ ((y * 16 + x) * 0x030507u)) & 0xFFFFFF;
    };
    auto fill = [&](int round) { LockAndFill(texture, 16, 16, [&](DWORD x, DWORD y) { return texel(round, x, y); }); };
    // Pixels x0 .. x0 + 7 (texels alike) as 32 x 64 cells: 4,096 triangles.
    auto half = [&](int x0) {
        std::vector<Vertex> grid;
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 32; ++i) {
                const float x = static_cast<float>(x0) + i * 0.25f - 0.5f, y = j * 0.25f - 0.5f;
                const auto cell = Quad(x, y, x + 0.25f, y + 0.25f, 0.5f, (x + 0.5f) / 16, (y + 0.5f) / 16,
                                       (x + 0.75f) / 16, (y + 0.75f) / 16);
                grid.insert(grid.end(), cell.begin(), cell.end());
            }
        return grid;
    };
    const auto left = half(0), right = half(8);
    // Pixels 8..15 of rows 0..3.
    const auto corner = Quad(7.5f, -0.5f, 15.5f, 3.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.25f);
    auto draw = [&](const std::vector<Vertex>& vertices) {
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, kVertexFormat, const_cast<Vertex*>(vertices.data()),
                                          static_cast<DWORD>(vertices.size()), 0),
                  D3D_OK);
    };
    for (int frame = 0; frame < 3; ++frame) {
        fill(2 * frame);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        draw(left);
        draw(right);
        fill(2 * frame + 1);
        draw(corner);
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        SCOPED_TRACE(frame);
        ExpectCorner(ReadTarget(),
                     [&](DWORD x, DWORD y) { return texel(x >= 8 && y < 4 ? 2 * frame + 1 : 2 * frame, x, y); });
    }
}

// Draws of a scene that sample texels not sent yet, after draws of the scene sampled the
// texture elsewhere: the first sends them into a spare GL texture, which takes the
// texture's place with every texel written (the renderer may still be drawing from the
// first), so that later draws change nothing more. Every draw shows the texture's
// content, frame after frame.
TEST_F(D3D7Render, TexelsNeededAgainInTheMiddleOfASceneGoToTheSpare) {
    IDirectDrawSurface7* texture = ShowBlankTexture(64, 16);
    ASSERT_NE(texture, nullptr);
    auto* surface = dynamic_cast<Surface*>(texture);
    auto texel = [](int frame, DWORD x, DWORD y) -> std::uint32_t {
        return ((static_cast<std::uint32_t>(frame + 1) * 0x2B0D00u) ^ ((y * 64 + x) * 0x070305u)) & 0xFFFFFF;
    };
    // Pixels 4 q .. 4 q + 3 show texels 16 q .. 16 q + 3: parts apart by more than the
    // margin a draw's footprint takes.
    std::vector<std::vector<Vertex>> quads;
    for (int q = 0; q < 4; ++q)
        quads.push_back(Quad(4.0f * q - 0.5f, -0.5f, 4.0f * q + 3.5f, 15.5f, 0.5f, q / 4.0f, 0.0f, (16 * q + 4) / 64.0f,
                             1.0f));
    for (int frame = 0; frame < 3; ++frame) {
        LockAndFill(texture, 64, 16, [&](DWORD x, DWORD y) { return texel(frame, x, y); });
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        std::vector<GlName> drawn_from;
        for (const auto& quad : quads) {
            EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, kVertexFormat, const_cast<Vertex*>(quad.data()),
                                              static_cast<DWORD>(quad.size()), 0),
                      D3D_OK);
            drawn_from.push_back(surface->GlTexture());
        }
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        if (frame == 0) {
            EXPECT_NE(drawn_from[1], drawn_from[0]);
            EXPECT_EQ(drawn_from[2], drawn_from[1]);
            EXPECT_EQ(drawn_from[3], drawn_from[2]);
        }
        SCOPED_TRACE(frame);
        ExpectCorner(ReadTarget(), [&](DWORD x, DWORD y) { return texel(frame, x / 4 * 16 + x % 4, y); });
    }
}

// A picture in the left half of a texture, locked as such: once the spare holds it, a
// draw that samples up to the picture's edge (its filtering reaching texels past it)
// finds all it samples there and changes nothing more.
TEST_F(D3D7Render, TheSpareHoldsWhatDrawsReadAtThePicturesEdge) {
    IDirectDrawSurface7* texture = ShowBlankTexture(64, 16);
    ASSERT_NE(texture, nullptr);
    auto* surface = dynamic_cast<Surface*>(texture);
    auto texel = [](DWORD x, DWORD y) -> std::uint32_t { return ((y * 64 + x) * 0x0B0705u) & 0xFFFFFF; };
    RECT picture{0, 0, 32, 16};
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    ASSERT_EQ(texture->Lock(&picture, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    for (DWORD y = 0; y < 16; ++y)
        for (DWORD x = 0; x < 32; ++x)
            static_cast<std::uint32_t*>(locked.lpSurface)[y * locked.lPitch / 4 + x] = texel(x, y);
    ASSERT_EQ(texture->Unlock(&picture), DD_OK);
    // Pixels 4 q .. 4 q + 3 show texels first[q] .. first[q] + 3: the second draw goes to
    // the spare, the last reads the picture's last texels.
    const DWORD first[] = {0, 16, 8, 28};
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    std::vector<GlName> drawn_from;
    for (int q = 0; q < 4; ++q) {
        auto quad = Quad(4.0f * q - 0.5f, -0.5f, 4.0f * q + 3.5f, 15.5f, 0.5f, first[q] / 64.0f, 0.0f,
                         (first[q] + 4) / 64.0f, 1.0f);
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, kVertexFormat, quad.data(),
                                          static_cast<DWORD>(quad.size()), 0),
                  D3D_OK);
        drawn_from.push_back(surface->GlTexture());
    }
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_NE(drawn_from[1], drawn_from[0]);
    EXPECT_EQ(drawn_from[2], drawn_from[1]);
    EXPECT_EQ(drawn_from[3], drawn_from[2]);
    ExpectCorner(ReadTarget(), [&](DWORD x, DWORD y) { return texel(first[x / 4] + x % 4, y); });
}

// A colour fill writes its colour into every texel, which the next draw shows; a fill of
// a part, without its colour or of a depth buffer is refused.
TEST_F(D3D7Render, ColourFillReachesTheDrawing) {
    IDirectDrawSurface7* texture = ShowBlankTexture(8, 8);
    ASSERT_NE(texture, nullptr);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    RECT part{0, 0, 4, 4};
    EXPECT_EQ(texture->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_UNSUPPORTED);
    EXPECT_EQ(texture->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(m_depth->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_INVALIDPARAMS);
    for (const std::uint32_t colour : {0x00336699u, 0x00000000u}) {
        fx.dwFillColor = colour;
        ASSERT_EQ(texture->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        Draw(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f));
        const auto pixels = ReadTarget();
        for (DWORD y = 0; y < 8; ++y)
            for (DWORD x = 0; x < 8; ++x)
                EXPECT_EQ(Pixel(pixels, x, y), colour) << std::hex << colour << " at " << x << "," << y;
    }
}

// A texture drawn as a grid of many small tiles, more parts than a texture keeps apart,
// shows its current content in every tile frame after frame, the content changing
// between frames.
TEST_F(D3D7Render, ManyTilesOfOneTextureShowItsContentEveryFrame) {
    IDirectDrawSurface7* texture = ShowBlankTexture(16, 16);
    ASSERT_NE(texture, nullptr);
    auto texel = [](int frame, DWORD x, DWORD y) -> std::uint32_t {
        return ((static_cast<std::uint32_t>(frame + 1) * 0x2F1100u) ^ ((y * 16 + x) * 0x050301u)) & 0xFFFFFF;
    };
    for (int frame = 0; frame < 4; ++frame) {
        LockAndFill(texture, 16, 16, [&](DWORD x, DWORD y) { return texel(frame, x, y); });
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        // 8 x 8 tiles of 2 x 2 texels, the order changing with the frame.
        for (int i = 0; i < 64; ++i) {
            const int tile = (i * 13 + frame * 7) % 64;
            const float x = static_cast<float>(tile % 8 * 2);
            const float y = static_cast<float>(tile / 8 * 2);
            const auto quad = Quad(x - 0.5f, y - 0.5f, x + 1.5f, y + 1.5f, 0.5f, x / 16, y / 16, (x + 2) / 16,
                                   (y + 2) / 16);
            EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, kVertexFormat, const_cast<Vertex*>(quad.data()),
                                              static_cast<DWORD>(quad.size()), 0),
                      D3D_OK);
        }
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        SCOPED_TRACE(frame);
        ExpectCorner(ReadTarget(), [&](DWORD x, DWORD y) { return texel(frame, x, y); });
    }
}

// A render target without alpha reads back with its X byte at 0xFF, whatever alpha was
// cleared, drawn or written into it.
TEST_F(D3D7Render, TargetWithoutAlphaReadsItsXByteAsFF) {
    auto read_raw = [&](DWORD x, DWORD y) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        EXPECT_EQ(m_target->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
        const std::uint32_t pixel = static_cast<const std::uint32_t*>(desc.lpSurface)[y * desc.lPitch / 4 + x];
        m_target->Unlock(nullptr);
        return pixel;
    };
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030u, 1.0f, 0);
    EXPECT_EQ(read_raw(3, 3), 0xFF102030u);

    IDirectDrawSurface7* texture = MakeTexture(1, 1, true, [](DWORD, DWORD) { return 0x40336699u; });
    m_device->SetTexture(0, texture);
    SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
             D3DTA_CURRENT);
    Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f));
    EXPECT_EQ(read_raw(1, 1), 0xFF336699u);
    EXPECT_EQ(read_raw(3, 3), 0xFF102030u);

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(m_target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    static_cast<std::uint32_t*>(desc.lpSurface)[5] = 0x00AABBCCu;
    ASSERT_EQ(m_target->Unlock(nullptr), DD_OK);
    EXPECT_EQ(read_raw(5, 0), 0xFFAABBCCu);
}

// A 2 x 2 texture magnified onto 8 x 8 pixels: point sampling gives 4 x 4 blocks; linear
// filtering matches a bilinear model at the pixel centres (clamped at the edges).
TEST_F(D3D7Render, PointAndLinearFiltering) {
    const std::uint32_t texels[4] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF};
    IDirectDrawSurface7* texture = MakeTexture(2, 2, false, [&](DWORD x, DWORD y) { return texels[y * 2 + x]; });
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
             D3DTA_CURRENT);
    for (bool linear : {false, true}) {
        m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        m_device->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
        Draw(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f));
        const auto pixels = ReadTarget();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const float tx = (static_cast<float>(x) + 0.5f) / 4.0f - 0.5f;
                const float ty = (static_cast<float>(y) + 0.5f) / 4.0f - 0.5f;
                float rgb[3] = {0, 0, 0};
                for (int c = 0; c < 3; ++c) {
                    auto at = [&](int i, int j) {
                        i = std::clamp(i, 0, 1);
                        j = std::clamp(j, 0, 1);
                        return static_cast<float>((texels[j * 2 + i] >> (16 - 8 * c)) & 0xFF);
                    };
                    if (!linear) {
                        rgb[c] = at(x / 4, y / 4);
                    } else {
                        const int i = static_cast<int>(std::floor(tx));
                        const int j = static_cast<int>(std::floor(ty));
                        const float fx = tx - static_cast<float>(i);
                        const float fy = ty - static_cast<float>(j);
                        rgb[c] = (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy) +
                                 (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
                    }
                }
                ExpectNear(Pixel(pixels, static_cast<DWORD>(x), static_cast<DWORD>(y)), static_cast<int>(rgb[0] + 0.5f),
                           static_cast<int>(rgb[1] + 0.5f), static_cast<int>(rgb[2] + 0.5f), linear ? 3 : 0,
                           linear ? "linear" : "point");
            }
    }
}

struct Rgba {
    float r, g, b, a;
};

Rgba Unpack(std::uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255, static_cast<float>((argb >> 8) & 0xFF) / 255,
            static_cast<float>(argb & 0xFF) / 255, static_cast<float>(argb >> 24) / 255};
}

// Every combiner operation the stage uses, with a coloured diffuse (a lit material with
// only an emissive colour), a texture and the texture factor, over a cleared grey
// target with SRCALPHA / INVSRCALPHA blending, so that the resulting alpha shows too.
TEST_F(D3D7Render, CombinerOperationsAndBlending) {
    const std::uint32_t texel = 0x80C04020;  // alpha 0x80
    const std::uint32_t factor = 0x40102030;
    const std::uint32_t diffuse = 0xFF3060A0;  // emissive rgb, material alpha below
    const float diffuse_alpha = 0.75f;
    IDirectDrawSurface7* texture = MakeTexture(1, 1, true, [&](DWORD, DWORD) { return texel; });
    D3DMATERIAL7 material{};
    const Rgba d = Unpack(diffuse);
    material.emissive = {d.r, d.g, d.b, 0.0f};
    material.diffuse = {0.0f, 0.0f, 0.0f, diffuse_alpha};
    m_device->SetMaterial(&material);
    m_device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    m_device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, factor);
    m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);

    const Rgba t = Unpack(texel);
    const Rgba f = Unpack(factor);
    const Rgba diff{d.r, d.g, d.b, diffuse_alpha};
    auto arg = [&](DWORD a) { return a == D3DTA_TEXTURE ? t : a == D3DTA_TFACTOR ? f : diff; };
    auto apply = [&](DWORD op, float x, float y, float fa) {
        switch (op) {
        case D3DTOP_SELECTARG1: return x;
        case D3DTOP_SELECTARG2: return y;
        case D3DTOP_MODULATE: return x * y;
        case D3DTOP_ADD: return std::min(x + y, 1.0f);
        case D3DTOP_SUBTRACT: return std::max(x - y, 0.0f);
        default: return x * fa + y * (1 - fa);  // BLENDFACTORALPHA
        }
    };
    struct Case {
        DWORD op, a1, a2;
    };
    const Case cases[] = {{D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE}, {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
                          {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},   {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE},
                          {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_TFACTOR},   {D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE},
                          {D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE}};
    const Rgba grey{0.5f, 0.5f, 0.5f, 1.0f};
    for (const Case& c : cases) {
        m_device->SetTexture(0, texture);
        SetStage(m_device, 0, c.op, c.a1, c.a2, c.op, c.a1, c.a2);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
        Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f));
        const Rgba x = arg(c.a1);
        const Rgba y = arg(c.a2);
        const float alpha = apply(c.op, x.a, y.a, f.a);
        const float r = apply(c.op, x.r, y.r, f.a) * alpha + grey.r * (1 - alpha);
        const float g = apply(c.op, x.g, y.g, f.a) * alpha + grey.g * (1 - alpha);
        const float b = apply(c.op, x.b, y.b, f.a) * alpha + grey.b * (1 - alpha);
        ExpectNear(ReadTarget()[0], static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f),
                   static_cast<int>(b * 255 + 0.5f), 3, ("op " + std::to_string(c.op)).c_str());
    }

    // Stage 1 reads the same texture factor as stage 0; a DISABLE stage ends the cascade.
    SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
             D3DTA_DIFFUSE);
    SetStage(m_device, 1, D3DTOP_BLENDFACTORALPHA, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_CURRENT,
             D3DTA_CURRENT);
    SetStage(m_device, 2, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
    SetStage(m_device, 3, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TFACTOR,
             D3DTA_CURRENT);
    m_device->SetTexture(1, texture);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
    Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f));
    const float a = diffuse_alpha;
    auto mix = [&](float x, float y) { return (x * f.a + y * (1 - f.a)) * a + 0.5f * (1 - a); };
    ExpectNear(ReadTarget()[0], static_cast<int>(mix(t.r, f.r) * 255 + 0.5f), static_cast<int>(mix(t.g, f.g) * 255 + 0.5f),
               static_cast<int>(mix(t.b, f.b) * 255 + 0.5f), 3, "two stages");

    // Stage 0 DISABLE passes the diffuse colour through; blending ONE / ZERO replaces.
    SetStage(m_device, 0, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f));
    ExpectNear(ReadTarget()[0], 0x30, 0x60, 0xA0, 1, "disabled stage 0");
}

// A stage that reads a texture where none is bound reads opaque white, and a texture
// without alpha samples with alpha 1 whatever its fourth bytes hold.
TEST_F(D3D7Render, MissingTextureIsOpaqueWhiteAndX8R8G8B8HasAlphaOne) {
    m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
             D3DTA_CURRENT);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    m_device->SetTexture(0, nullptr);
    Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f));
    EXPECT_EQ(ReadTarget()[0], kWhite);

    IDirectDrawSurface7* texture = MakeTexture(1, 1, false, [](DWORD, DWORD) { return 0x00336699u; });
    m_device->SetTexture(0, texture);
    Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f));
    EXPECT_EQ(ReadTarget()[0], 0x336699u);
}

// The alpha test compares the fragment's alpha with ALPHAREF.
TEST_F(D3D7Render, AlphaTest) {
    m_device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
    m_device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0x80);
    SetStage(m_device, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
             D3DTA_CURRENT);
    struct Case {
        std::uint32_t alpha;
        DWORD func;
        bool drawn;
    };
    for (const Case& c : {Case{0x7F, D3DCMP_GREATER, false}, Case{0x80, D3DCMP_GREATER, false},
                          Case{0x81, D3DCMP_GREATER, true}, Case{0x00, D3DCMP_LESS, true},
                          Case{0xFF, D3DCMP_LESS, false}}) {
        IDirectDrawSurface7* texture = MakeTexture(1, 1, true, [&](DWORD, DWORD) { return c.alpha << 24 | kWhite; });
        m_device->SetTexture(0, texture);
        m_device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, c.func);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f));
        EXPECT_EQ(ReadTarget()[0], c.drawn ? kWhite : 0u) << "alpha " << c.alpha << " func " << c.func;
    }
}

// Direct3D 7 lighting of a flat quad facing the camera (normal -z, camera at the origin
// looking along +z): a directional light along its direction, a point light with
// attenuation, and specular highlights with a local viewer and a power above 128.
class D3D7Lighting : public D3D7Render {
protected:
    void SetUp() override {
        D3D7Render::SetUp();
        m_device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
        m_device->SetRenderState(D3DRENDERSTATE_NORMALIZENORMALS, TRUE);
        D3DMATERIAL7 material{};
        material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
        m_device->SetMaterial(&material);
    }
    // The lit colour at camera-space point (x, y, 2): a quad a ten-thousandth of a unit
    // wide there, blown up by the projection to cover the pixel at the target's centre.
    std::uint32_t LitAt(float x, float y) {
        constexpr float kScale = 1000.0f;
        const float e = 0.075f / kScale;
        D3DMATRIX world = Identity();
        world.m[3][0] = x;
        world.m[3][1] = y;
        world.m[3][2] = 2.0f;
        D3DMATRIX projection = Identity();
        projection.m[0][0] = kScale;
        projection.m[1][1] = kScale;
        projection.m[3][0] = -kScale * x;
        projection.m[3][1] = -kScale * y;
        projection.m[2][2] = 0.0f;
        projection.m[3][2] = 0.5f;
        m_device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        m_device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
        const Vertex tl{-e, e, 0, 0, 0, -1, 0, 0};
        const Vertex tr{e, e, 0, 0, 0, -1, 0, 0};
        const Vertex bl{-e, -e, 0, 0, 0, -1, 0, 0};
        const Vertex br{e, -e, 0, 0, 0, -1, 0, 0};
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        Draw({tl, tr, bl, bl, tr, br});
        return Pixel(ReadTarget(), m_width / 2, m_height / 2);
    }
};

TEST_F(D3D7Lighting, DirectionalLightShinesAlongItsDirection) {
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    struct Case {
        D3DVECTOR direction;
        float lambert;
    };
    for (const Case& c : {Case{{0, 0, 1}, 1.0f}, Case{{0, 0, -1}, 0.0f}, Case{{0, 0.8660254f, 0.5f}, 0.5f}}) {
        light.dvDirection = c.direction;
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, TRUE);
        const std::uint32_t p = LitAt(0.0f, 0.0f);
        ExpectNear(p, static_cast<int>(255 * c.lambert + 0.5f), static_cast<int>(127.5f * c.lambert + 0.5f),
                   static_cast<int>(63.75f * c.lambert + 0.5f), 2, "directional");
    }
}

TEST_F(D3D7Lighting, PointLightWithAttenuation) {
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_POINT;
    light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.dvPosition = {0.0f, 0.0f, 0.0f};
    light.dvRange = 100.0f;
    light.dvAttenuation0 = 0.5f;
    light.dvAttenuation1 = 0.25f;
    m_device->SetLight(1, &light);
    m_device->LightEnable(1, TRUE);
    for (float x : {0.0f, 0.5f, -0.75f}) {
        const float distance = std::sqrt(x * x + 4.0f);
        const float lambert = 2.0f / distance;  // cos between -z normal and the way to the light
        const float value = lambert / (0.5f + 0.25f * distance);
        const int expected = static_cast<int>(std::min(value, 1.0f) * 255 + 0.5f);
        ExpectNear(LitAt(x, 0.0f), expected, expected, expected, 2, "point");
    }
    // Beyond the range a point light adds nothing.
    light.dvRange = 1.5f;
    m_device->SetLight(1, &light);
    EXPECT_EQ(LitAt(0.0f, 0.0f), 0u);
}

TEST_F(D3D7Lighting, SpecularUsesTheLocalViewerAndPowersAbove128) {
    m_device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    D3DMATERIAL7 material{};
    material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvSpecular = {1.0f, 1.0f, 1.0f, 1.0f};
    light.dvDirection = {0.0f, 0.0f, 1.0f};
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    const float x = 0.1f;
    // To the light (0, 0, -1); to the eye from (x, 0, 2): local viewer.
    const float length = std::sqrt(x * x + 4.0f);
    const float hx = -x / length;
    const float hz = -1.0f - 2.0f / length;
    const float n_dot_h = -hz / std::sqrt(hx * hx + hz * hz);
    for (float power : {10.0f, 200.0f, 1000.0f}) {
        material.power = power;
        m_device->SetMaterial(&material);
        const int expected = static_cast<int>(std::pow(n_dot_h, power) * 255 + 0.5f);
        ExpectNear(LitAt(x, 0.0f), expected, expected, expected, 2, ("power " + std::to_string(power)).c_str());
    }
}

// The stage draws the full frame through its perspective projection (a frame 480 units
// high seen from 1500 units), moved half a pixel left and up, with texture coordinates
// that end half a texel short of the picture. Every pixel must be its source texel.
class D3D7FullFrame : public RenderFixture {
protected:
    // The stage's target for a 720 x 576 frame without hardware antialiasing.
    void SetUp() override { Open(1024, 768); }
};

TEST_F(D3D7FullFrame, TexturedQuadReproducesThe720x576SourceExactly) {
    constexpr DWORD kWidth = 720;
    constexpr DWORD kHeight = 576;
    auto source = [](DWORD x, DWORD y) -> std::uint32_t {
        return ((x * 7 + y * 3) & 0xFF) << 16 | ((x ^ y) & 0xFF) << 8 | ((x * y + 11) & 0xFF);
    };
    IDirectDrawSurface7* texture =
        MakeTexture(1024, 1024, false, [&](DWORD x, DWORD y) { return x < kWidth && y < kHeight ? source(x, y) : 0xFF00FFu; });
    ASSERT_NE(texture, nullptr);
    IDirect3DDevice7* device = m_device;
    D3DVIEWPORT7 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);

    const float width = 480.0f * kWidth / kHeight;
    const float d = 1500.0f;
    const float near_z = 100.0f;
    const float far_z = 10000.0f;
    D3DMATRIX projection{};
    projection.m[0][0] = 2 * d / width;
    projection.m[1][1] = 2 * d / 480.0f;
    projection.m[2][2] = far_z / (far_z - near_z);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -near_z * far_z / (far_z - near_z);
    projection.m[2][0] -= projection.m[2][3] / kWidth;
    projection.m[2][1] += projection.m[2][3] / kHeight;
    D3DMATRIX view = Identity();
    view.m[3][2] = d;
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);

    const float u1 = (kWidth - 0.5f) / 1024.0f;
    const float v1 = (kHeight - 0.5f) / 1024.0f;
    const float hw = width / 2;
    const Vertex tl{-hw, 240, 0, 0, 0, -1, 0, 0};
    const Vertex tr{hw, 240, 0, 0, 0, -1, u1, 0};
    const Vertex bl{-hw, -240, 0, 0, 0, -1, 0, v1};
    const Vertex br{hw, -240, 0, 0, 0, -1, u1, v1};
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    Draw({tl, tr, bl, bl, tr, br});
    const auto pixels = ReadTarget();
    int wrong = 0;
    for (DWORD y = 0; y < kHeight; ++y)
        for (DWORD x = 0; x < kWidth; ++x)
            if (pixels[y * 1024 + x] != source(x, y) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels[y * 1024 + x]
                              << " instead of " << source(x, y);
    EXPECT_EQ(wrong, 0);
}

// The stage is called from several threads in turn: the context follows the caller.
TEST_F(D3D7Render, DeviceWorksFromAnotherThreadInTurn) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    std::thread([&] { Draw(Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0.5f)); }).join();
    EXPECT_EQ(CountColour(ReadTarget(), kWhite), 4);
    std::thread([&] { m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0); }).join();
    EXPECT_EQ(CountColour(ReadTarget(), kBlue), 256);
}

}  // namespace
}  // namespace zn::d3d7::testing
