/*
 * Checks the keeper of spare texture surfaces, first alone over counting fake surfaces and then
 * inside the stage over the real Direct3D 7 layer. A deleted texture's surface goes to the keeper
 * only while nothing else holds it, and at most eight are kept. Creating a texture of the same
 * size, format and memory caps takes back the earliest kept surface, with its memory cleared to
 * zero. The fake surface exposes its reference count and can be made to fail Lock, so the tests
 * see each release the keeper makes and the clearing step before a handout.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d7/Surface.h"
#include "stages/d3d7/FxSpareSurfaces.h"
#include "stages/d3d7/tests/StageFixture.h"

namespace zn::stage::testing {
namespace {

// The pixel format the platform layer gives colour surfaces, with or without alpha.
DDPIXELFORMAT Argb(bool alpha) { return zn::d3d7::Surface::ColourFormat(alpha); }

DDSURFACEDESC2 Desc(DWORD width, DWORD height, DWORD caps, const DDPIXELFORMAT& format) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = caps;
    desc.ddpfPixelFormat = format;
    return desc;
}

constexpr DWORD kSystemTexture = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;

// A surface with a reference count the test reads and memory with padded rows; it is
// never freed by its last release, so the count stays readable.
class FakeSurface final : public IDirectDrawSurface7 {
public:
    // Every byte starts at 0xA5, padding included, so a clear to zero shows in each one.
    explicit FakeSurface(const DDSURFACEDESC2& desc)
        : m_desc(desc), m_memory(static_cast<std::size_t>(Pitch()) * desc.dwHeight, 0xA5) {}

    // The one reference at construction stands for the caller's.
    ULONG refs = 1;
    bool lock_fails = false;
    const std::vector<std::uint8_t>& Memory() const { return m_memory; }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    // Stops at zero, so a surplus release shows as 0 rather than wrapping.
    ULONG Release() override { return refs == 0 ? 0 : --refs; }
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override {
        *desc = m_desc;
        desc->lPitch = Pitch();
        return DD_OK;
    }
    // Ignores the rectangle and flags and hands out the whole memory; with lock_fails set it fails
    // before filling the descriptor.
    HRESULT Lock(RECT*, DDSURFACEDESC2* desc, DWORD, HANDLE) override {
        if (lock_fails)
            return DDERR_GENERIC;
        GetSurfaceDesc(desc);
        desc->lpSurface = m_memory.data();
        return DD_OK;
    }
    HRESULT Unlock(RECT*) override { return DD_OK; }
    HRESULT IsLost() override { return DD_OK; }
    HRESULT Restore() override { return DD_OK; }
    HRESULT Blt(RECT*, IDirectDrawSurface7*, RECT*, DWORD, DDBLTFX*) override { return DDERR_GENERIC; }
    HRESULT AddAttachedSurface(IDirectDrawSurface7*) override { return DDERR_GENERIC; }
    HRESULT DeleteAttachedSurface(DWORD, IDirectDrawSurface7*) override { return DDERR_GENERIC; }
    HRESULT GetDC(HDC*) override { return DDERR_GENERIC; }
    HRESULT ReleaseDC(HDC) override { return DDERR_GENERIC; }

private:
    // Four bytes per texel plus 12; 16 wide gives 76. A clear that used the width instead of the
    // pitch would leave 0xA5 in the padding.
    LONG Pitch() const { return static_cast<LONG>(m_desc.dwWidth * 4 + 12); }

    DDSURFACEDESC2 m_desc;
    std::vector<std::uint8_t> m_memory;
};

TEST(SpareSurfacesTest, KeepsEightOnlyHeldHereAndReleasesTheRest) {
    const DDSURFACEDESC2 desc = Desc(16, 8, kSystemTexture, Argb(false));
    std::vector<std::unique_ptr<FakeSurface>> surfaces;
    for (int i = 0; i < 10; ++i)
        surfaces.push_back(std::make_unique<FakeSurface>(desc));
    {
        FxSpareSurfaces spares;
        // Held elsewhere as well: the caller's reference goes, the other holder's stays.
        surfaces[0]->AddRef();
        spares.Keep(surfaces[0].get());
        EXPECT_EQ(surfaces[0]->refs, 1u);
        // Surfaces 1 to 8 fill the eight places; the ninth is released at once, its count dropping
        // to 0.
        for (int i = 1; i < 10; ++i)
            spares.Keep(surfaces[i].get());
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ(surfaces[i]->refs, i <= 8 ? 1u : 0u) << i;
        // The first kept is handed out first, with the caller's reference.
        EXPECT_EQ(spares.Take(desc), surfaces[1].get());
        EXPECT_EQ(surfaces[1]->refs, 1u);
        // Clear releases the seven still kept, 2 through 8.
        spares.Clear();
        for (int i = 2; i <= 8; ++i)
            EXPECT_EQ(surfaces[i]->refs, 0u) << i;
        EXPECT_EQ(spares.Take(desc), nullptr);
        // Kept again after being handed out; leaving the block destroys the keeper, which releases
        // it.
        spares.Keep(surfaces[1].get());
    }
    // Released with the keeper.
    EXPECT_EQ(surfaces[1]->refs, 0u);
    // surfaces[0] keeps the other holder's reference; the keeper never held it.
    EXPECT_EQ(surfaces[0]->refs, 1u);
}

TEST(SpareSurfacesTest, HandsOutOnlyTheSameSizeFormatAndMemoryClearedToZero) {
    const DDSURFACEDESC2 kept = Desc(16, 8, kSystemTexture, Argb(false));
    DDPIXELFORMAT wider = Argb(false);
    // Each entry below differs from kept in one field only. A handout needs width, height, alpha,
    // bit count, masks and caps all to match.
    wider.dwRGBBitCount = 24;
    DDPIXELFORMAT other_red = Argb(false);
    other_red.dwRBitMask = 0xFFu;
    const struct {
        const char* name;
        DDSURFACEDESC2 desc;
    } others[] = {
        {"width", Desc(32, 8, kSystemTexture, Argb(false))},
        {"height", Desc(16, 16, kSystemTexture, Argb(false))},
        {"alpha", Desc(16, 8, kSystemTexture, Argb(true))},
        {"bit count", Desc(16, 8, kSystemTexture, wider)},
        {"masks", Desc(16, 8, kSystemTexture, other_red)},
        {"video memory", Desc(16, 8, DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY, Argb(false))},
        {"3D target", Desc(16, 8, kSystemTexture | DDSCAPS_3DDEVICE, Argb(false))},
    };
    FakeSurface surface(kept);
    FxSpareSurfaces spares;
    spares.Keep(&surface);
    for (const auto& other : others)
        EXPECT_EQ(spares.Take(other.desc), nullptr) << other.name;
    // Refused requests leave the kept surface and its count alone.
    EXPECT_EQ(surface.refs, 1u);
    EXPECT_EQ(spares.Take(kept), &surface);
    const std::vector<std::uint8_t>& memory = surface.Memory();
    // Every byte, row padding included, is zero at the handout.
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), static_cast<std::ptrdiff_t>(memory.size()));

    // A surface that cannot be cleared is released, never handed out.
    spares.Keep(&surface);
    surface.lock_fails = true;
    EXPECT_EQ(spares.Take(kept), nullptr);
    // The failed clear releases the keeper's reference.
    EXPECT_EQ(surface.refs, 0u);
}

// The stage's textures over the real Direct3D 7 layer.

std::size_t NonZero(const std::vector<std::uint32_t>& texels) {
    return static_cast<std::size_t>(std::count_if(texels.begin(), texels.end(), [](std::uint32_t t) { return t != 0; }));
}

class StageSpareTest : public StageTest {
protected:
    // A texture of 64 x 32 texels whose every texel is set.
    FxStageTexture* Filled() {
        constexpr std::uint16_t width = 64, height = 32;
        std::uint16_t size[2] = {width, height};
        FxStageTexture* texture = nullptr;
        // Returns null when creation fails; a failed upload is recorded, but the texture is still
        // returned.
        if (m_stage->CreateTexture(size, 32, 0, nullptr, 0, &texture, nullptr) != 0 || !texture)
            return nullptr;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8) | 1u;
        FxFrameDesc frame{};
        frame.format = FX_PIXFMT_RGB32;
        frame.width = width;
        frame.height = height;
        frame.bpp = 32;
        frame.stride = width * 4;
        frame.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
        if (m_stage->UploadTexture(texture, &frame) != 0)
            ADD_FAILURE() << "upload";
        return texture;
    }
};

TEST_F(StageSpareTest, TextureMadeAgainAtTheSameSizeReadsBackZero) {
    ASSERT_EQ(Init(320, 240, 1), 0);
    FxStageTexture* texture = Filled();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(NonZero(Texels(texture)), 64u * 32u);
    IDirectDrawSurface7* const first = texture->surface;
    ASSERT_EQ(m_stage->DeleteTexture(&texture, nullptr), 0);

    std::uint16_t size[2] = {64, 32};
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 0, &texture, nullptr), 0);
    // Same size and format: the deleted texture's surface comes back, and its texels read zero.
    EXPECT_EQ(texture->surface, first);
    const std::vector<std::uint32_t> texels = Texels(texture);
    ASSERT_EQ(texels.size(), 64u * 32u);
    EXPECT_EQ(NonZero(texels), 0u);
    m_stage->DeleteTexture(&texture, nullptr);
}

TEST_F(StageSpareTest, SurfaceHeldElsewhereIsNotHandedOut) {
    ASSERT_EQ(Init(320, 240, 1), 0);
    for (bool by_device : {false, true}) {
        SCOPED_TRACE(by_device ? "device texture stage" : "extra reference");
        FxStageTexture* texture = Filled();
        ASSERT_NE(texture, nullptr);
        IDirectDrawSurface7* const held = texture->surface;
        // Either the device's texture stage or an added reference holds the surface when it is
        // deleted.
        if (by_device)
            ASSERT_EQ(m_stage->Device()->SetTexture(0, held), D3D_OK);
        else
            held->AddRef();
        ASSERT_EQ(m_stage->DeleteTexture(&texture, nullptr), 0);

        std::uint16_t size[2] = {64, 32};
        ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 0, &texture, nullptr), 0);
        EXPECT_NE(texture->surface, held);
        EXPECT_EQ(NonZero(Texels(texture)), 0u);
        // Wraps the still-held surface to read it back. The texels Filled wrote survive, so the
        // keeper neither cleared nor kept it.
        FxStageTexture other{held, 64, 32};
        EXPECT_EQ(NonZero(Texels(&other)), 64u * 32u);
        m_stage->DeleteTexture(&texture, nullptr);
        // Drops the outside hold taken above.
        if (by_device)
            m_stage->Device()->SetTexture(0, nullptr);
        else
            held->Release();
    }
}

TEST_F(StageSpareTest, TextureOfAnEarlierDeviceIsNotKept) {
    ASSERT_EQ(Init(320, 240, 1), 0);
    FxStageTexture* earlier = Filled();
    ASSERT_NE(earlier, nullptr);
    FxStageTexture* kept_then = Filled();
    ASSERT_NE(kept_then, nullptr);
    ASSERT_EQ(m_stage->DeleteTexture(&kept_then, nullptr), 0);
    // kept_then sits with the keeper for the first device; releasing the device and initialising
    // again makes a new one.
    ASSERT_EQ(m_stage->ReleaseDevice(), 0);
    ASSERT_EQ(Init(320, 240, 1), 0);

    // Deleted after the device was made again: released, not kept for the new device,
    // whose own texture is then the one handed out.
    FxStageTexture* current = Filled();
    ASSERT_NE(current, nullptr);
    // Not one kept from the earlier device: the new device takes it as a texture.
    EXPECT_EQ(m_stage->Device()->SetTexture(0, current->surface), D3D_OK);
    m_stage->Device()->SetTexture(0, nullptr);
    IDirectDrawSurface7* const current_surface = current->surface;
    // earlier belongs to the old device, so its surface is released; current's surface is kept.
    ASSERT_EQ(m_stage->DeleteTexture(&earlier, nullptr), 0);
    ASSERT_EQ(m_stage->DeleteTexture(&current, nullptr), 0);
    std::uint16_t size[2] = {64, 32};
    FxStageTexture* again = nullptr;
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 0, &again, nullptr), 0);
    // Only current's surface was kept, so it is the one handed out.
    EXPECT_EQ(again->surface, current_surface);
    EXPECT_EQ(NonZero(Texels(again)), 0u);
    m_stage->DeleteTexture(&again, nullptr);
}

TEST_F(StageSpareTest, AtMostEightAreKept) {
    ASSERT_EQ(Init(320, 240, 1), 0);
    std::array<FxStageTexture*, 9> textures{};
    std::array<IDirectDrawSurface7*, 9> surfaces{};
    for (std::size_t i = 0; i < textures.size(); ++i) {
        std::uint16_t size[2] = {16, 16};
        ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 0, &textures[i], nullptr), 0);
        surfaces[i] = textures[i]->surface;
    }
    // Nine deletes: the first eight surfaces are kept and the ninth is released.
    for (FxStageTexture*& texture : textures)
        ASSERT_EQ(m_stage->DeleteTexture(&texture, nullptr), 0);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        std::uint16_t size[2] = {16, 16};
        ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 0, &textures[i], nullptr), 0);
    }
    // The first eight creations take the kept surfaces in the order they were kept; the ninth
    // surface is not checked.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(textures[i]->surface, surfaces[i]) << i;
    for (FxStageTexture*& texture : textures)
        m_stage->DeleteTexture(&texture, nullptr);
}

TEST_F(StageSpareTest, DifferentSizeOrFormatIsNotHandedOut) {
    ASSERT_EQ(Init(320, 240, 1), 0);
    FxStageTexture* texture = Filled();
    ASSERT_NE(texture, nullptr);
    IDirectDrawSurface7* const kept = texture->surface;
    ASSERT_EQ(m_stage->DeleteTexture(&texture, nullptr), 0);
    const struct {
        const char* name;
        std::uint16_t width, height;
        std::uint32_t alpha_bits;
    } others[] = {{"wider", 128, 32, 0}, {"taller", 64, 64, 0}, {"alpha", 64, 32, 8}};
    for (const auto& other : others) {
        std::uint16_t size[2] = {other.width, other.height};
        FxStageTexture* made = nullptr;
        ASSERT_EQ(m_stage->CreateTexture(size, 32, other.alpha_bits, nullptr, 0, &made, nullptr), 0) << other.name;
        EXPECT_NE(made->surface, kept) << other.name;
        // Kept as well, beside the first: a texture of its own size and format finds the first.
        m_stage->DeleteTexture(&made, nullptr);
    }
    std::uint16_t size[2] = {64, 32};
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 0, &texture, nullptr), 0);
    EXPECT_EQ(texture->surface, kept);
    m_stage->DeleteTexture(&texture, nullptr);
}

}  // namespace
}  // namespace zn::stage::testing
