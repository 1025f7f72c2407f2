/*
 * Builds the ranked list of Direct3D 7 devices for one enumeration mode and vendor mask, sharing
 * the result between processes through a named file mapping. Refresh either adopts a complete list
 * already published in the mapping for the pair, or clears the image, runs the provider through an
 * Enumeration sink that rejects unsuitable drivers and devices and stores named candidates, then
 * filters and sorts them and publishes the image. The provider must report into the image only
 * after Refresh has stored the pair's mode and mask there, because the sink's preselection reads
 * them.
 */
#include "stages/d3d7/CFxD3D7DeviceList.h"

#include <algorithm>
#include <cstring>

#include "platform/base/AsciiCase.h"
#include "platform/kernel/Kernel.h"
#include "stages/d3d7/FxStageText.h"

namespace {

bool IsHardware(const FxStageDeviceCandidate& c) { return (c.flags & FX_STAGE_DEV_HARDWARE) != 0; }

// The monitor number of a driver name "\\.\DISPLAY1" to "\\.\DISPLAY4"; 0 for any other.
std::uint32_t MonitorOf(const std::string& driver_name) {
    // Compared in lower case, so "\\.\Display2" gives 2, while "\\.\DISPLAY5" or plain "DISPLAY"
    // gives 0.
    const std::string lower = zn::ToLowerAscii(driver_name);
    for (std::uint32_t n = 1; n <= 4; ++n)
        if (lower == "\\\\.\\display" + std::to_string(n))
            return n;
    return 0;
}

// These are the only capabilities a candidate keeps; Score, Selected and the stored device record
// all read this set of bits rather than the descriptor.
std::uint32_t DeviceFlags(const D3DDEVICEDESC7& desc) {
    std::uint32_t flags = 0;
    if (desc.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION)
        flags |= FX_STAGE_DEV_HARDWARE;
    if (desc.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
        flags |= FX_STAGE_DEV_TNL;
    if (desc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT)
        flags |= FX_STAGE_DEV_HWAA;
    if (desc.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_MIPLINEAR)
        flags |= FX_STAGE_DEV_MIPLINEAR;
    if (desc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR)
        flags |= FX_STAGE_DEV_NOZBUFFER;
    return flags;
}

// Hardware weighs 3 and antialiasing and TNL 1 each, so a bare hardware device (3) outranks a
// software one with both extras (2), and hardware with both scores 5.
int Score(const FxStageDeviceCandidate& c) {
    return 3 * ((c.flags & FX_STAGE_DEV_HARDWARE) ? 1 : 0) + ((c.flags & FX_STAGE_DEV_HWAA) ? 1 : 0) +
           ((c.flags & FX_STAGE_DEV_TNL) ? 1 : 0);
}

// Whether a candidate belongs in the list of a mode and vendor mask.
bool Selected(const FxStageDeviceCandidate& c, std::uint32_t mode, std::uint32_t vendor_mask) {
    // Hardware devices must match both the mode and the vendor mask; software devices ignore the
    // vendor mask, since only the mode bit is checked.
    if (IsHardware(c))
        return (mode & FX_STAGE_ENUM_HARDWARE) && (c.vendor & vendor_mask);
    return (mode & FX_STAGE_ENUM_SOFTWARE) != 0;
}

}  // namespace

// Receives the provider's drivers and devices and applies the acceptance rules.
class CFxD3D7DeviceList::Enumeration final : public CFxD3D7DeviceProvider::Sink {
public:
    explicit Enumeration(CFxD3D7DeviceList& list) : m_list(list) {}

    void Trace(const std::string& line) override { m_list.Trace(line); }

    // Returning false makes the provider skip every device of this driver.
    bool OnDriver(const FxStageDriverInfo& driver) override {
        if (!(driver.caps2 & DDCAPS2_CANRENDERWINDOWED)) {
            Trace("Device Rejected-> can't render to Window\n");
            return false;
        }
        return true;
    }

