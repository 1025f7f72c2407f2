#pragma once

// Texture surfaces the stage deleted, kept for the next texture of the same size, memory
// and format: a transition makes its textures anew at every start, and a new surface
// costs its memory and its GL storage afresh (every page faulted in again). A surface
// handed out again is cleared to zero, as a new one starts.

#include <cstddef>
#include <vector>

#include "platform/d3d7/D3D7.h"

class FxSpareSurfaces {
public:
    FxSpareSurfaces() = default;
    ~FxSpareSurfaces() { Clear(); }
    FxSpareSurfaces(const FxSpareSurfaces&) = delete;
    FxSpareSurfaces& operator=(const FxSpareSurfaces&) = delete;

    // Takes over the caller's reference to `surface`. A surface that someone else still
    // holds, or one beyond the limit, is released instead.
    void Keep(IDirectDrawSurface7* surface);
    // A kept surface that CreateSurface would make from `desc` (size, pixel format, kind
    // of memory), cleared to zero, with the caller's reference; nullptr when none is kept
    // or clearing fails.
    IDirectDrawSurface7* Take(const DDSURFACEDESC2& desc);
    // Releases every kept surface (before their DirectDraw object goes).
    void Clear();

private:
    struct Spare {
        IDirectDrawSurface7* surface;
        DWORD width;
        DWORD height;
        DWORD caps;
        DDPIXELFORMAT format;
    };

    // Enough for the textures and system copies of one transition.
    static constexpr std::size_t kMaxKept = 8;

    std::vector<Spare> m_kept;
};
