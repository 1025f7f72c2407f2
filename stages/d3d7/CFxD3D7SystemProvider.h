#pragma once

// The device provider of the running system: the drivers and devices DirectDraw 7 and
// Direct3D 7 enumerate, with the creation test on a 320 x 240 target.

#include "stages/d3d7/CFxD3D7DeviceProvider.h"

class CFxD3D7SystemProvider final : public CFxD3D7DeviceProvider {
public:
    void Enumerate(Sink& sink) override;
    int DirectXVersion() override;
};
