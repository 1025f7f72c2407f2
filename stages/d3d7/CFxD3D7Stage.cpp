/*
 * A Direct3D 7 stage that takes its device from the stored init record or, failing that, from the
 * best entry of the shared device list, and creates the DirectDraw 7 object for its driver.
 * OpenDevice and CloseDevice pair up through m_created_ddraw, and AdjustProjection nudges the
 * projection by part of a pixel from the viewport size.
 */
#include "stages/d3d7/CFxD3D7Stage.h"

#include <cstring>

#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "stages/d3d7/CFxD3D7DeviceList.h"
#include "stages/d3d7/FxStageResults.h"

CFxD3D7Stage::CFxD3D7Stage(CFxD3D7DeviceList& devices, FxRegisterStageRoutine release_routine)
    : CFxD3D7BaseStage(release_routine), m_devices(devices) {}

CFxD3D7Stage::~CFxD3D7Stage() {
    ReleaseDevice();
}

// Uses the screen DC, not a window's, and ReleaseDC returns it the same way.
HDC CFxD3D7Stage::GetDC() { return ::GetDC(nullptr); }

int CFxD3D7Stage::ReleaseDC(HDC dc) { return ::ReleaseDC(nullptr, dc); }

int CFxD3D7Stage::OpenDevice(GUID* device_out) {
    return zn::GuardEdge(kFxFailed, [&] {
        FxStageDeviceRecord record = m_init_record.device;
        if (record.tag != FX_STAGE_DEVICE_TAG) {
            // No stored choice: the best device of every vendor but Matrox and S3.
            m_devices.Refresh(FX_STAGE_ENUM_ALL, 0xFFF5);
            if (m_devices.Count() == 0)
                return kFxStageInitFailed;
            // Entry 0 is the highest scoring device of that list.
            record = FxStageDeviceRecordOf(m_devices.Entry(0));
        }
        // Only some flag bits of the record are kept; supersampling is always added.
        m_device_flags |= (record.flags & 0x17) | kFxStageSupersample;
        if (device_out)
            std::memcpy(device_out, &record.device, sizeof(GUID));

        GUID driver;
        std::memcpy(&driver, &record.driver, sizeof(driver));
        void* created = nullptr;
        if (FAILED(DirectDrawCreateEx(&driver, &created, IID_IDirectDraw7, nullptr)) || !created)
            return kFxStageInitFailed;
        m_ddraw = static_cast<IDirectDraw7*>(created);

        // An NVIDIA hardware device centres texels itself.
        m_devices.Refresh(FX_STAGE_ENUM_HARDWARE, FX_VENDOR_NVIDIA);
        m_vendor_pixel_offset = m_devices.Count() > 0;
        if (m_vendor_pixel_offset)
            m_texel_offset = 0.0f;
        m_created_ddraw = true;
        return 0;
    });
}

int CFxD3D7Stage::OnDeviceOpened() { return 0; }

int CFxD3D7Stage::OnRelease() { return 0; }

int CFxD3D7Stage::CloseDevice() {
    // Only an object this stage created is released; otherwise m_ddraw is left untouched.
    if (m_created_ddraw && m_ddraw)
        m_ddraw->Release();
    if (m_created_ddraw)
        m_ddraw = nullptr;
    m_created_ddraw = false;
    return 0;
}

void CFxD3D7Stage::AdjustProjection(float m[16]) {
    const FxFrameSize viewport = ViewportSize();
    // A zero-sized viewport leaves the matrix unchanged and avoids dividing by zero.
    if (viewport.width == 0 || viewport.height == 0)
        return;
    const float vw = viewport.width;
    const float vh = viewport.height;
    // One pixel spans 2/vw in normalised x, so m[11]/vw shifts by half a pixel: with vw 640 and
    // m[11] 1, m[8] drops by 1/640.
    m[8] -= m[11] / vw;
    if (FieldRendering()) {
        // With m_mirror_y 0 both parities give the non-field shift m[11]/vh; with m_mirror_y 1,
        // parity 1 gives 3·m[11]/(2vh) and the other parity m[11]/(2vh).
        const float shift = m_field_parity == 1 ? 2.0f + m_mirror_y : 2.0f - m_mirror_y;
        m[9] += shift * m[11] / (2.0f * vh);
    } else {
        m[9] += m[11] / vh;
    }
}
