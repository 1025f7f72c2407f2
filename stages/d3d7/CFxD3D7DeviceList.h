#pragma once

// The list of Direct3D 7 devices the stage can render with, for one enumeration mode and
// vendor mask at a time. Enumeration is slow and creates devices, so the first process
// that builds a list for a pair publishes it in the named mapping "QDSTGMPF<mode><mask>"
// and every later refresh of that pair, in any process, copies it. The mapping is read and
// written without a lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fxcore/CFxStage.h"
#include "platform/base/WinTypes.h"
#include "stages/d3d7/CFxD3D7DeviceProvider.h"

// FX_STAGE_ENUM: which devices a list holds.
enum FX_STAGE_ENUM : std::uint32_t {
    FX_STAGE_ENUM_HARDWARE = 0x1,
    FX_STAGE_ENUM_SOFTWARE = 0x2,
    FX_STAGE_ENUM_ALL = 0x3,
};

// One device as the list keeps it; driver, device, monitor, flags and vendor are those of
// FxStageDeviceRecord.
struct FxStageDeviceCandidate {
    std::uint32_t unused;
    FxGuid driver;
    FxGuid device;
    std::uint32_t monitor;  // 0 to 4
    std::uint32_t flags;    // FX_STAGE_DEV
    std::uint32_t vendor;   // FX_VENDOR
    char name[256];         // display name shown to the user
    char driver_name[40];
    std::uint32_t own_guid;  // non-zero: the driver has a GUID of its own
    std::uint32_t device_ref;
    std::uint8_t unused2[1032];
    std::uint32_t vendor_id;
    std::uint32_t device_id;
    std::uint8_t unused3[28];
};
static_assert(sizeof(FxStageDeviceCandidate) == 1420);
static_assert(offsetof(FxStageDeviceCandidate, name) == 48);
static_assert(offsetof(FxStageDeviceCandidate, driver_name) == 304);
static_assert(offsetof(FxStageDeviceCandidate, own_guid) == 344);
static_assert(offsetof(FxStageDeviceCandidate, vendor_id) == 1384);

// The record that stores the choice of candidate (tagged as valid).
inline FxStageDeviceRecord FxStageDeviceRecordOf(const FxStageDeviceCandidate& candidate) {
    FxStageDeviceRecord record{};
    record.tag = FX_STAGE_DEVICE_TAG;
    record.driver = candidate.driver;
    record.device = candidate.device;
    record.monitor = candidate.monitor;
    record.flags = candidate.flags;
    record.vendor = candidate.vendor;
    return record;
}

inline constexpr int kFxStageMaxCandidates = 20;
// One fewer than the array holds are ever filled.
inline constexpr int kFxStageCandidateLimit = 19;

// The list's memory image, exactly the content of the shared mapping.
struct FxStageDeviceListImage {
    std::uint32_t enumerated;
    std::uint32_t filtered;
    std::uint32_t mode;         // FX_STAGE_ENUM bits
    std::uint32_t vendor_mask;  // FX_VENDOR bits
    FxStageDeviceCandidate candidates[kFxStageMaxCandidates];
    FxStageDeviceCandidate list[kFxStageMaxCandidates];  // filtered and ranked, best first
    std::uint32_t candidate_count;
    std::uint32_t count;
};
static_assert(sizeof(FxStageDeviceListImage) == 56824);
static_assert(offsetof(FxStageDeviceListImage, list) == 28416);
static_assert(offsetof(FxStageDeviceListImage, candidate_count) == 56816);

class CFxD3D7DeviceList {
public:
    static constexpr const char* kMappingPrefix = "QDSTGMPF";

    // mapping_prefix: the start of the mapping names ("QDSTGMPF"; tests pass a unique one).
    CFxD3D7DeviceList(std::unique_ptr<CFxD3D7DeviceProvider> provider, std::string mapping_prefix = kMappingPrefix);
    ~CFxD3D7DeviceList();
    CFxD3D7DeviceList(const CFxD3D7DeviceList&) = delete;
    CFxD3D7DeviceList& operator=(const CFxD3D7DeviceList&) = delete;

    // Makes the filtered list valid for the pair.
    void Refresh(std::uint32_t mode, std::uint32_t vendor_mask);

    int Count() const { return static_cast<int>(m_image->count); }
    // Entry 0 is the best device; index below Count().
    const FxStageDeviceCandidate& Entry(int index) const { return m_image->list[index]; }
    const FxStageDeviceListImage& Image() const { return *m_image; }
    CFxD3D7DeviceProvider& Provider() { return *m_provider; }

    // Receives the trace lines of the enumeration (discarded when unset).
    void SetTraceSink(std::function<void(const std::string&)> sink) { m_trace = std::move(sink); }

    // The vendor class of a device from its PCI vendor id and display name.
    static std::uint32_t VendorClass(std::uint32_t vendor_id, const char* display_name);
    // The mapping name of a pair, mask in decimal.
    std::string MappingName(std::uint32_t mode, std::uint32_t vendor_mask) const;

private:
    class Enumeration;

    void Enumerate();
    void FilterAndRank();
    void Trace(const std::string& line) const;
    // The handle of the pair's mapping, opened once per process; null when it cannot be made.
    HANDLE MappingFor(const std::string& name, bool* existed);

    std::unique_ptr<CFxD3D7DeviceProvider> m_provider;
    std::string m_prefix;
    std::unique_ptr<FxStageDeviceListImage> m_image;
    std::function<void(const std::string&)> m_trace;
    std::vector<std::pair<std::string, HANDLE>> m_mappings;
};
