#pragma once

// The stage's texture handle: one DirectDraw texture surface. Callers keep it opaque.

#include "platform/d3d7/D3D7.h"

struct FxStageTexture {
    IDirectDrawSurface7* surface = nullptr;
    DWORD width = 0;  // the surface's power-of-two size
    DWORD height = 0;
    // The stage's device the surface was made for (see CFxD3D7BaseStage::m_device_generation).
    unsigned generation = 0;
};
