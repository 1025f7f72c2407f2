// The objects, records and numbers of the layer: enumeration, creation, what the device
// reports, surfaces and their errors.

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d7/DeviceProfile.h"
#include "platform/d3d7/tests/RenderFixture.h"
#include "platform/gdi/Gdi.h"

namespace zn::d3d7::testing {
namespace {

TEST(D3D7Objects, EnumeratesThePrimaryDriverAndCreatesIt) {
    struct Seen {
        int count = 0;
        bool null_guid = false;
        std::string name;
    } seen;
    // The callback returns TRUE so that enumeration goes on, letting a second device raise count
    // above 1; null_guid and name keep only the values of the last call.
    auto callback = [](GUID* guid, char*, char* name, void* context, HMONITOR) -> BOOL {
        auto* s = static_cast<Seen*>(context);
        ++s->count;
        s->null_guid = guid == nullptr;
        s->name = name;
        return TRUE;
    };
    // Secondary and non-display devices are requested too, so the count of 1 below means none of
    // them is reported.
    ASSERT_EQ(DirectDrawEnumerateEx(callback, &seen, DDENUM_ATTACHEDSECONDARYDEVICES |
                                                         DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES),
              DD_OK);
    EXPECT_EQ(seen.count, 1);
    EXPECT_TRUE(seen.null_guid);
    EXPECT_EQ(seen.name, "display");  // not "\\.\DISPLAYn": monitor 0

    void* object = nullptr;
    GUID zero{};
    ASSERT_EQ(DirectDrawCreateEx(&zero, &object, IID_IDirectDraw7, nullptr), DD_OK);
    auto* ddraw = static_cast<IDirectDraw7*>(object);
    void* d3d = nullptr;
    ASSERT_EQ(ddraw->QueryInterface(IID_IDirect3D7, &d3d), DD_OK);
    // One object, one count: releasing the DirectDraw interface keeps the Direct3D one usable.
    EXPECT_EQ(ddraw->Release(), 1u);
    auto* direct3d = static_cast<IDirect3D7*>(d3d);
    int devices = 0;
    // The callback counts each device and returns D3DENUMRET_OK to go on, so a second device would
    // show as a count of 2.
    EXPECT_EQ(direct3d->EnumDevices(
                  [](char*, char*, D3DDEVICEDESC7*, void* context) -> HRESULT {
                      ++*static_cast<int*>(context);
                      return D3DENUMRET_OK;
                  },
                  &devices),
              D3D_OK);
    EXPECT_EQ(devices, 1);
    // This Release drops the shared count from 1 to 0, ending the object created above.
    EXPECT_EQ(direct3d->Release(), 0u);

    GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // A GUID other than the one accepted above is refused, and asking DirectDrawCreateEx for the
    // Direct3D interface directly gives E_NOINTERFACE.
    EXPECT_EQ(DirectDrawCreateEx(&other, &object, IID_IDirectDraw7, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirect3D7, nullptr), E_NOINTERFACE);
    // object still held the DirectDraw pointer from the first creation, so null here means a
    // failed creation writes null into the out pointer.
    EXPECT_EQ(object, nullptr);
}

// Each test gets a 64 x 32 target; the pitch check of 64 * 4 bytes in RefusesWhatItCannotDo
// depends on that width.
class D3D7Device : public RenderFixture {
protected:
    void SetUp() override { Open(64, 32); }
};

// What the stage's device list reads: one hardware T&L device, no hardware antialiasing,
// vendor "other", large textures, culling both ways, 32-bit rendering.
TEST_F(D3D7Device, ReportsTheChosenProfile) {
    D3DDEVICEDESC7 desc{};
    ASSERT_EQ(m_device->GetCaps(&desc), D3D_OK);
    EXPECT_TRUE(desc.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION);
    EXPECT_TRUE(desc.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    // No sort-independent antialiasing bit, so SetRenderState with that mode is refused in
    // RefusesWhatItCannotDo.
    EXPECT_FALSE(desc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT);
    EXPECT_FALSE(desc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR);
    EXPECT_GE(desc.dwMaxTextureWidth, 1024u);
    EXPECT_GE(desc.dwMaxTextureHeight, 1024u);
    // Only the repeat limit is pinned exactly, to the profile's constant; texture sizes need only
    // reach 1024.
    EXPECT_EQ(desc.dwMaxTextureRepeat, DeviceProfile::kMaxTextureRepeat);
    EXPECT_TRUE(desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE);
    EXPECT_TRUE(desc.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLCW);
    EXPECT_TRUE(desc.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLCCW);
    EXPECT_TRUE(desc.dwDeviceRenderBitDepth & DDBD_32);
    EXPECT_TRUE(desc.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_LINEAR);
    EXPECT_TRUE(desc.deviceGUID == IID_IDirect3DTnLHalDevice);

    DDDEVICEIDENTIFIER2 id{};
    ASSERT_EQ(m_ddraw->GetDeviceIdentifier(&id, 0), DD_OK);
    // Vendor id 0 is the "other" vendor; the description must still be non-empty.
    EXPECT_EQ(id.dwVendorId, 0u);
    EXPECT_GT(std::strlen(id.szDescription), 0u);
    DDCAPS caps{};
    ASSERT_EQ(m_ddraw->GetCaps(&caps, nullptr), DD_OK);
    EXPECT_TRUE(caps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED);
    EXPECT_EQ(m_ddraw->TestCooperativeLevel(), DD_OK);
    DDSURFACEDESC2 mode{};
    ASSERT_EQ(m_ddraw->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u);
}

// Renderer strings that name no vendor pass through unchanged, while each of these four
// maker-named strings becomes the generic "OpenGL renderer".
TEST(D3D7Profile, DescriptionNeverNamesAVendorTheStageClassifies) {
    EXPECT_EQ(DeviceProfile::DescriptionFor("llvmpipe (LLVM 15.0.6, 256 bits)"), "llvmpipe (LLVM 15.0.6, 256 bits)");
    for (const char* renderer : {"NVIDIA GeForce GTX 1080/PCIe/SSE2", "Matrox G400", "Radeon (ATI Technologies)",
                                 "Mesa Intel(R) Corporation"})
        EXPECT_EQ(DeviceProfile::DescriptionFor(renderer), "OpenGL renderer") << renderer;
}

TEST_F(D3D7Device, EnumeratesDepthAndTextureFormats) {
    std::vector<DDPIXELFORMAT> formats;
    auto collect = [](DDPIXELFORMAT* format, void* context) -> HRESULT {
        static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
        return D3DENUMRET_OK;
    };
    // Depth formats for the T&L HAL device: exactly one, 32 bits wide.
    ASSERT_EQ(m_d3d->EnumZBufferFormats(IID_IDirect3DTnLHalDevice, collect, &formats), D3D_OK);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].dwFlags, DDPF_ZBUFFER);  // exactly the depth flag, as the stage asks
    EXPECT_EQ(formats[0].dwZBufferBitDepth, 32u);