    void OnDevice(const FxStageDriverInfo& driver, const FxStageDeviceInfo& device,
                  const CFxD3D7DeviceProvider::CreationTest& test) override {
        const D3DDEVICEDESC7& desc = device.desc;
        const std::uint32_t flags = DeviceFlags(desc);
        Trace(std::string(60, '=') + "\n");
        Trace("Checking Device: " + device.name + " : " + device.description + "\n");
        if (flags & FX_STAGE_DEV_HARDWARE)
            Trace("Device is Hardware\n");
        if (flags & FX_STAGE_DEV_TNL)
            Trace("Device can do TNL\n");
        if (desc.dwDeviceRenderBitDepth & DDBD_24)
            Trace("Device can do 24 Bit\n");
        if (flags & FX_STAGE_DEV_HWAA)
            Trace("Device can do HW-AA\n");
        if (flags & FX_STAGE_DEV_NOZBUFFER)
            Trace("Device doesn't need z-buffer\n");

        // A non-hardware device of a driver with its own GUID is dropped without a rejection
        // trace.
        if (driver.has_guid && !(flags & FX_STAGE_DEV_HARDWARE))
            return;
        // Both dimensions must reach 1024; for example, 2048x512 is rejected.
        if (desc.dwMaxTextureWidth < 1024 || desc.dwMaxTextureHeight < 1024) {
            Trace("Device Rejected-> no large Textures\n");
            Trace(std::to_string(desc.dwMaxTextureWidth) + "x" + std::to_string(desc.dwMaxTextureHeight) + "\n");
            return;
        }
        if (!(desc.dwDeviceRenderBitDepth & DDBD_32)) {
            Trace("Device Rejected-> no 32 Bit Render Mode\n");
            return;
        }
        if (!(desc.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLCCW)) {
            Trace("Device Rejected-> no CCW culling\n");
            return;
        }
        if (!(desc.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLCW)) {
            Trace("Device Rejected-> no CW culling\n");
            return;
        }

        FxStageDeviceCandidate candidate{};
        // The primary display driver has no GUID of its own, so its candidate keeps an all-zero
        // driver GUID.
        candidate.driver = driver.has_guid ? driver.guid : FxGuid{};
        static_assert(sizeof(candidate.device) == sizeof(desc.deviceGUID));
        // Copied bytewise because the descriptor's GUID type differs from FxGuid; the assertion
        // keeps the sizes equal.
        std::memcpy(&candidate.device, &desc.deviceGUID, sizeof(candidate.device));
        candidate.flags = flags;
        candidate.monitor = MonitorOf(driver.name);
        std::string name;
        if (flags & FX_STAGE_DEV_HARDWARE) {
            // The description is first cut to fit 255 bytes of UTF-8; from 25 bytes on it becomes
            // its first 22 bytes plus "...", so a 30-byte description ends up 25 bytes long.
            std::string description = driver.description.substr(0, zn::Utf8FitLength(driver.description, 255));
            if (description.size() >= 25)
                description = description.substr(0, zn::Utf8FitLength(description, 22)) + "...";
            name = description + " - " + device.name;
        } else {
            name = device.name;
        }
        // A monitor number prefixes the name, for example "(2)Card - Device".
        if (candidate.monitor)
            name = "(" + std::to_string(candidate.monitor) + ")" + name;
        FxCopyField(candidate.name, sizeof(candidate.name), name);
        FxCopyField(candidate.driver_name, sizeof(candidate.driver_name), driver.name);
        candidate.own_guid = driver.has_guid ? 1 : 0;
        candidate.vendor_id = driver.vendor_id;
        candidate.device_id = driver.device_id;
        // Classified by the finished display name, including any monitor prefix and shortening.
        candidate.vendor = VendorClass(driver.vendor_id, candidate.name);

        // The pair was written into the image by Refresh before enumeration began.
        const FxStageDeviceListImage& image = *m_list.m_image;
        if (!Selected(candidate, image.mode, image.vendor_mask)) {
            Trace("Device Rejected-> didn't match preselection in Init()\n");
            return;
        }
        // The creation test runs last, only for devices that passed every cheap check; a missing
        // test counts as passing.
        if (const char* rejected = test ? test() : nullptr) {
            Trace(rejected);
            Trace("Device Rejected-> can't Render\n");
            return;
        }
        Add(candidate);
        // A hardware antialiasing device is listed a second time without HWAA, so its copy scores
        // one lower and ranks behind it.
        if ((flags & FX_STAGE_DEV_HARDWARE) && (flags & FX_STAGE_DEV_HWAA)) {
            candidate.flags &= ~FX_STAGE_DEV_HWAA;
            FxCopyField(candidate.name, sizeof(candidate.name), name + " (Software Antialiasing)");
            Add(candidate);
        }
        Trace(std::string(60, '=') + "\n");
        Trace("Device ACCEPTED\n");
        Trace(std::string(60, '=') + "\n");
    }

private:
    // At most kFxStageCandidateLimit entries are stored; later accepted devices are dropped
    // without a trace.
    void Add(const FxStageDeviceCandidate& candidate) {
        FxStageDeviceListImage& image = *m_list.m_image;
        if (image.candidate_count < kFxStageCandidateLimit)
            image.candidates[image.candidate_count++] = candidate;
    }

