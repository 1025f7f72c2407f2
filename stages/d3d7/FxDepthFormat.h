#pragma once

#include "platform/d3d7/D3D7.h"

// The k-th depth-buffer format of a device whose flags are exactly the depth-buffer
// flag (formats with stencil or other bits are passed over). False past the last one.
bool FxFindDepthFormat(IDirect3D7* d3d, REFCLSID device, DWORD k, DDPIXELFORMAT* format);
