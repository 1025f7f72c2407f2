#include "stages/d3d7/FxSpareSurfaces.h"

#include <cstring>

namespace {

// The caps that decide what kind of surface a description makes.
constexpr DWORD kKindCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE | DDSCAPS_ZBUFFER;

bool SameFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
    return a.dwFlags == b.dwFlags && a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask &&
           a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

// Zero in every byte of the surface's memory; the GL copy follows when drawn from. A fill
// tells the surface its memory is as new; a surface that cannot fill is written through
// a lock.
bool ClearToZero(IDirectDrawSurface7* surface) {
    DDBLTFX fill{};
    fill.dwSize = sizeof(fill);
    if (SUCCEEDED(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill)))
        return true;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return false;
    if (desc.lpSurface && desc.lPitch > 0)
        std::memset(desc.lpSurface, 0, static_cast<std::size_t>(desc.lPitch) * desc.dwHeight);
    return SUCCEEDED(surface->Unlock(nullptr)) && desc.lpSurface;
}

}  // namespace

void FxSpareSurfaces::Keep(IDirectDrawSurface7* surface) {
    if (!surface)
        return;
    // Another holder (a device's texture stage) would see the next owner's pixels.
    surface->AddRef();
    const bool only_holder = surface->Release() == 1;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (!only_holder || m_kept.size() == kMaxKept || FAILED(surface->GetSurfaceDesc(&desc))) {
        surface->Release();
        return;
    }
    m_kept.push_back({surface, desc.dwWidth, desc.dwHeight, desc.ddsCaps.dwCaps & kKindCaps, desc.ddpfPixelFormat});
}

IDirectDrawSurface7* FxSpareSurfaces::Take(const DDSURFACEDESC2& desc) {
    for (auto spare = m_kept.begin(); spare != m_kept.end(); ++spare) {
        if (spare->width != desc.dwWidth || spare->height != desc.dwHeight || spare->caps != (desc.ddsCaps.dwCaps & kKindCaps) ||
            !SameFormat(spare->format, desc.ddpfPixelFormat))
            continue;
        IDirectDrawSurface7* surface = spare->surface;
        m_kept.erase(spare);
        if (ClearToZero(surface))
            return surface;
        surface->Release();
        return nullptr;
    }
    return nullptr;
}

void FxSpareSurfaces::Clear() {
    for (const Spare& spare : m_kept)
        spare.surface->Release();
    m_kept.clear();
}
