#pragma once

// What the one device of this layer reports, chosen once here. The stage classifies
// devices by these numbers (Direct3D 7 device list and texture set-up).

#include <string>

#include "platform/d3d7/D3DTypes.h"

namespace zn::d3d7 {

struct DeviceProfile {
    // Hardware rasterisation with transform and lighting, without hardware scene
    // antialiasing: the stage then supersamples or smooths edges itself.
    static constexpr bool kHardware = true;
    static constexpr bool kTransformAndLight = true;
    // PCI ids 0: not a vendor the stage knows, so its vendor class is "other" (0x8000)
    // unless the description names a vendor; DescriptionFor() keeps it from doing so.
    static constexpr DWORD kVendorId = 0;
    static constexpr DWORD kDeviceId = 0;
    // Textures up to 2048 texels a side (the stage uses at most 1024), capped by GL.
    static constexpr DWORD kMaxTextureSize = 2048;
    // Texture coordinates may repeat up to 256 times, in coordinate units (not scaled
    // by the texture size): far inside float precision at 2048 texels.
    static constexpr DWORD kMaxTextureRepeat = 256;
    static constexpr DWORD kMaxLights = 8;
    static constexpr WORD kMaxTextureStages = 8;
    // The display the layer pretends to have (GetDisplayMode); nothing is shown on it.
    static constexpr DWORD kDisplayWidth = 1024;
    static constexpr DWORD kDisplayHeight = 768;

    static constexpr const char* kDriverDescription = "Zantrop OpenGL Display Driver";
    static constexpr const char* kDriverName = "display";
    static constexpr const char* kDeviceDescription = "Direct3D 7 on OpenGL 2.1";
    static constexpr const char* kDeviceName = "OpenGL T&L HAL";

    // The device identifier's description: the GL renderer, unless it contains a word
    // by which the stage would class the device as NVIDIA, ATI or Matrox.
    static std::string DescriptionFor(const std::string& gl_renderer);
    // The device description, given what the GL context offers.
    static D3DDEVICEDESC7 Describe(int gl_max_texture_size, int gl_texture_units);
};

}  // namespace zn::d3d7
