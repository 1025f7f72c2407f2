#pragma once

// Where the device list gets its drivers and devices from. The system provider asks
// DirectDraw 7 and Direct3D 7; tests hand in a fake one with a table of drivers and
// devices. The provider only reports: every rule that accepts, names, classes and ranks
// a device belongs to the device list.

#include <functional>
#include <string>

#include "fxcore/CFxStage.h"
#include "platform/d3d7/D3D7.h"

// One DirectDraw driver that could be opened and identified.
struct FxStageDriverInfo {
    bool has_guid = false;  // a driver of its own (a monitor of a multi-monitor system)
    FxGuid guid{};          // all zero for the primary display driver
    std::string name;         // as enumerated: "DISPLAY", "\\.\DISPLAY1", ...
    std::string description;  // the device identifier's description
    DWORD vendor_id = 0;      // PCI ids of the identifier
    DWORD device_id = 0;
    DWORD caps2 = 0;  // DDCAPS.dwCaps2 of the driver
};

// One Direct3D device of a driver.
struct FxStageDeviceInfo {
    std::string name;
    std::string description;
    D3DDEVICEDESC7 desc{};
};

class CFxD3D7DeviceProvider {
public:
    // Runs the creation test of one device: nullptr when a device could be created on a
    // small target, else the trace line that rejects it.
    using CreationTest = std::function<const char*()>;

    class Sink {
    public:
        virtual void Trace(const std::string& line) = 0;
        // false: the driver's devices are not enumerated.
        virtual bool OnDriver(const FxStageDriverInfo& driver) = 0;
        virtual void OnDevice(const FxStageDriverInfo& driver, const FxStageDeviceInfo& device,
                              const CreationTest& test) = 0;

    protected:
        ~Sink() = default;
    };

    virtual ~CFxD3D7DeviceProvider() = default;

    // Every driver (attached and detached secondary ones and non-display devices
    // included) with its devices, in enumeration order. Drivers that cannot be opened
    // are skipped after their "Checking Driver" trace.
    virtual void Enumerate(Sink& sink) = 0;
    // 0x700 when DirectDraw 7 objects can be created, 0 otherwise.
    virtual int DirectXVersion() = 0;
};
