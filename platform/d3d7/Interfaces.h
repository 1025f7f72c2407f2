#pragma once

// The COM-style interfaces of DirectDraw 7 and Direct3D 7 that the render stage calls,
// as C++ abstract classes. Reference counting follows COM: every interface pointer a
// call hands out carries one reference that its receiver releases; QueryInterface of
// IID_IDirect3D7 on an IDirectDraw7 gives the same object under its other interface.
// Methods are declared in the order of their use by the stage, not Windows' vtable
// order: only our own code calls them.

#include "platform/d3d7/D3DTypes.h"
#include "platform/d3d7/DDrawTypes.h"

class IDirectDrawSurface7;
class IDirect3DDevice7;

extern "C" const IID IID_IDirectDraw7;
extern "C" const IID IID_IDirect3D7;
// The one device this layer offers: hardware rasterisation with transform and lighting.
extern "C" const CLSID IID_IDirect3DTnLHalDevice;

using LPDDENUMCALLBACKEX = BOOL (*)(GUID* guid, char* description, char* name, void* context, HMONITOR monitor);
using LPD3DENUMDEVICESCALLBACK7 = HRESULT (*)(char* description, char* name, D3DDEVICEDESC7* desc, void* context);
using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(DDPIXELFORMAT* format, void* context);

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class IDirectDraw7 : public IUnknown {
public:
    // Only DDSCL_NORMAL without a window is supported.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // DD_OK while the rendering context works.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) = 0;
    // The display: 32-bit X8R8G8B8 of the size the layer reports (no real display is used).
    virtual HRESULT GetDisplayMode(DDSURFACEDESC2* desc) = 0;
    virtual HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* id, DWORD flags) = 0;
    // Off-screen 3D targets, depth buffers, textures and system-memory textures.
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, IUnknown* outer) = 0;
    // Surfaces are never lost here; kept for the stage's restore calls.
    virtual HRESULT RestoreAllSurfaces() = 0;

protected:
    ~IDirectDraw7() = default;
};

class IDirect3D7 : public IUnknown {
public:
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) = 0;
    virtual HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
    // The target must be a 3D-capable surface of this DirectDraw object; its attached
    // depth buffer (if any) becomes the device's.
    virtual HRESULT CreateDevice(REFCLSID device, IDirectDrawSurface7* target, IDirect3DDevice7** out) = 0;

protected:
    ~IDirect3D7() = default;
};

class IDirectDrawSurface7 : public IUnknown {
public:
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
    // Row 0 of the locked memory is the top row. Locking a render target reads it back
    // (unless DDLOCK_WRITEONLY); a depth buffer can only be locked DDLOCK_READONLY and
    // gives 32-bit words with the depth in the top 24 bits. Only whole-surface locks.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
    // Unlocking a write-locked colour surface uploads it.
    virtual HRESULT Unlock(RECT* rect) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
    // Whole-surface copy between colour surfaces of the same size and format.
    virtual HRESULT Blt(RECT* dest_rect, IDirectDrawSurface7* source, RECT* source_rect, DWORD flags,
                        DDBLTFX* fx) = 0;
    virtual HRESULT AddAttachedSurface(IDirectDrawSurface7* depth) = 0;
    virtual HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface7* depth) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;

protected:
    ~IDirectDrawSurface7() = default;
};

class IDirect3DDevice7 : public IUnknown {
public:
    virtual HRESULT GetCaps(D3DDEVICEDESC7* desc) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
    virtual HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Without rectangles the whole viewport is cleared; rectangles are cut to the viewport.
    virtual HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT SetMaterial(D3DMATERIAL7* material) = 0;
    virtual HRESULT SetLight(DWORD index, D3DLIGHT7* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) = 0;
    virtual HRESULT ValidateDevice(DWORD* passes) = 0;
    // Triangle lists of D3DFVF_XYZ [| D3DFVF_NORMAL] | D3DFVF_TEXn vertices (2D coordinates).
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count,
                                  DWORD flags) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count,
                                         WORD* indices, DWORD index_count, DWORD flags) = 0;

protected:
    ~IDirect3DDevice7() = default;
};