    CFxD3D7DeviceList& m_list;
};

// The image is value-initialised, so Count is 0 until the first Refresh.
CFxD3D7DeviceList::CFxD3D7DeviceList(std::unique_ptr<CFxD3D7DeviceProvider> provider, std::string mapping_prefix)
    : m_provider(std::move(provider)), m_prefix(std::move(mapping_prefix)),
      m_image(std::make_unique<FxStageDeviceListImage>()) {
    m_image->mode = FX_STAGE_ENUM_ALL;
}

// Each named mapping stays open for this object's lifetime, which keeps a published list available
// to other processes while this object lives.
CFxD3D7DeviceList::~CFxD3D7DeviceList() {
    for (auto& [name, handle] : m_mappings)
        CloseHandle(handle);
}

// Known PCI ids decide first; only unknown ids fall back to name matching, checked in the order
// matroxnvidiaati.
std::uint32_t CFxD3D7DeviceList::VendorClass(std::uint32_t vendor_id, const char* display_name) {
    switch (vendor_id) {
    case 0x1002:
        return FX_VENDOR_ATI;
    case 0x5333:
        return FX_VENDOR_S3;
    case 0x10DE:
        return FX_VENDOR_NVIDIA;
    default:
        break;
    }
    // A null name is treated as empty and yields FX_VENDOR_OTHER.
    const std::string lower = zn::ToLowerAscii(display_name ? display_name : "");
    if (lower.find("matrox") != std::string::npos)
        return FX_VENDOR_MATROX;
    if (lower.find("nvidia") != std::string::npos)
        return FX_VENDOR_NVIDIA;
    if (lower.find("ati") != std::string::npos)
        return FX_VENDOR_ATI;
    return FX_VENDOR_OTHER;
}

// Both numbers are appended in decimal without a separator; mode 3 with mask 0xFFF5 gives prefix +
// "3" + "65525".
std::string CFxD3D7DeviceList::MappingName(std::uint32_t mode, std::uint32_t vendor_mask) const {
    return m_prefix + std::to_string(mode) + std::to_string(vendor_mask);
}

void CFxD3D7DeviceList::Trace(const std::string& line) const {
    if (m_trace)
        m_trace(line);
}

// Handles are cached by name, and a name already held reports existed as true, so a repeated
// Refresh of a pair reads back the list this process published.
HANDLE CFxD3D7DeviceList::MappingFor(const std::string& name, bool* existed) {
    for (auto& [held, handle] : m_mappings) {
        if (held == name) {
            *existed = true;
            return handle;
        }
    }
    // A page-file backed mapping sized to one image; GetLastError must be read straight after this
    // call to tell a new mapping from one another handle created. On failure existed is left
    // unchanged.
    HANDLE handle = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(FxStageDeviceListImage), name.c_str());
    if (!handle)
        return nullptr;
    *existed = GetLastError() == ERROR_ALREADY_EXISTS;
    m_mappings.emplace_back(name, handle);
    return handle;
}