    formats.clear();
    // Texture formats: both 32-bit, the first without alpha and the second with alpha in the top
    // byte.
    ASSERT_EQ(m_device->EnumTextureFormats(collect, &formats), D3D_OK);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].dwFlags, DDPF_RGB);
    EXPECT_EQ(formats[1].dwFlags, DDPF_RGB | DDPF_ALPHAPIXELS);
    EXPECT_EQ(formats[1].dwRGBAlphaBitMask, 0xFF000000u);
    for (const DDPIXELFORMAT& f : formats)
        EXPECT_EQ(f.dwRGBBitCount, 32u);
}

// Width 4096 exceeds the device's texture limit; once the width is 16, the 16-bit RGB format is
// refused instead, and surface stays null after both failures.
TEST_F(D3D7Device, RefusesWhatItCannotDo) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 4096;
    desc.dwHeight = 16;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 32;
    desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
    desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    IDirectDrawSurface7* surface = nullptr;
    EXPECT_EQ(m_ddraw->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);  // above the maximum
    desc.dwWidth = 16;
    desc.ddpfPixelFormat.dwRGBBitCount = 16;
    EXPECT_EQ(m_ddraw->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(surface, nullptr);

    // Combiner rows the stage leaves undefined use an operation the device refuses.
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLOROP, 254), DDERR_INVALIDPARAMS);
    EXPECT_EQ(m_device->SetRenderState(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTINDEPENDENT), DDERR_INVALIDPARAMS);
    DWORD value = 0;
    // Without any earlier SetRenderState the cull mode reads back as D3DCULL_CCW.
    EXPECT_EQ(m_device->GetRenderState(D3DRENDERSTATE_CULLMODE, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
    // Scene order: EndScene and drawing outside a scene fail, and a second BeginScene inside one
    // fails.
    EXPECT_EQ(m_device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    Vertex v[3] = {};
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, kVertexFormat, v, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    // With 3 vertices the valid indices are 0..2, so index 3 makes the indexed draw fail.
    WORD bad_index[3] = {0, 1, 3};
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kVertexFormat, v, 3, bad_index, 3, 0),
              DDERR_INVALIDPARAMS);
    // A format bit beyond kVertexFormat makes the same draw fail with D3DERR_INVALIDVERTEXFORMAT
    // rather than draw.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, kVertexFormat | 0x40, v, 3, 0), D3DERR_INVALIDVERTEXFORMAT);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);

    // Locks: one at a time; a depth buffer is only read.
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    ASSERT_EQ(m_target->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    // The 64-pixel-wide target locks with no row padding: 64 * 4 = 256 bytes a row.
    EXPECT_EQ(locked.lPitch, 64 * 4);
    EXPECT_EQ(m_target->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(m_target->Unlock(nullptr), DD_OK);
    EXPECT_EQ(m_target->Unlock(nullptr), DDERR_NOTLOCKED);
    // This lock lacks DDLOCK_READONLY, so the depth buffer refuses it.
    EXPECT_EQ(m_depth->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_UNSUPPORTED);
}

// GDI draws into a system-memory surface through GetDC; the copy into a texture carries it.
TEST_F(D3D7Device, GdiDrawsIntoASurface) {
    // Every texel starts blue, which the check below expects outside the filled rectangle.
    IDirectDrawSurface7* texture = MakeTexture(8, 4, false, [](DWORD, DWORD) { return 0x000000FFu; });
    ASSERT_NE(texture, nullptr);
    HDC dc = nullptr;
    ASSERT_EQ(texture->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive, so FillRect covers x 2..4 and y 1..2, six pixels, the same
    // bounds as the loop's test.
    RECT rect{2, 1, 5, 3};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    // The DC is given back before the lock, and the lock must then show what GDI wrote.
    ASSERT_EQ(texture->ReleaseDC(dc), DD_OK);

    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 8; ++x) {
            // Rows are reached through lPitch rather than 8 * 4, so padding in a system-memory
            // surface would not shift the reads.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.lpSurface) +
                                                                     y * locked.lPitch);
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            // The top byte is masked off; GDI's RGB(255, 0, 0) must land as 0xFF0000 in the low 24
            // bits.
            EXPECT_EQ(row[x] & 0xFFFFFF, inside ? 0xFF0000u : 0x0000FFu) << x << "," << y;
        }
    // The Unlock result is not checked, unlike the locks of RefusesWhatItCannotDo.
    texture->Unlock(nullptr);
}

}  // namespace
}  // namespace zn::d3d7::testing
