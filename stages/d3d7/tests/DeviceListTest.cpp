/*
 * Checks CFxD3D7DeviceList against fake drivers: which devices it accepts, how it ranks and names
 * them, how the filter and vendor mask narrow the list, and how vendors are classed. It also
 * checks the limit of 19 entries with cut names, and that a second process reads a list from the
 * named mapping instead of enumerating. The last test runs the system provider over a real OpenGL
 * context. TracedList gives each list a unique mapping prefix and collects its trace text, which
 * several tests search for rejection lines.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d7/DeviceProfile.h"
#include "platform/d3d7/GlContext.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"
#include "stages/d3d7/CFxD3D7DeviceList.h"
#include "stages/d3d7/CFxD3D7SystemProvider.h"
#include "stages/d3d7/tests/FakeDeviceProvider.h"

namespace {

using namespace zn::stage::testing;

// Copies the compared fields of an entry into a value type so EXPECT_EQ can compare whole lists;
// PrintTo below makes gtest print each entry readably on a mismatch.
struct Listed {
    std::string name;
    std::uint32_t flags;
    std::uint32_t vendor;
    std::uint32_t monitor;
};

std::vector<Listed> ListOf(const CFxD3D7DeviceList& list) {
    std::vector<Listed> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.push_back({list.Entry(i).name, list.Entry(i).flags, list.Entry(i).vendor, list.Entry(i).monitor});
    return entries;
}

bool operator==(const Listed& a, const Listed& b) {
    return a.name == b.name && a.flags == b.flags && a.vendor == b.vendor && a.monitor == b.monitor;
}

void PrintTo(const Listed& e, std::ostream* os) {
    *os << "{" << e.name << ", flags " << e.flags << ", vendor " << e.vendor << ", monitor " << e.monitor << "}";
}

// The unique prefix keeps a list from finding a mapping another test made under the same name. The
// sink concatenates every trace line, so a search can span several lines.
struct TracedList {
    explicit TracedList(std::vector<FakeDriver> drivers, int* enumerations = nullptr)
        : list(std::make_unique<FakeDeviceProvider>(std::move(drivers), enumerations),
               zn::testing::UniqueName("QDSTGMPF")) {
        list.SetTraceSink([this](const std::string& line) { trace += line; });
    }
    CFxD3D7DeviceList list;
    std::string trace;
};

constexpr std::uint32_t kHw = FX_STAGE_DEV_HARDWARE;

// One hardware device with hardware antialiasing and no transform and lighting on an
// NVIDIA board, software devices around it, and devices each rule rejects.
std::vector<FakeDriver> SingleBoard() {
    // As the expected flags in these tests show, the first three arguments of UsableDesc set
    // hardware, transform and lighting, and hardware antialiasing.
    D3DDEVICEDESC7 small_textures = UsableDesc(false, false, false, 4);
    small_textures.dwMaxTextureWidth = 512;
    D3DDEVICEDESC7 no_32_bit = UsableDesc(true, false, false, 5);
    no_32_bit.dwDeviceRenderBitDepth = DDBD_16;
    D3DDEVICEDESC7 no_ccw = UsableDesc(true, false, false, 6);
    no_ccw.dpcTriCaps.dwMiscCaps = D3DPMISCCAPS_CULLCW;
    return {{Driver("DISPLAY", "Fast Graphics Adapter 3000 Pro", 0x10DE),
             {Device("RGB Emulation", UsableDesc(false, false, false, 1)),
              Device("HAL", UsableDesc(true, false, true, 2)),
              Device("Ramp Emulation", small_textures),
              Device("Old HAL", no_32_bit),
              Device("Odd HAL", no_ccw),
              Device("Broken HAL", UsableDesc(true, true, false, 7), "Device Rejected-> no valid ZBuffer\n"),
              Device("MMX Emulation", UsableDesc(false, false, false, 3))}}};
}

TEST(DeviceList, RanksAcceptedDevicesAndNamesThem) {
    TracedList fake(SingleBoard());
    fake.list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
    // The one HW-AA HAL is listed twice, first with FX_STAGE_DEV_HWAA and then as a
    // software-antialiasing entry without it. Both come ahead of the software devices, which keep
    // their enumeration order. The 30-character description is cut to its first 22 characters plus
    // "...".
    const std::vector<Listed> expected = {
        {"Fast Graphics Adapter ... - HAL", kHw | FX_STAGE_DEV_HWAA, FX_VENDOR_NVIDIA, 0},
        {"Fast Graphics Adapter ... - HAL (Software Antialiasing)", kHw, FX_VENDOR_NVIDIA, 0},
        {"RGB Emulation", 0, FX_VENDOR_NVIDIA, 0},
        {"MMX Emulation", 0, FX_VENDOR_NVIDIA, 0},
    };
    EXPECT_EQ(ListOf(fake.list), expected);
    EXPECT_EQ(fake.list.Image().candidate_count, 4u);
    // The Broken HAL's own text must appear directly before the list's "can't Render" line.
    for (const char* line : {"Checking Driver: DISPLAY\n", "Checking Device: HAL : HAL description\n",
                             "Device is Hardware\n", "Device can do HW-AA\n",
                             "Device Rejected-> no large Textures\n512x2048\n",
                             "Device Rejected-> no 32 Bit Render Mode\n", "Device Rejected-> no CCW culling\n",
                             "Device Rejected-> no valid ZBuffer\nDevice Rejected-> can't Render\n",
                             "Device ACCEPTED\n"})
        EXPECT_NE(fake.trace.find(line), std::string::npos) << line;

    // Software devices only, and hardware devices only.
    fake.list.Refresh(FX_STAGE_ENUM_SOFTWARE, 0xFFFF);
    EXPECT_EQ(ListOf(fake.list), (std::vector<Listed>{expected[2], expected[3]}));
    fake.list.Refresh(FX_STAGE_ENUM_HARDWARE, 0xFFFF);
    EXPECT_EQ(ListOf(fake.list), (std::vector<Listed>{expected[0], expected[1]}));
}

TEST(DeviceList, SecondMonitorReplacesThePrimaryHardwareDevice) {
    // The second monitor's driver carries 0x77 in its GUID. Its HAL takes the primary HAL's place,
    // with monitor 2 and a "(2)" prefix, while the software entry left has monitor 0.
    TracedList fake({{Driver("display", "Board", 0x1002), {Device("HAL", UsableDesc(true, true, false, 1)),
                                                           Device("RGB Emulation", UsableDesc(false, false, false, 2))}},
                     {Driver("\\\\.\\Display2", "Board", 0x1002, 0x77),
                      {Device("HAL", UsableDesc(true, true, false, 1)),
                       Device("RGB Emulation", UsableDesc(false, false, false, 2))}}});
    fake.list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
    const std::vector<Listed> expected = {
        {"(2)Board - HAL", kHw | FX_STAGE_DEV_TNL, FX_VENDOR_ATI, 2},
        {"RGB Emulation", 0, FX_VENDOR_ATI, 0},
    };
    EXPECT_EQ(ListOf(fake.list), expected);
    EXPECT_EQ(fake.list.Entry(0).own_guid, 1u);
    EXPECT_EQ(fake.list.Entry(0).driver.data1, 0x77u);
    EXPECT_STREQ(fake.list.Entry(0).driver_name, "\\\\.\\Display2");
    // The software device of the monitor's own driver is dropped without a trace line.
    EXPECT_EQ(fake.list.Image().candidate_count, 3u);
}

TEST(DeviceList, VendorMaskSelectsHardwareByClass) {
    TracedList fake({{Driver("DISPLAY", "Generic", 0), {Device("NVIDIA HAL", UsableDesc(true, false, false, 1)),
                                                        Device("Matrox HAL", UsableDesc(true, false, false, 2)),
                                                        Device("Soft", UsableDesc(false, false, false, 3))}}});
    // 0xFFF5 leaves the Matrox class out, as the preselection rejection shows, while the software
    // device stays. With a driver id of 0, each device's class comes from its own name.
    fake.list.Refresh(FX_STAGE_ENUM_ALL, 0xFFF5);
    EXPECT_EQ(ListOf(fake.list), (std::vector<Listed>{{"Generic - NVIDIA HAL", kHw, FX_VENDOR_NVIDIA, 0},
                                                     {"Soft", 0, FX_VENDOR_OTHER, 0}}));
    EXPECT_NE(fake.trace.find("Device Rejected-> didn't match preselection in Init()\n"), std::string::npos);
    fake.list.Refresh(FX_STAGE_ENUM_HARDWARE, FX_VENDOR_NVIDIA);
    EXPECT_EQ(ListOf(fake.list), (std::vector<Listed>{{"Generic - NVIDIA HAL", kHw, FX_VENDOR_NVIDIA, 0}}));
}

TEST(DeviceList, VendorClassFromIdThenName) {
    // A known vendor id decides over the name: 0x5333 with "NVIDIA name" gives S3. An id of 0 or
    // an unknown one such as 0x1234 falls back to the name, matched regardless of case. A name
    // holding two vendors, as "MATROX G400 nvidia", yields Matrox.
    const struct {
        std::uint32_t id;
        const char* name;
        std::uint32_t vendor;
    } cases[] = {
        {0x1002, "Anything", FX_VENDOR_ATI},          {0x5333, "NVIDIA name", FX_VENDOR_S3},
        {0x10DE, "Matrox name", FX_VENDOR_NVIDIA},    {0, "MATROX G400 nvidia", FX_VENDOR_MATROX},
        {0x1234, "GeForce by Nvidia", FX_VENDOR_NVIDIA}, {0, "Radeon (ATI)", FX_VENDOR_ATI},
        {0, "Plain Board", FX_VENDOR_OTHER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFxD3D7DeviceList::VendorClass(c.id, c.name), c.vendor) << c.name;
}

TEST(DeviceList, HoldsNineteenCandidatesAndLongNamesStayInTheirFields) {
    // 26 candidates: 25 software devices, then a HW-AA hardware device. Entry 18 being "Soft 18"
    // shows the list stops at 19 in enumeration order. The hardware device enumerated last never
    // gets in, and no software entry is pushed out.
    std::vector<FakeDevice> devices;
    for (int i = 0; i < 25; ++i)
        devices.push_back(Device("Soft " + std::to_string(i), UsableDesc(false, false, false, 1)));
    // A hardware name whose last character straddles the end of the field is cut before it.
    devices.push_back(Device(std::string(248, 'x') + "\xC3\xA9", UsableDesc(true, false, true, 2)));
    TracedList fake({{Driver("DISPLAY", "短", 0), devices}});
    fake.list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
    EXPECT_EQ(fake.list.Count(), 19);
    EXPECT_STREQ(fake.list.Entry(18).name, "Soft 18");

    // Alone, the same device gives its two entries. The name is "短" (3 bytes) + " - " (3) + 248
    // "x" + "é" (2) = 256 bytes. The field holds 254 bytes and a terminator, so the cut falls just
    // before "é", at 3 + 3 + 248 = 254, and the first 8 bytes are "短 - xx".
    TracedList hardware({{Driver("DISPLAY", "短", 0), {devices.back()}}});
    hardware.list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
    ASSERT_EQ(hardware.list.Count(), 2);
    const std::string first = hardware.list.Entry(0).name;
    EXPECT_EQ(first.size(), 255u - 1u);
    EXPECT_EQ(first.substr(0, 8), "短 - xx");
    EXPECT_EQ(std::string(hardware.list.Entry(1).name).size(), 255u - 1u);
}

TEST(DeviceList, EmptyWhenNothingIsAccepted) {
    // A driver whose caps2 is 0 cannot render to a window. A device that culls only
    // counter-clockwise lacks CW culling; with the first test's CW-only device, this shows both
    // directions are required.
    FakeDriver windowless{Driver("DISPLAY", "Board", 0), {Device("HAL", UsableDesc(true, true, false, 1))}};
    windowless.info.caps2 = 0;
    D3DDEVICEDESC7 no_cw = UsableDesc(true, true, false, 2);
    no_cw.dpcTriCaps.dwMiscCaps = D3DPMISCCAPS_CULLCCW;
    TracedList fake({windowless, {Driver("DISPLAY", "Board", 0), {Device("HAL", no_cw)}}});
    fake.list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
    EXPECT_EQ(fake.list.Count(), 0);
    EXPECT_NE(fake.trace.find("Device Rejected-> can't render to Window\n"), std::string::npos);
    EXPECT_NE(fake.trace.find("Device Rejected-> no CW culling\n"), std::string::npos);
}

// Writes one byte and waits for one, so that two processes take turns.
void Signal(int fd) { ASSERT_EQ(write(fd, "x", 1), 1); }
void Await(int fd) {
    char c;
    ASSERT_EQ(read(fd, &c, 1), 1);
}

// A forked child builds the list from SingleBoard under the shared prefix and signals once it has
// its list. It keeps the list, and so the mapping, alive until the parent signals back. _exit ends
// the child without running the static destructors and exit handlers it copied from the parent.
TEST(DeviceList, SharedBetweenProcessesThroughTheMapping) {
    const std::string prefix = zn::testing::UniqueName("QDSTGMPF");
    int to_parent[2], to_child[2];
    ASSERT_EQ(pipe(to_parent), 0);
    ASSERT_EQ(pipe(to_child), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CFxD3D7DeviceList list(std::make_unique<FakeDeviceProvider>(SingleBoard()), prefix);
        list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
        char c = 'x';
        bool ok = list.Count() == 4 && write(to_parent[1], &c, 1) == 1 && read(to_child[0], &c, 1) == 1;
        _exit(ok ? 0 : 1);
    }
    Await(to_parent[0]);

    // This process's provider knows other devices and is never asked.
    int enumerations = 0;
    CFxD3D7DeviceList list(
        std::make_unique<FakeDeviceProvider>(
            std::vector<FakeDriver>{{Driver("DISPLAY", "Other", 0), {Device("Soft", UsableDesc(false, false, false, 9))}}},
            &enumerations),
        prefix);
    list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
    EXPECT_EQ(enumerations, 0);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_STREQ(list.Entry(0).name, "Fast Graphics Adapter ... - HAL");
    EXPECT_STREQ(list.Entry(3).name, "MMX Emulation");

    // The mapping holds the list's image as it is laid out.
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, list.MappingName(FX_STAGE_ENUM_ALL, 0xFFFF).c_str());
    ASSERT_NE(mapping, nullptr);
    // MappingName derives the name from the prefix, the filter and the mask; the expected suffix
    // pins that derivation for the 0xFFF5 mask.
    EXPECT_EQ(list.MappingName(FX_STAGE_ENUM_ALL, 0xFFF5), prefix + "365525");
    const auto* bytes = static_cast<const std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(bytes, nullptr);
    auto word = [&](std::size_t offset) {
        std::uint32_t value;
        std::memcpy(&value, bytes + offset, 4);
        return value;
    };
    // These fixed offsets pin the byte layout of the image that another process reads, so any
    // change to the image's fields shows up here.
    EXPECT_EQ(word(0), 1u);
    EXPECT_EQ(word(4), 1u);
    EXPECT_EQ(word(8), 3u);
    EXPECT_EQ(word(12), 0xFFFFu);
    EXPECT_EQ(word(56816), 4u);
    EXPECT_EQ(word(56820), 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 28416 + 48), "Fast Graphics Adapter ... - HAL");
    EXPECT_EQ(word(28416 + 40), kHw | FX_STAGE_DEV_HWAA);
    EXPECT_EQ(word(28416 + 1420 + 1384), 0x10DEu);
    UnmapViewOfFile(bytes);
    CloseHandle(mapping);

    // Releases the child, then reaps it: a nonzero status means the child's own list did not hold
    // 4 entries, or one of its pipe steps failed.
    Signal(to_child[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]})
        close(fd);
}

TEST(DeviceList, SystemProviderReportsTheGlRenderer) {
    // Fails, rather than skips, when EGL gives no OpenGL context.
    auto context = zn::d3d7::GlContext::Create();
    ASSERT_TRUE(context) << "no OpenGL through EGL";
    // A description of 25 bytes or more is cut to 22 and ends in "...", then " - " and the device
    // name follow.
    std::string description = zn::d3d7::DeviceProfile::DescriptionFor(context.Value()->Renderer());
    if (description.size() >= 25)
        description = description.substr(0, 22) + "...";
    const std::string expected = description + " - " + zn::d3d7::DeviceProfile::kDeviceName;

    CFxD3D7DeviceList list(std::make_unique<CFxD3D7SystemProvider>(), zn::testing::UniqueName("QDSTGMPF"));
    std::string trace;
    list.SetTraceSink([&](const std::string& line) { trace += line; });
    // 0x700 is the version FXSTestStage needs before it enumerates.
    EXPECT_EQ(list.Provider().DirectXVersion(), 0x700);
    list.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
    ASSERT_EQ(list.Count(), 1) << trace;
    EXPECT_EQ(list.Entry(0).name, expected);
    EXPECT_EQ(list.Entry(0).flags, kHw | FX_STAGE_DEV_TNL);
    EXPECT_EQ(list.Entry(0).vendor, FX_VENDOR_OTHER);
    EXPECT_EQ(list.Entry(0).monitor, 0u);
    EXPECT_EQ(list.Entry(0).own_guid, 0u);
    EXPECT_EQ(std::memcmp(&list.Entry(0).device, &IID_IDirect3DTnLHalDevice, 16), 0);
    // No NVIDIA hardware device: no vendor pixel offset.
    list.Refresh(FX_STAGE_ENUM_HARDWARE, FX_VENDOR_NVIDIA);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
