/*
 * Implements the DirectDraw object, which doubles as the Direct3D 7 interface, and the two
 * exported entry points. DirectDrawEnumerateEx offers one driver when an EGL display can be
 * acquired. DirectDrawCreateEx accepts only that driver and IDirectDraw7, and creates a GL context
 * owned by the new object. Through that object, surfaces and devices are created on the shared
 * context. Capability, identifier and device queries are answered from DeviceProfile, and exactly
 * one device and one depth format are enumerated.
 */
#include "platform/d3d7/DirectDraw.h"

#include <cstring>

#include "platform/d3d7/D3D7.h"
#include "platform/d3d7/Device.h"
#include "platform/d3d7/DeviceProfile.h"
#include "platform/d3d7/EglDisplay.h"
#include "platform/d3d7/FaultResult.h"
#include "platform/d3d7/Surface.h"

// Our own identifiers: only this layer hands them out and compares them.
extern "C" const IID IID_IDirectDraw7 = {0x5a6e0701, 0x7d2b, 0x4c11, {0x9a, 0x3e, 0x21, 0x64, 0x0b, 0x1d, 0x07, 0x01}};
extern "C" const IID IID_IDirect3D7 = {0x5a6e0702, 0x7d2b, 0x4c11, {0x9a, 0x3e, 0x21, 0x64, 0x0b, 0x1d, 0x07, 0x02}};
// EnumZBufferFormats and CreateDevice accept only this device GUID, and Describe reports it.
extern "C" const CLSID IID_IDirect3DTnLHalDevice = {
    0x5a6e0703, 0x7d2b, 0x4c11, {0x9a, 0x3e, 0x21, 0x64, 0x0b, 0x1d, 0x07, 0x03}};

namespace zn::d3d7 {

namespace {

const GUID kDeviceIdentifier = {0x5a6e0704, 0x7d2b, 0x4c11, {0x9a, 0x3e, 0x21, 0x64, 0x0b, 0x1d, 0x07, 0x04}};

// Copies at most size - 1 characters and always terminates, so longer text is cut off; size must
// be at least 1.
void CopyText(char* out, size_t size, const char* text) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

}  // namespace

HRESULT DirectDraw::Create(DirectDraw** out) {
    *out = nullptr;
    // *out stays null on every path that fails.
    return GuardEdge(FaultResult, [&]() -> HRESULT {
        auto context = GlContext::Create();
        if (!context)
            return DDERR_GENERIC;
        *out = new DirectDraw(context.Value());
        return DD_OK;
    });
}

HRESULT DirectDraw::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return DDERR_INVALIDPARAMS;
    // Both interfaces give the same object with one shared count, so a query for either adds one
    // reference that either interface may release.
    if (iid == IID_IDirectDraw7)
        *out = static_cast<IDirectDraw7*>(this);
    else if (iid == IID_IDirect3D7)
        *out = static_cast<IDirect3D7*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return DD_OK;
}

ULONG DirectDraw::AddRef() {
    return ++m_refs;
}

ULONG DirectDraw::Release() {
    // The decrement is atomic, so only the one Release that reaches zero deletes; the count after
    // the decrement is returned.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND, DWORD flags) {
    // Full-screen exclusive mode has no meaning without a display of our own.
    if (!(flags & DDSCL_NORMAL) || (flags & (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE)))
        return DDERR_UNSUPPORTED;
    return DD_OK;
}

HRESULT DirectDraw::TestCooperativeLevel() {
    // Succeeds only if the context can be made current on this thread; the scope gives it up again
    // on return.
    GlContext::Scope scope(*m_context);
    return scope.Ok() ? DD_OK : DDERR_GENERIC;
}

std::unique_ptr<GlContext::Scope> DirectDraw::HoldContext() {
    auto scope = std::make_unique<GlContext::Scope>(*m_context);
    if (!scope->Ok())
        return nullptr;
    return scope;
}

HRESULT DirectDraw::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
    if (!driver && !emulation)
        return DDERR_INVALIDPARAMS;
    // Each non-null block gets the same caps: nothing but windowed rendering. Fields other than
    // these three are left as the caller had them.
    for (DDCAPS* caps : {driver, emulation}) {
        if (!caps)
            continue;
        caps->dwSize = sizeof(DDCAPS);
        caps->dwCaps = 0;
        caps->dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
    }
    return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(DDSURFACEDESC2* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = sizeof(*desc);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = DeviceProfile::kDisplayWidth;
    desc->dwHeight = DeviceProfile::kDisplayHeight;
    // Four bytes per pixel: 1024 * 4 = 4096 bytes per row.
    desc->lPitch = static_cast<LONG>(DeviceProfile::kDisplayWidth * 4);
    desc->ddpfPixelFormat = Surface::ColourFormat(false);
    return DD_OK;
}

