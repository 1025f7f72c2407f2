#pragma once

#include <atomic>
#include <memory>

#include "platform/d3d7/GlContext.h"
#include "platform/d3d7/Interfaces.h"

namespace zn::d3d7 {

// The DirectDraw object, which is also its Direct3D interface (one reference count, as
// QueryInterface between the two gives the same object). It owns one GL context, which
// its surfaces and devices share and keep alive.
class DirectDraw final : public IDirectDraw7, public IDirect3D7 {
public:
    static HRESULT Create(DirectDraw** out);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT TestCooperativeLevel() override;
    HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) override;
    HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override;
    HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* id, DWORD flags) override;
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, IUnknown* outer) override;
    HRESULT RestoreAllSurfaces() override { return DD_OK; }

    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) override;
    HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override;
    HRESULT CreateDevice(REFCLSID device, IDirectDrawSurface7* target, IDirect3DDevice7** out) override;

    // Makes the context current on this thread until the returned scope ends (null when
    // another thread holds it): the surfaces and devices switch nothing for calls of this
    // thread in between. The scope must end on this thread, before the object goes.
    std::unique_ptr<GlContext::Scope> HoldContext();

private:
    explicit DirectDraw(std::shared_ptr<GlContext> context) : m_context(std::move(context)) {}
    ~DirectDraw() = default;

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<GlContext> m_context;
};

}  // namespace zn::d3d7
