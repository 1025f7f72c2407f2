/*
 * Replays a fixed table of drivers and devices through the D3D7 device provider interface, so
 * enumeration and device choice run without hardware. Enumerate visits the drivers in order and
 * traces each one. It asks the sink whether to take the driver and, if so, reports its devices
 * with a callback returning the stored creation result. The inline helpers build the driver
 * records and device descriptions the tables are made of.
 */
#pragma once

// A device provider made of a table: drivers with their devices, each device with the
// outcome of its creation test. Counts how often it was asked to enumerate.

#include <string>
#include <vector>

#include "stages/d3d7/CFxD3D7DeviceProvider.h"

namespace zn::stage::testing {

struct FakeDevice {
    FxStageDeviceInfo info;
    const char* creation_result = nullptr;  // nullptr: usable
};

struct FakeDriver {
    FxStageDriverInfo info;
    std::vector<FakeDevice> devices;
};

class FakeDeviceProvider final : public CFxD3D7DeviceProvider {
public:
    // The counter is optional and not owned; when given, it must outlive the provider.
    explicit FakeDeviceProvider(std::vector<FakeDriver> drivers, int* enumerations = nullptr)
        : m_drivers(std::move(drivers)), m_enumerations(enumerations) {}

    void Enumerate(Sink& sink) override {
        if (m_enumerations)
            ++*m_enumerations;
        for (const FakeDriver& driver : m_drivers) {
            sink.Trace("Checking Driver: " + driver.info.name + "\n");
            // A refused driver still gets its trace line, but none of its devices is reported.
            if (!sink.OnDriver(driver.info))
                continue;
            for (const FakeDevice& device : driver.devices)
                sink.OnDevice(driver.info, device.info, [&device] { return device.creation_result; });
        }
    }
    int DirectXVersion() override { return 0x700; }

private:
    std::vector<FakeDriver> m_drivers;
    int* m_enumerations;
};

// A device description that passes every rule, with the given capabilities.
inline D3DDEVICEDESC7 UsableDesc(bool hardware, bool tnl, bool hwaa, DWORD guid_tag) {
    D3DDEVICEDESC7 desc{};
    desc.dwDevCaps = (hardware ? D3DDEVCAPS_HWRASTERIZATION : 0) | (tnl ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0);
    desc.dpcTriCaps.dwMiscCaps = D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    desc.dpcTriCaps.dwRasterCaps = hwaa ? D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT : 0;
    desc.dwDeviceRenderBitDepth = DDBD_32;
    desc.dwMaxTextureWidth = 2048;
    desc.dwMaxTextureHeight = 2048;
    desc.deviceGUID.Data1 = guid_tag;
    return desc;
}

inline FakeDevice Device(const std::string& name, D3DDEVICEDESC7 desc, const char* creation_result = nullptr) {
    return {{name, name + " description", desc}, creation_result};
}

inline FxStageDriverInfo Driver(const std::string& name, const std::string& description, DWORD vendor_id,
                                DWORD guid_tag = 0) {
    FxStageDriverInfo info;
    // A zero tag means the driver reports no GUID.
    info.has_guid = guid_tag != 0;
    info.guid.data1 = guid_tag;
    info.name = name;
    info.description = description;
    info.vendor_id = vendor_id;
    info.caps2 = DDCAPS2_CANRENDERWINDOWED;
    return info;
}

}  // namespace zn::stage::testing