// With no mapping or no view, the list is built locally and nothing is published, so every such
// Refresh enumerates again.
void CFxD3D7DeviceList::Refresh(std::uint32_t mode, std::uint32_t vendor_mask) {
    bool existed = false;
    HANDLE mapping = MappingFor(MappingName(mode, vendor_mask), &existed);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(FxStageDeviceListImage)) : nullptr;

    if (view && existed) {
        // A list another process is still building (flags not yet set) or one that does
        // not belong to this pair is built again here rather than taken as empty.
        auto published = std::make_unique<FxStageDeviceListImage>();
        // Copied out once so that the checks and adoption work on a snapshot the other process
        // cannot change midway.
        std::memcpy(published.get(), view, sizeof(FxStageDeviceListImage));
        // Counts are bounded so that later loops over the adopted image cannot run past either
        // array.
        if (published->enumerated && published->filtered && published->mode == mode &&
            published->vendor_mask == vendor_mask && published->candidate_count <= kFxStageMaxCandidates &&
            published->count <= kFxStageMaxCandidates) {
            // Every slot of both arrays, used or not, gets terminated strings, so names read from
            // the mapping are always bounded.
            for (auto* entries : {published->candidates, published->list})
                for (int i = 0; i < kFxStageMaxCandidates; ++i) {
                    entries[i].name[sizeof(entries[i].name) - 1] = '\0';
                    entries[i].driver_name[sizeof(entries[i].driver_name) - 1] = '\0';
                }
            m_image = std::move(published);
            UnmapViewOfFile(view);
            return;
        }
    }

    // Zeroing clears both arrays, the counts and the completion flags before rebuilding.
    std::memset(m_image.get(), 0, sizeof(FxStageDeviceListImage));
    m_image->mode = mode;
    m_image->vendor_mask = vendor_mask;
    Enumerate();
    FilterAndRank();
    m_image->enumerated = 1;
    m_image->filtered = 1;
    // Publishes the whole image, flags included, so later readers of this pair adopt it instead of
    // enumerating.
    if (view) {
        std::memcpy(view, m_image.get(), sizeof(FxStageDeviceListImage));
        UnmapViewOfFile(view);
    }
}

// Candidates accumulate in the image through Enumeration::Add while the provider calls back.
void CFxD3D7DeviceList::Enumerate() {
    m_image->candidate_count = 0;
    Enumeration enumeration(*this);
    m_provider->Enumerate(enumeration);
}

// The candidates are filtered into list and then ranked by Score.
void CFxD3D7DeviceList::FilterAndRank() {
    FxStageDeviceListImage& image = *m_image;
    std::memset(image.list, 0, sizeof(image.list));
    image.count = 0;
    const std::uint32_t candidates = std::min<std::uint32_t>(image.candidate_count, kFxStageMaxCandidates);
    // If any candidate comes from a driver with its own GUID, the primary driver's hardware
    // entries are treated as duplicates; software entries are always kept.
    bool any_own_guid = false;
    for (std::uint32_t i = 0; i < candidates; ++i)
        any_own_guid = any_own_guid || image.candidates[i].own_guid;
    for (std::uint32_t i = 0; i < candidates; ++i) {
        const FxStageDeviceCandidate& c = image.candidates[i];
        if (!Selected(c, image.mode, image.vendor_mask))
            continue;
        // On multi-monitor systems the primary display is enumerated a second time.
        if (IsHardware(c) && !c.own_guid && any_own_guid)
            continue;
        image.list[image.count++] = c;
    }
    // A bubble sort swapping only on a strictly lower score keeps enumeration order among equal
    // scores.
    for (std::uint32_t pass = 0; pass + 1 < image.count; ++pass)
        for (std::uint32_t i = 0; i + 1 < image.count - pass; ++i)
            if (Score(image.list[i]) < Score(image.list[i + 1]))
                std::swap(image.list[i], image.list[i + 1]);
}