HRESULT DirectDraw::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* id, DWORD) {
    if (!id)
        return DDERR_INVALIDPARAMS;
    // Zeroing first leaves every unset field 0; the flags argument is ignored.
    std::memset(id, 0, sizeof(*id));
    CopyText(id->szDriver, sizeof(id->szDriver), m_context->PlatformName());
    CopyText(id->szDescription, sizeof(id->szDescription),
             DeviceProfile::DescriptionFor(m_context->Renderer()).c_str());
    id->dwVendorId = DeviceProfile::kVendorId;
    id->dwDeviceId = DeviceProfile::kDeviceId;
    id->guidDeviceIdentifier = kDeviceIdentifier;
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, IUnknown* outer) {
    // Aggregation is refused, so any non-null outer fails.
    if (!desc || !out || outer)
        return DDERR_INVALIDPARAMS;
    Surface* surface = nullptr;
    const HRESULT hr = Surface::Create(m_context, *desc, &surface);
    *out = surface;
    return hr;
}

HRESULT DirectDraw::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    // The callback's return value is ignored, so enumeration cannot stop early; with one device
    // this changes nothing.
    D3DDEVICEDESC7 desc = DeviceProfile::Describe(m_context->MaxTextureSize(), m_context->TextureUnits());
    char description[64];
    char name[64];
    CopyText(description, sizeof(description), DeviceProfile::kDeviceDescription);
    CopyText(name, sizeof(name), DeviceProfile::kDeviceName);
    callback(description, name, &desc, context);
    return D3D_OK;
}

HRESULT DirectDraw::EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
    // Only the device GUID this layer reports has a depth format; any other fails.
    if (!callback || !(device == IID_IDirect3DTnLHalDevice))
        return DDERR_INVALIDPARAMS;
    DDPIXELFORMAT format = Surface::DepthFormat();
    callback(&format, context);
    return D3D_OK;
}

HRESULT DirectDraw::CreateDevice(REFCLSID device, IDirectDrawSurface7* target, IDirect3DDevice7** out) {
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // The cast rejects surfaces not made by this layer. The target must be a render target on this
    // same context, because the device draws through it.
    auto* surface = dynamic_cast<Surface*>(target);
    if (!(device == IID_IDirect3DTnLHalDevice) || !surface ||
        surface->SurfaceKind() != Surface::Kind::RenderTarget || surface->Context() != m_context.get())
        return DDERR_INVALIDPARAMS;
    Device* created = nullptr;
    const HRESULT hr = Device::Create(m_context, surface, &created);
    *out = created;
    return hr;
}

}  // namespace zn::d3d7

extern "C" HRESULT DirectDrawEnumerateEx(LPDDENUMCALLBACKEX callback, void* context, DWORD) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    return zn::GuardEdge(zn::d3d7::FaultResult, [&]() -> HRESULT {
        // Without a working EGL display there is no driver to offer.
        if (!zn::d3d7::EglDisplay::Acquire())
            return DD_OK;
        char description[64];
        char name[64];
        zn::d3d7::CopyText(description, sizeof(description), zn::d3d7::DeviceProfile::kDriverDescription);
        zn::d3d7::CopyText(name, sizeof(name), zn::d3d7::DeviceProfile::kDriverName);
        // The one driver is offered with a null GUID, which DirectDrawCreateEx accepts as a driver
        // argument.
        callback(nullptr, description, name, context, nullptr);
        return DD_OK;
    });
}

extern "C" HRESULT DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, IUnknown* outer) {
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    static const GUID kPrimary{};
    // A null driver pointer selects the default; any GUID other than kPrimary, or any aggregation,
    // fails.
    if ((driver && !(*driver == kPrimary)) || outer)
        return DDERR_INVALIDPARAMS;
    if (!(iid == IID_IDirectDraw7))
        return E_NOINTERFACE;
    zn::d3d7::DirectDraw* object = nullptr;
    const HRESULT hr = zn::d3d7::DirectDraw::Create(&object);
    // On success the object's initial reference passes to the caller; on failure *out stays null.
    if (SUCCEEDED(hr))
        *out = static_cast<IDirectDraw7*>(object);
    return hr;
}
