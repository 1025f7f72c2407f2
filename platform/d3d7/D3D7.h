#pragma once

// DirectDraw 7 and Direct3D 7 as the render stage calls them, on OpenGL through EGL
// (no window, no display needed). Linked into the render stage as the static library
// zn_d3d7.
//
// One driver is enumerated (the primary, GUID NULL) with one Direct3D device,
// IID_IDirect3DTnLHalDevice: hardware rasterisation and transform and lighting, no
// hardware antialiasing, 32-bit X8R8G8B8 / A8R8G8B8 textures and targets, a 24-bit
// depth buffer read back as 32-bit words. What it reports is fixed in DeviceProfile.h.
//
// Threads: objects may be used from several threads in turn, never at the same time.
// The GL context is current on the calling thread only during a call, or from
// BeginScene to EndScene.

#include "platform/d3d7/D3DTypes.h"
#include "platform/d3d7/DDrawTypes.h"
#include "platform/d3d7/Interfaces.h"

// Calls `callback` once per driver: guid NULL for the primary driver, its description
// and name. Flags (DDENUM_*) are accepted; there are no secondary drivers.
extern "C" HRESULT DirectDrawEnumerateEx(LPDDENUMCALLBACKEX callback, void* context, DWORD flags);

// Creates the DirectDraw object of a driver (NULL or an all-zero GUID: the primary)
// with interface IID_IDirectDraw7. *out receives one reference.
extern "C" HRESULT DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, IUnknown* outer);
