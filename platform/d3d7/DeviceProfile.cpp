/*
 * Builds what the layer reports about its one device. DescriptionFor turns the GL renderer string
 * into the identifier's description, replacing it when it names a vendor. Describe fills a
 * Direct3D 7 device description from the DeviceProfile constants, capping texture size and stage
 * counts by what the GL context reports.
 */
#include "platform/d3d7/DeviceProfile.h"

#include <algorithm>

#include "platform/base/AsciiCase.h"
#include "platform/d3d7/Interfaces.h"

namespace zn::d3d7 {

std::string DeviceProfile::DescriptionFor(const std::string& gl_renderer) {
    // Matching is on a lowercase copy by plain substring search, so "NVIDIA" and "Nvidia" match
    // alike, and "ati" matches even inside a longer word.
    const std::string lower = zn::ToLowerAscii(gl_renderer);
    for (const char* word : {"nvidia", "matrox", "ati"})
        if (lower.find(word) != std::string::npos)
            return "OpenGL renderer";
    // An empty renderer string also gets the generic text rather than an empty description.
    return gl_renderer.empty() ? "OpenGL renderer" : gl_renderer;
}

D3DDEVICEDESC7 DeviceProfile::Describe(int gl_max_texture_size, int gl_texture_units) {
    D3DDEVICEDESC7 desc{};
    desc.dwDevCaps = (kHardware ? D3DDEVCAPS_HWRASTERIZATION : 0) |
                     (kTransformAndLight ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0);
    D3DPRIMCAPS caps{};
    caps.dwSize = sizeof(caps);
    caps.dwMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    // No ANTIALIASSORTINDEPENDENT (no hardware scene antialiasing) and no
    // ZBUFFERLESSHSR (a depth buffer is needed).
    caps.dwRasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGTABLE;
    // All eight comparison-function flags are set, for depth and alpha tests alike.
    caps.dwZCmpCaps = 0xFF;
    caps.dwAlphaCmpCaps = 0xFF;
    caps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA |
                         D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE;
    // Point and linear only: no mip levels, no anisotropy.
    caps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MINFPOINT |
                               D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    // Lines and triangles report the same primitive caps.
    desc.dpcLineCaps = caps;
    desc.dpcTriCaps = caps;
    desc.dwDeviceRenderBitDepth = DDBD_32;
    desc.dwDeviceZBufferBitDepth = DDBD_32;
    desc.dwMinTextureWidth = 1;
    desc.dwMinTextureHeight = 1;
    // A negative GL value counts as 0. For example, GL reporting 16384 gives 2048, and GL
    // reporting 1024 gives 1024.
    const DWORD max_texture = std::min<DWORD>(kMaxTextureSize, static_cast<DWORD>(std::max(gl_max_texture_size, 0)));
    desc.dwMaxTextureWidth = max_texture;
    desc.dwMaxTextureHeight = max_texture;
    desc.dwMaxTextureRepeat = kMaxTextureRepeat;
    // The aspect-ratio limit equals the side limit, so any shape up to the maximum side is
    // allowed, e.g. 2048 by 1.
    desc.dwMaxTextureAspectRatio = max_texture;
    // For example, 4 GL units give 4 stages and 32 give 8; blend stages and simultaneous textures
    // always match.
    const WORD stages = static_cast<WORD>(std::clamp<int>(gl_texture_units, 0, kMaxTextureStages));
    desc.wMaxTextureBlendStages = stages;
    desc.wMaxSimultaneousTextures = stages;
    desc.dwMaxActiveLights = kMaxLights;
    desc.deviceGUID = IID_IDirect3DTnLHalDevice;
    return desc;
}

}  // namespace zn::d3d7
