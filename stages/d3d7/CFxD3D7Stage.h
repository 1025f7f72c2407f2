#pragma once

// The final stage class: opens its own DirectDraw object on the device chosen by the user
// (or the best one of the device list) and corrects the projection by half a pixel.

#include "stages/d3d7/CFxD3D7BaseStage.h"

class CFxD3D7DeviceList;

class CFxD3D7Stage final : public CFxD3D7BaseStage {
public:
    // The device list is shared with the library's exports and outlives the stage.
    CFxD3D7Stage(CFxD3D7DeviceList& devices, FxRegisterStageRoutine release_routine);
    ~CFxD3D7Stage() override;

    HDC GetDC() override;
    int ReleaseDC(HDC dc) override;
    int OpenDevice(GUID* device_out) override;
    int OnDeviceOpened() override;
    int OnRelease() override;
    int CloseDevice() override;
    void AdjustProjection(float m[16]) override;

    bool VendorPixelOffset() const { return m_vendor_pixel_offset; }

private:
    CFxD3D7DeviceList& m_devices;
    bool m_created_ddraw = false;
    bool m_vendor_pixel_offset = false;
};
