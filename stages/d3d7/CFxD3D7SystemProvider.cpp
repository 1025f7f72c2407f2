/*
 * Enumerates the system's DirectDraw drivers, opens each in turn, and reports it with its
 * identifier and caps to a sink. When the sink accepts a driver, each of that driver's Direct3D
 * devices is reported along with a callable that runs a creation test. The enumeration callbacks
 * only copy into vectors, so the COM objects are created after enumeration has finished, one
 * driver at a time. Each driver's objects are released before the next driver is opened. The
 * creation test returns null when a device could be created, else a rejection message.
 * DirectXVersion only checks whether a DirectDraw 7 object can be created.
 */
#include "stages/d3d7/CFxD3D7SystemProvider.h"

#include <cstring>
#include <vector>

#include "stages/d3d7/FxDepthFormat.h"

namespace {

// One driver as the enumeration reports it. has_guid is false when the callback's GUID pointer was
// null; that null is passed on to DirectDrawCreateEx later.
struct EnumeratedDriver {
    bool has_guid = false;
    GUID guid{};
    std::string description;
    std::string name;
};

// Null strings become empty. Returning TRUE lets the enumeration go on through all drivers.
BOOL CollectDriver(GUID* guid, char* description, char* name, void* context, HMONITOR) {
    auto* drivers = static_cast<std::vector<EnumeratedDriver>*>(context);
    EnumeratedDriver driver;
    driver.has_guid = guid != nullptr;
    if (guid)
        driver.guid = *guid;
    driver.description = description ? description : "";
    driver.name = name ? name : "";
    drivers->push_back(std::move(driver));
    return TRUE;
}

// A null device description is skipped. D3DENUMRET_OK continues the enumeration.
HRESULT CollectDevice(char* description, char* name, D3DDEVICEDESC7* desc, void* context) {
    auto* devices = static_cast<std::vector<FxStageDeviceInfo>*>(context);
    if (desc)
        devices->push_back({name ? name : "", description ? description : "", *desc});
    return D3DENUMRET_OK;
}

template <typename T>
void ReleaseAndClearCFxD3D7SystemProvider(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

// Creates a device of the driver on a small target and releases everything again.
const char* RunCreationTest(IDirectDraw7* ddraw, IDirect3D7* d3d, const D3DDEVICEDESC7& desc) {
    // Hardware-rasterizing devices are tested on video-memory surfaces, all others on
    // system-memory surfaces.
    const bool hardware = (desc.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
    const DWORD memory = hardware ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    DDSURFACEDESC2 target_desc{};
    target_desc.dwSize = sizeof(target_desc);
    target_desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    target_desc.dwWidth = 320;
    target_desc.dwHeight = 240;
    target_desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | memory;
    target_desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    target_desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    target_desc.ddpfPixelFormat.dwRGBBitCount = 32;
    target_desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    target_desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
    target_desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    IDirectDrawSurface7* target = nullptr;
    if (FAILED(ddraw->CreateSurface(&target_desc, &target, nullptr)) || !target)
        return "Device Rejected-> no Rendersurface\n";

    // Stays null only if a device was created; every rejection path sets a message.
    const char* result = nullptr;
    IDirect3DDevice7* device = nullptr;
    // Devices with ZBUFFERLESSHSR are created on the bare target, with no depth buffer.
    if (desc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR) {
        if (FAILED(d3d->CreateDevice(desc.deviceGUID, target, &device)))
            result = "Device Rejected-> can't create 32 Bit D3D Device\n";
    } else {
        // Tries the exactly flagged depth formats in order, k = 0, 1, 2. The loop ends on the
        // first device created (result stays null), on running out of formats, or on a depth
        // surface that can't be created or attached. A failed CreateDevice moves on to the next
        // format.
        for (DWORD k = 0;; ++k) {
            DDPIXELFORMAT depth_format{};
            if (!FxFindDepthFormat(d3d, desc.deviceGUID, k, &depth_format)) {
                result = "Device Rejected-> no valid ZBuffer\n";
                break;
            }
            DDSURFACEDESC2 depth_desc{};
            depth_desc.dwSize = sizeof(depth_desc);
            depth_desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            depth_desc.dwWidth = 320;
            depth_desc.dwHeight = 240;
            depth_desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | memory;
            depth_desc.ddpfPixelFormat = depth_format;
            IDirectDrawSurface7* depth = nullptr;
            if (FAILED(ddraw->CreateSurface(&depth_desc, &depth, nullptr)) || !depth) {
                result = "Device Rejected-> can't create ZBuffer Surface\n";
                break;
            }
            if (FAILED(target->AddAttachedSurface(depth))) {
                depth->Release();
                result = "Device Rejected-> can't attach ZBuffer Surface\n";
                break;
            }
            // The device is only a test: it is released at once, and the depth buffer is detached
            // and released.
            if (SUCCEEDED(d3d->CreateDevice(desc.deviceGUID, target, &device))) {
                ReleaseAndClearCFxD3D7SystemProvider(device);
                target->DeleteAttachedSurface(0, depth);
                depth->Release();
                break;
            }
            // Detached before the next format, so the target never carries two depth buffers.
            target->DeleteAttachedSurface(0, depth);
            depth->Release();
        }
    }
    // Releases the device created in the depth-less branch; in the depth branch the pointer is
    // already null here.
    ReleaseAndClearCFxD3D7SystemProvider(device);
    target->Release();
    return result;
}

}  // namespace

void CFxD3D7SystemProvider::Enumerate(Sink& sink) {
    std::vector<EnumeratedDriver> drivers;
    // Secondary and non-display devices are enumerated as well.
    DirectDrawEnumerateEx(&CollectDriver, &drivers,
                          DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES);
    for (EnumeratedDriver& enumerated : drivers) {
        sink.Trace("Checking Driver: " + enumerated.name + "\n");
        IDirectDraw7* ddraw = nullptr;
        IDirect3D7* d3d = nullptr;
        // A driver that can't be opened is skipped after its trace line, without being reported to
        // the sink.
        if (FAILED(DirectDrawCreateEx(enumerated.has_guid ? &enumerated.guid : nullptr, reinterpret_cast<void**>(&ddraw),
                                      IID_IDirectDraw7, nullptr)) ||
            !ddraw)
            continue;
        DDDEVICEIDENTIFIER2 identifier{};
        DDCAPS caps{};
        caps.dwSize = sizeof(caps);
        // The normal cooperative level needs no window. Any failing step skips the driver and
        // releases whatever was obtained.
        if (FAILED(ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL)) ||
            FAILED(ddraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d))) || !d3d ||
            FAILED(ddraw->GetDeviceIdentifier(&identifier, 0)) || FAILED(ddraw->GetCaps(&caps, nullptr))) {
            ReleaseAndClearCFxD3D7SystemProvider(d3d);
            ddraw->Release();
            continue;
        }
        // Forces a terminator so the string copy below stops inside the buffer.
        identifier.szDescription[sizeof(identifier.szDescription) - 1] = '\0';
        FxStageDriverInfo driver;
        driver.has_guid = enumerated.has_guid;
        if (enumerated.has_guid)
            std::memcpy(&driver.guid, &enumerated.guid, sizeof(driver.guid));
        driver.name = enumerated.name;
        driver.description = identifier.szDescription;
        driver.vendor_id = identifier.dwVendorId;
        driver.device_id = identifier.dwDeviceId;
        driver.caps2 = caps.dwCaps2;
        // The sink decides whether the driver's devices are enumerated at all.
        if (sink.OnDriver(driver)) {
            std::vector<FxStageDeviceInfo> devices;
            d3d->EnumDevices(&CollectDevice, &devices);
            // The lambda captures ddraw, d3d and device by reference, so it can only be called
            // during OnDevice; both COM objects are released right after this loop.
            for (const FxStageDeviceInfo& device : devices)
                sink.OnDevice(driver, device, [&]() { return RunCreationTest(ddraw, d3d, device.desc); });
        }
        d3d->Release();
        ddraw->Release();
    }
}

// Returns 0x700 when a DirectDraw 7 object can be created on the default driver, else 0.
int CFxD3D7SystemProvider::DirectXVersion() {
    IDirectDraw7* ddraw = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&ddraw), IID_IDirectDraw7, nullptr)) || !ddraw)
        return 0;
    ddraw->Release();
    return 0x700;
}
