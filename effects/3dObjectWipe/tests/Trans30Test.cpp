// The values 3D Object Wipe derives before it builds a scene, on the worked examples: the
// reference frame at 4:3 and 16:9, the direction table, the angles, the object's scale and
// travel, and the fall-back without object information.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "effects/3dObjectWipe/Fx3dObjectWipeRows.h"
#include "effects/3dObjectWipe/Fx3dObjectWipeValues.h"
#include "effects/objects/FxObjectIds.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "scene/FxObjectTagCheck.h"
#include "scene/FxObjectTags.h"
#include "tools/tagwriter/TagFileWriter.h"
#include "ui/CFxPage.h"
#include "ui/testing/DialogInput.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;

// Same value as the effect's own constant, so the expected angles match within the tolerances used
// below.
constexpr float kPi = 3.14159265f;
// The library's roller: one replaceable picture, 0x00040020.
constexpr std::uint32_t kRoller = 0x80020011;

// Describes trans30 to the shared sweep tests: the module to load, at least eight presets, and the
// fields taken from the record's rows.
FxSweepPlugin Trans30() {
    FxSweepPlugin plugin;
    plugin.module = "trans30";
    plugin.min_presets = 8;
    plugin.fields = FxSweepFieldsOf(kFx3dObjectWipeRows);
    // The default object (the wiper bar) has no replaceable picture, so its material page
    // lists no slot: the pages are shown for the roller, whose one picture is replaced by
    // a bitmap (which opens the side page).
    plugin.page_block = [](std::vector<std::uint8_t>& block) {
        // Applied to the block before the pages are shown: it picks the roller and has slot 0
        // replaced by a bitmap, so slot 0 has a picture name and a label.
        Fx3dObjectWipeParams& p = FxParamsOf<Fx3dObjectWipeParams>(block);
        p.object_id = kRoller;
        p.slots[0].replace = 1;
        p.slots[0].source = FX_TEXSRC_BITMAP;
        std::snprintf(p.slots[0].bitmap, sizeof p.slots[0].bitmap, "%s", ".\\Artwork\\Backgrounds\\default.bmp");
    };
    return plugin;
}
// Built once and shared by the sweep tests, the render fixture and the dialog test, so all of them
// load the same description.
const FxSweepPlugin kTrans30 = Trans30();

ZN_EFFECT_SWEEP_TESTS(Trans30, kTrans30)

// Information of an object whose box runs from min to max.
struct Info {
    // Laid out as FxWipeExtentsOf reads the tag: maximum x, y, z, then minimum x, y, z, which is
    // 24 bytes, the only size it accepts.
    float box[6];
};
// Takes the minimum corner first and stores it second, so Box(-1, -1, -1, 1, 1, 1) holds {1, 1, 1,
// -1, -1, -1}.
Info Box(float x0, float y0, float z0, float x1, float y1, float z1) { return {{x1, y1, z1, x0, y0, z0}}; }

TEST(Trans30Values, ReferenceFrameAndDirections) {
    struct Case {
        const char* name;
        FxVideoFormat format;
        std::uint32_t direction;
        float ref_w, active_w, active_h, sign, plane_turn, sweep_w, sweep_h;
        int quarter_turns;
    };
    // ref_w is the display aspect times 480: 4/3 x 480 = 640 and 16/9 x 480 = 853.333. The
    // vertical directions swap the sweep frame to 480 x ref_w and take three quarter turns.
    // Direction 7 matches no case and keeps quarter_turns at -1.
    const Case cases[] = {
        {"720x576 4:3", FxFrameFormat(720, 576, 4.0f / 3), 1, 640, 640, 480, 1, 0, 640, 480, 0},
        {"right to left", FxFrameFormat(720, 576, 4.0f / 3), 0, 640, 640, 480, -1, 0, 640, 480, 0},
        {"1920x1080 16:9", FxFrameFormat(1920, 1080, 16.0f / 9), 1, 853.333f, 853.333f, 480, 1, 0, 853.333f, 480, 0},
        {"16:9 top to bottom", FxFrameFormat(1920, 1080, 16.0f / 9), 2, 853.333f, 853.333f, 480, -1, kPi / 2, 480, 853.333f, 3},
        {"16:9 bottom to top", FxFrameFormat(1920, 1080, 16.0f / 9), 3, 853.333f, 853.333f, 480, 1, kPi / 2, 480, 853.333f, 3},
        {"direction 7: left to right, unturned", FxFrameFormat(720, 576, 4.0f / 3), 7, 640, 640, 480, 1, 0, 640, 480, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero-initialised, so every setting but the direction is 0 and only the direction chooses
        // the row.
        Fx3dObjectWipeParams p{};
        p.direction = c.direction;
        const Fx3dObjectWipeValues v = FxComputeWipeValues(c.format, p);
        EXPECT_NEAR(v.ref_w, c.ref_w, 0.01f);
        EXPECT_EQ(v.ref_h, 480.0f);
        EXPECT_NEAR(v.active_w, c.active_w, 0.01f);
        EXPECT_NEAR(v.active_h, c.active_h, 0.01f);
        EXPECT_EQ(v.sign, c.sign);
        EXPECT_NEAR(v.plane_turn, c.plane_turn, 1e-6f);
        EXPECT_NEAR(v.sweep_w, c.sweep_w, 0.01f);
        EXPECT_NEAR(v.sweep_h, c.sweep_h, 0.01f);
        EXPECT_EQ(v.quarter_turns, c.quarter_turns);
    }
    // An underscan area: the active picture inside the 480-high reference frame.
    FxVideoFormat underscan = FxFrameFormat(720, 576, 4.0f / 3);
    // Active sizes scale into the reference frame: 648 x 640 / 720 = 576 wide and 518 x 480 / 576
    // = 431.667 high.
    underscan.active_width = 648;
    underscan.active_height = 518;
    const Fx3dObjectWipeValues v = FxComputeWipeValues(underscan, Fx3dObjectWipeParams{});
    EXPECT_NEAR(v.active_w, 576.0f, 0.01f);
    EXPECT_NEAR(v.active_h, 431.667f, 0.01f);
}

TEST(Trans30Values, SpinOrientationFlipAndTurn) {
    Fx3dObjectWipeParams p{};
    // Spin 2 gives 2 pi and Spin Direction 1 negates it; Orientation 50 gives 50 x 0.01 x pi =
    // pi/2.
    p.spin = 2;
    p.spin_direction = 1;
    p.orientation = 50;
    Fx3dObjectWipeValues v = FxComputeWipeValues(FxFrameFormat(720, 576, 4.0f / 3), p);
    // The x angle runs from pi/2 to pi/2 - 2 pi.
    EXPECT_NEAR(v.orientation, kPi / 2, 1e-5f);
    EXPECT_NEAR(v.orientation + v.spin, kPi / 2 - 2 * kPi, 1e-5f);
    EXPECT_EQ(v.flip, 0.0f);
    EXPECT_EQ(v.turn, 0.0f);
    // Spin Direction 0 keeps the spin positive, and Flip Object and Rotate 90 add a half turn and
    // a quarter turn.
    p.spin_direction = 0;
    p.flip_object = 1;
    p.rotate_90 = 1;
    v = FxComputeWipeValues(FxFrameFormat(720, 576, 4.0f / 3), p);
    EXPECT_NEAR(v.spin, 2 * kPi, 1e-5f);
    EXPECT_NEAR(v.flip, kPi, 1e-6f);
    EXPECT_NEAR(v.turn, kPi / 2, 1e-6f);
    // Values no row allows become 0 here too.
    p.spin = std::numeric_limits<float>::quiet_NaN();
    p.orientation = std::numeric_limits<float>::infinity();
    v = FxComputeWipeValues(FxFrameFormat(720, 576, 4.0f / 3), p);
    EXPECT_EQ(v.spin, 0.0f);
    EXPECT_EQ(v.orientation, 0.0f);
}

TEST(Trans30Values, ScaleAndTravelOfTheObject) {
    struct Case {
        const char* name;
        std::uint32_t direction, rotate_90;
        Info info;
        float cross, along, scale, a, start, end, u;
    };
    // Each 2 x 2 case travels 2 x (320 + 240) = 1120 units with a = 240, hence u = 240 / 1120.
    const float u = 240.0f / 1120.0f;
    // At 4:3 the sweep is 640 x 480. The 4 x 1 box has a = 480 x 4 x 0.5 = 960, start -(320 + 960)
    // = -1280 and u = 960 / 2560 = 0.375. Top to bottom the sweep is 480 x 640, the cross is 4,
    // the scale 640 / 4 = 160 and a = 640 / 4 x 0.5 = 80, so u = 80 / 640.
    const Case cases[] = {
        {"2 x 2, left to right", 1, 0, Box(-1, -1, -1, 1, 1, 1), 2, 2, 240, 240, -560, 560, u},
        {"2 x 2, right to left", 0, 0, Box(-1, -1, -1, 1, 1, 1), 2, 2, 240, 240, 560, -560, u},
        // 4 wide, 1 high: across the horizontal sweep the height counts; turned, the width.
        {"4 x 1, left to right", 1, 0, Box(-2, -0.5f, 0, 2, 0.5f, 0), 1, 4, 480, 960, -1280, 1280, 0.375f},
        {"4 x 1, turned a quarter", 1, 1, Box(-2, -0.5f, 0, 2, 0.5f, 0), 4, 1, 120, 60, -380, 380, 60.0f / 760},
        {"4 x 1, top to bottom", 2, 0, Box(-2, -0.5f, 0, 2, 0.5f, 0), 4, 1, 160, 80, 320, -320, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fx3dObjectWipeParams p{};
        p.direction = c.direction;
        p.rotate_90 = c.rotate_90;
        const Fx3dObjectWipeValues v = FxComputeWipeValues(FxFrameFormat(720, 576, 4.0f / 3), p);
        // The box array is 24 bytes, so the tag is used; the ASSERT stops the case otherwise,
        // since the travel figures assume the tag's extents.
        const FxWipeExtents e = FxWipeExtentsOf(v, p, c.info.box, sizeof c.info.box);
        ASSERT_TRUE(e.from_info);
        EXPECT_FLOAT_EQ(e.cross, c.cross);
        EXPECT_FLOAT_EQ(e.along, c.along);
        EXPECT_FLOAT_EQ(e.scale, c.scale);
        const FxWipeTravel t = FxComputeWipeTravel(v, e);
        EXPECT_FLOAT_EQ(t.a, c.a);
        EXPECT_FLOAT_EQ(t.start, c.start);
        EXPECT_FLOAT_EQ(t.end, c.end);
        EXPECT_NEAR(t.u, c.u, 1e-6f);
        // v is built as 1 - u, so the two always sum to 1.
        EXPECT_NEAR(t.v, 1.0f - c.u, 1e-6f);
    }
}

TEST(Trans30Values, WithoutUsableInformationTheObjectIsAsHighAsTheFrame) {
    // Each case must fall back. The flat box has zero height, so cross is 0; 3 bytes is the wrong
    // size; the NaN corner makes cross non-finite; the inside-out box makes it negative.
    const Info flat = Box(-1, 0, 0, 1, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Info hostile = Box(-1, nan, 0, 1, 1, 0);
    const Info inside_out = Box(1, 1, 0, -1, -1, 0);
    struct Case {
        const char* name;
        const void* info;
        std::size_t size;
    };
    const Case cases[] = {
        {"no information", nullptr, 0},         {"3 bytes", flat.box, 3},
        {"no height", flat.box, sizeof flat.box}, {"NaN corner", hostile.box, sizeof hostile.box},
        {"maximum below minimum", inside_out.box, sizeof inside_out.box},
    };
    Fx3dObjectWipeParams p{};
    p.direction = 1;
    // Left to right at 4:3, so the fall-back object is 480 across and along, the sweep height,
    // with scale 1.
    const Fx3dObjectWipeValues v = FxComputeWipeValues(FxFrameFormat(720, 576, 4.0f / 3), p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FxWipeExtents e = FxWipeExtentsOf(v, p, c.info, c.size);
        EXPECT_FALSE(e.from_info);
        EXPECT_EQ(e.scale, 1.0f);
        EXPECT_EQ(e.cross, 480.0f);
        EXPECT_EQ(e.along, 480.0f);
        const FxWipeTravel t = FxComputeWipeTravel(v, e);
        // a = 480 / 480 x 480 x 0.5 = 240, hence start -(320 + 240) = -560 and end 560, the same
        // as the 2 x 2 object.
        EXPECT_EQ(t.a, 240.0f);
        EXPECT_EQ(t.start, -560.0f);
        EXPECT_EQ(t.end, 560.0f);
        EXPECT_TRUE(std::isfinite(t.u) && std::isfinite(t.v));
    }
}

TEST(Trans30Plugin, IdentityAndGoldenDefaults) {
    // The expected default block, built byte by byte, with everything not written left 0.
    FxRecordImage image(sizeof(Fx3dObjectWipeParams));
    // The header's first two words are the record size, sizeof = 5028, and the bytes in use, 3032,
    // where reserved starts.
    image.Put<std::uint16_t>(0, 5028);
    image.Put<std::uint16_t>(2, 3032);
    image.Put<std::uint32_t>(4, 0x80020010);
    image.Put<std::uint32_t>(8, 1);
    image.Put<std::uint32_t>(276, 1);
    // Every slot: not replaced, a bitmap, no texture.
    for (int slot = 0; slot < 5; ++slot)
        image.Put<std::uint32_t>(300 + slot * 536 + 4, 2);
    // The shadow: on, opacity 50, border 0, size 120, black, at (1/3, 2/3).
    image.Put<std::uint32_t>(2980, 1);
    // The slots start at 300 and lie 536 bytes apart, (2980 - 300) / 5. The shadow's floats follow
    // its enable word at 2980, with its size of 120 set by the rows.
    image.Floats(2984, {50.0f, 0.0f, 120.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    const FxEffectInfo want = FxIdentity("3D物体擦除", "3dObjectWipe", "3D物体", 3, 1, 62);
    // Checks the plug-in's reported identity and its default block against these expectations.
    FxExpectIdentityAndDefaults(kTrans30, want, image.Bytes());
}

TEST(Trans30Plugin, AChangedBlockComesBackFromAPreset) {
    // Every field gets a non-default value, each slot's strings included, so any field a preset
    // fails to write or read back shows as a difference.
    FxExpectPresetKeeps(kTrans30, [](void* record) {
        auto& p = *static_cast<Fx3dObjectWipeParams*>(record);
        p.object_id = 0x80020013;
        p.direction = 2;
        p.use_custom_object = 1;
        std::snprintf(p.custom_object, sizeof p.custom_object, "%s", "/objects/mine.x3d");
        p.spin_direction = 0;
        p.spin = 3.0f;
        p.orientation = -40.0f;
        p.flip_object = 1;
        p.rotate_90 = 1;
        p.texture_active = 2;
        for (int n = 0; n < kFxTextureSlots; ++n) {
            FxTextureSlotParams& slot = p.slots[n];
            // Alternating replacement, and a different source for slot 4, so the slots are not all
            // alike.
            slot.replace = n % 2;
            slot.source = n == 4 ? FX_TEXSRC_VIDEO_A : FX_TEXSRC_VIDEO_B;
            slot.texture_id = 0x00040100u + n;
            std::snprintf(slot.bitmap, sizeof slot.bitmap, "/pictures/slot%d.bmp", n);
            std::snprintf(slot.avi, sizeof slot.avi, "/clips/slot%d.avi", n);
            slot.avi_flags = 3;
        }
        p.shadow.enable = 0;
        p.shadow.visible = 70.0f;
        p.shadow.size = 140.0f;
        p.shadow.color[1] = 0.5f;
        p.shadow.position[0] = 0.5f;
    });
}

// The library as built: six groups or more, each passing the object check, with its
// object information of 24 bytes; every preset's object is one of them.
TEST(Trans30Library, GroupsWithTheirInformation) {
    // The library in the distribution folder, under the same relative path as kFxWipeLibraryPath.
    const fs::path path = zn::testing::DistDir() / "Artwork" / "Objects" / "3dObjectWipe.KWO";
    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1);
    std::set<std::uint32_t> groups;
    // Entries are walked by index until GetEntryId returns 0; only groups with an index below
    // 0x100 are checked.
    for (int i = 0; DWORD id = file.GetEntryId(nullptr, i); ++i) {
        if (FxTagType(id) != FX_TAG_GROUP || FxTagIndex(id) >= 0x100)
            continue;
        SCOPED_TRACE(testing::Message() << std::hex << id);
        CFxTagContainer group;
        ASSERT_EQ(group.Open(&file, file.FindEntry(0, id), FALSE), 1);
        EXPECT_TRUE(FxCheckObjectGroup(nullptr, &group));
        int infos = 0;
        // Children are walked the same way; each group must hold exactly one information tag of 24
        // bytes, the size FxWipeExtentsOf accepts.
        for (int c = 0; DWORD child = group.GetChildId(c); ++c) {
            if (FxTagType(child) != FX_TAG_OBJECT_INFO)
                continue;
            FxTagEntry entry{};
            CFxTagList* owner = nullptr;
            ASSERT_EQ(group.GetChildEntry(c, &entry, &owner, FALSE), 1);
            EXPECT_EQ(entry.data_size, 24u);
            ++infos;
        }
        EXPECT_EQ(infos, 1);
        group.Close();
        groups.insert(id);
    }
    file.Release();
    // At least six groups, with the record's default object among them, so the default settings
    // find their object.
    EXPECT_GE(groups.size(), 6u);
    EXPECT_TRUE(groups.count(kFxDefaultWipeObjectId));
    for (const FxPresetSection& preset : FxReadPresets(zn::testing::DistDir() / "Presets" / "3dObjectWipe.FIP")) {
        const auto found = preset.keys.find("3d Object");
        if (found != preset.keys.end()) {
            // Preset values for the object are hexadecimal, parsed the way ApplyPreset below
            // parses them.
            EXPECT_TRUE(groups.count(static_cast<std::uint32_t>(std::strtoul(found->second.c_str(), nullptr, 16))))
                << preset.name;
        }
    }
}

class Trans30RenderTest : public ::testing::Test {
protected:
    // Each test starts with trans30 loaded through the shared sweep loader; a fatal failure there
    // stops the test before its body runs.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans30, m_host)); }
    FxEffectHost m_host{"trans30"};
};

// The outer 72 columns of a 720-wide frame, a tenth on each side.
bool LeftTenth(int x, int) { return x < 72; }
bool RightTenth(int x, int) { return x >= 648; }

TEST_F(Trans30RenderTest, HalfWayBIsBehindTheObjectAndAAhead) {
    std::vector<std::uint8_t> block = m_host.Defaults();
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    ASSERT_EQ(m_host.Prepare(block), 0u);
    // Halfway through a left-to-right wipe, the default direction, the left tenth must already
    // show B and the right tenth still A, each within a mean difference of 3.
    ASSERT_EQ(m_host.Render(block, 0.5f), 0u);
    const FxPackedFrame frame = FxPack(m_host.Out());
    EXPECT_LE(FxCompare(frame, FxPack(m_host.B()), LeftTenth).mean, 3.0);
    EXPECT_LE(FxCompare(frame, FxPack(m_host.A()), RightTenth).mean, 3.0);
}

TEST_F(Trans30RenderTest, DefaultsAtSixteenNineWithAnUnderscanArea) {
    std::vector<std::uint8_t> block = m_host.Defaults();
    // The host's active area is used only with OverscanHandling on.
    reinterpret_cast<FxSettingsHeader*>(block.data())->flags |= FX_SETTINGS_OVERSCAN;
    // Resealed after the header edit, as every block changed here is resealed before it goes to
    // the host.
    FxReseal(block);
    m_host.Pictures(FX_PIXFMT_RGB24, 1024, 576, 16.0f / 9.0f);
    FxVideoFormat format = m_host.Format();
    // A centred 922 x 518 area: 51 + 922 + 51 = 1024 and 29 + 518 + 29 = 576.
    format.active_x = 51;
    format.active_y = 29;
    format.active_width = 922;
    format.active_height = 518;
    m_host.SetFormat(format);
    ASSERT_EQ(m_host.Prepare(block), 0u);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(m_host.Render(block, t), 0u);
        const FxPackedFrame got = FxPack(m_host.Out());
        // At 0.5 the frame must differ from both pictures, while at 0 it must match A and at 1 B,
        // so the object starts and ends out of view.
        if (t == 0.5f) {
            EXPECT_TRUE(FxShowsOther(FxCompare(got, FxPack(m_host.A()))));
            EXPECT_TRUE(FxShowsOther(FxCompare(got, FxPack(m_host.B()))));
            EXPECT_TRUE(zn::testing::SaveFramePng(m_host.Out(), zn::testing::BinaryDir() / "screens" / "trans30" /
                                                                    "wide-underscan-t50.png"));
        } else {
            EXPECT_TRUE(FxShowsSame(FxCompare(got, FxPack(t == 0.0f ? m_host.A() : m_host.B()))));
        }
    }
}

// Custom object files that are damaged or hostile: each fails to prepare or falls back to
// an object it can draw; nothing reads outside them.
TEST_F(Trans30RenderTest, HostileCustomFilesFailOrFallBack) {
    // A well-formed file first: one 24-byte information tag inside one group. The damaged cases
    // are cut from it or built the same way.
    zn::tagwriter::TagFileWriter good;
    good.AddTag(0x000E0001, std::string(24, '\0'), {});
    good.AddContainer(0x80020001, {0x000E0001});
    zn::Result<std::string> built = good.Build();
    ASSERT_TRUE(built) << built.Err().text;
    const std::string image = std::move(*built);
    // The same shape, but with an information tag of 3 bytes instead of the 24 the library test
    // requires.
    zn::tagwriter::TagFileWriter three;
    three.AddTag(0x000E0001, "abc", {});
    three.AddContainer(0x80020001, {0x000E0001});
    zn::Result<std::string> three_bytes = three.Build();
    ASSERT_TRUE(three_bytes) << three_bytes.Err().text;
    // The directory's place (header bytes 8 to 11) pointed past the end of the file.
    std::string past = image;
    past[8] = past[9] = past[10] = static_cast<char>(0x7F);
    // A group that names itself among its children.
    zn::tagwriter::TagFileWriter self;
    self.AddTag(0x000E0001, std::string(24, '\0'), {});
    self.AddContainer(0x80020001, {0x000E0001, 0x80020001});
    zn::Result<std::string> looped = self.Build();
    ASSERT_TRUE(looped) << looped.Err().text;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut short", image.substr(0, image.size() / 2)},
        {"a directory past the end", past},
        {"a group containing itself", *looped},
        {"a 3-byte information tag", *three_bytes},
        {"no group at all", std::string("KWOF") + std::string(60, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so one custom path serves every case.
        const fs::path path = m_host.DestDir() / "hostile.x3d";
        {
            // In its own scope, so the stream is closed and written out before Prepare opens the
            // file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        std::vector<std::uint8_t> block = m_host.Defaults();
        auto& p = FxParamsOf<Fx3dObjectWipeParams>(block);
        p.use_custom_object = 1;
        // Turns the custom object on and points it at the damaged file, then reseals the block.
        std::snprintf(p.custom_object, sizeof p.custom_object, "%s", path.c_str());
        FxReseal(block);
        m_host.Pictures(FX_PIXFMT_RGB24, 160, 120, 4.0f / 3.0f);
        const std::uint32_t prepared = m_host.Prepare(block);
        // Only these two outcomes are allowed; if preparing succeeded, each of the three times
        // must also render without error.
        EXPECT_TRUE(prepared == 0 || prepared == FX_ERR_FAILED) << std::hex << prepared;
        if (prepared == 0) {
            for (float t : {0.0f, 0.5f, 1.0f})
                EXPECT_EQ(m_host.Render(block, t), 0u);
        }
        // Unprepared every round, so each case starts from a fresh Prepare.
        m_host.Unprepare();
    }
}

// On the recording stage, at 20 times between u and v, for every direction and frame:
// plane A's trailing edge projects to within half a pixel of the object's holder origin.
TEST(Trans30Edge, TheEdgeFollowsTheObject) {
    // Each frame is rendered in all four directions. The underscan frame puts a 648 x 518 active
    // area at (36, 29): 36 + 648 + 36 = 720 and 29 + 518 + 29 = 576.
    struct Frame {
        const char* name;
        int width, height;
        float aspect;
        std::uint16_t ax, ay, aw, ah;
    };
    const Frame frames[] = {{"4:3", 720, 576, 4.0f / 3, 0, 0, 720, 576},
                            {"16:9", 1024, 576, 16.0f / 9, 0, 0, 1024, 576},
                            {"underscan", 720, 576, 4.0f / 3, 36, 29, 648, 518}};
    // The projection's eye distance from z = 0; a point at z = 3000 is scaled by 1500 / 4500 =
    // 1/3.
    constexpr float kEyeDistance = 1500.0f;
    for (const Frame& f : frames) {
        for (std::uint32_t direction : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << f.name << " direction " << direction);
            FxRecordingHost plugin("trans30", f.width, f.height, f.aspect);
            ASSERT_TRUE(plugin.Load());
            // The installed library in the host's folder.
            const fs::path dest = zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir");
            fs::create_directories(dest);
            std::error_code ec;
            // Links the distribution's artwork into the host's folder. The error code is ignored,
            // so a link left by an earlier round does not throw.
            fs::create_directory_symlink(zn::testing::DistDir() / "Artwork", dest / "Artwork", ec);
            auto& p = plugin.P<Fx3dObjectWipeParams>();
            p.direction = direction;
            p.shadow.enable = 0;
            // Overscan handling is switched on so the active area set below is used.
            reinterpret_cast<FxSettingsHeader*>(plugin.Block().data())->flags |= FX_SETTINGS_OVERSCAN;
            plugin.Format().active_x = f.ax;
            plugin.Format().active_y = f.ay;
            plugin.Format().active_width = f.aw;
            plugin.Format().active_height = f.ah;
            ASSERT_EQ(plugin.Prepare(), 0u);
            // ref_w comes from the same function the effect uses, so screen() maps world x back to
            // pixels the same way.
            const float ref_w = FxComputeWipeValues(plugin.Format(), p).ref_w;
            // The screen position in pixels of a world point along the sweep's axis.
            const bool vertical = direction == 2 || direction == 3;
            // Horizontal sweeps map x / ref_w + 0.5 of the width. Vertical ones map 0.5 - y / 480
            // of the height, because world y grows upward and screen rows downward.
            auto screen = [&](const std::array<float, 3>& w) {
                const float k = kEyeDistance / (w[2] + kEyeDistance);
                return vertical ? (0.5f - w[1] * k / 480.0f) * f.height : (w[0] * k / ref_w + 0.5f) * f.width;
            };
            // Plane A is the second draw at the pictures' depth, the holder's the first draw near 0.
            int checked = 0;
            for (int i = 0; i < 20; ++i) {
                // Twenty evenly spaced times from 0.25 to 0.75: t = 0.25 + 0.5 i / 19.
                const float t = 0.25f + 0.5f * static_cast<float>(i) / 19.0f;
                ASSERT_EQ(plugin.Render(t), 0u);
                const auto& draws = plugin.Stage().Draws();
                const FxRecordedDraw* plane_a = nullptr;
                const FxRecordedDraw* object = nullptr;
                int planes = 0;
                for (const FxRecordedDraw& d : draws) {
                    // Skips passes past 1 and draws without vertices. world[12..14] is a draw's
                    // translation, so world[14] is its depth.
                    if (d.pass > 1 || !d.HasVertices())
                        continue;
                    if (std::fabs(d.world[14] - 3000.0f) < 1.0f) {
                        if (++planes == 2)
                            plane_a = &d;
                    } else if (!object && std::fabs(d.world[14]) < 1.0f) {
                        object = &d;
                    }
                }
                ASSERT_TRUE(plane_a && object) << t;
                // The trailing edge: A's side towards the object.
                float low = 1e9f, high = -1e9f;
                for (std::size_t k = 0; k < plane_a->vertex_count; ++k) {
                    const float s = screen(plane_a->WorldPosition(k));
                    low = std::min(low, s);
                    high = std::max(high, s);
                }
                // The holder origin is the translation of the first draw near depth 0, projected
                // like A's corners.
                const float holder = screen({object->world[12], object->world[13], object->world[14]});
                // A lies ahead of the object: to the right (or below on the screen) when the
                // object moves that way.
                const bool ahead_is_higher = direction == 1 || direction == 2;
                const float edge = ahead_is_higher ? low : high;
                // The edge shows only while it is inside the frame (between u and v).
                if (edge > 0.5f && edge < (vertical ? f.height : f.width) - 0.5f) {
                    ++checked;
                    EXPECT_NEAR(edge, holder, 0.5f) << "t " << t;
                }
            }
            // Fails a run in which no sample fell inside the frame, which would otherwise pass
            // without checking anything.
            EXPECT_GT(checked, 0);
        }
    }
}

// The share of the frame the object's triangles of the last frame cover, projected with
// the draws' world matrices and the effect's projection (eye 1500 units before z = 0).
double ObjectCover(const CFxRecordingStage& stage, int width, int height, float ref_w) {
    // One flag per pixel, so overlapping triangles count once.
    std::vector<char> covered(static_cast<std::size_t>(width) * height, 0);
    for (const FxRecordedDraw& d : stage.Draws()) {
        // Draws deeper than 1000 units are skipped, among them the picture planes at 3000, leaving
        // those near the object.
        if (d.pass > 1 || !d.HasVertices() || std::fabs(d.world[14]) > 1000.0f)
            continue;
        std::vector<std::array<float, 2>> points(d.vertex_count);
        for (std::size_t i = 0; i < d.vertex_count; ++i) {
            const std::array<float, 3> w = d.WorldPosition(i);
            const float k = 1500.0f / (w[2] + 1500.0f);
            points[i] = {(w[0] * k / ref_w + 0.5f) * width, (0.5f - w[1] * k / 480.0f) * height};
        }
        // Without indices, every three vertices form a triangle; with them, every three indices
        // do.
        const std::size_t corners = d.indices.empty() ? d.vertex_count : d.indices.size();
        for (std::size_t c = 0; c + 2 < corners; c += 3) {
            auto at = [&](std::size_t n) { return points[d.indices.empty() ? c + n : d.indices[c + n]]; };
            const auto a = at(0), b = at(1), e = at(2);
            // The triangle's bounding box, clamped to the frame, so only pixels inside the frame
            // are tested.
            const float x0 = std::max(0.0f, std::floor(std::min({a[0], b[0], e[0]})));
            const float x1 = std::min(static_cast<float>(width - 1), std::ceil(std::max({a[0], b[0], e[0]})));
            const float y0 = std::max(0.0f, std::floor(std::min({a[1], b[1], e[1]})));
            const float y1 = std::min(static_cast<float>(height - 1), std::ceil(std::max({a[1], b[1], e[1]})));
            auto side = [](const std::array<float, 2>& p, const std::array<float, 2>& q, float x, float y) {
                return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
            };
            for (float y = y0; y <= y1; ++y)
                for (float x = x0; x <= x1; ++x) {
                    const float s0 = side(a, b, x + 0.5f, y + 0.5f), s1 = side(b, e, x + 0.5f, y + 0.5f),
                                s2 = side(e, a, x + 0.5f, y + 0.5f);
                    // A pixel centre counts when it is on the same side of all three edges, with
                    // either sign, so winding order does not matter; centres on an edge count too.
                    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
                        covered[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = 1;
                }
        }
    }
    std::size_t count = 0;
    for (char c : covered)
        count += c;
    // The share of all pixels; at 720 x 576, 1 % is about 4147 pixels.
    return static_cast<double>(count) / static_cast<double>(covered.size());
}

// A preset section's keys applied to the record (the keys the built-in presets use).
void ApplyPreset(const FxPresetSection& preset, Fx3dObjectWipeParams& p) {
    // Each value is parsed both as hexadecimal and as a float, and the key decides which one is
    // stored. Keys other than these seven are ignored.
    for (const auto& [key, value] : preset.keys) {
        const auto word = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
        const float number = std::strtof(value.c_str(), nullptr);
        if (key == "3d Object")
            p.object_id = word;
        else if (key == "Direction")
            p.direction = word;
        else if (key == "Spin")
            p.spin = number;
        else if (key == "Spin Direction")
            p.spin_direction = word;
        else if (key == "Orientation")
            p.orientation = number;
        else if (key == "Flip Object")
            p.flip_object = word;
        else if (key == "Rotate 90")
            p.rotate_90 = word;
    }
}

// At the start and the end the object lies just outside the picture: at most its depth
// shows, never more than 1 % of the frame, for the defaults and every built-in preset.
TEST(Trans30Library, ObjectsStartAndEndOutsideThePicture) {
    std::vector<FxPresetSection> presets = FxReadPresets(zn::testing::DistDir() / "Presets" / "3dObjectWipe.FIP");
    // An empty section first, so the record's own defaults are checked alongside every preset.
    presets.insert(presets.begin(), FxPresetSection{"defaults", {}});
    for (const FxPresetSection& preset : presets) {
        // 720 at 4:3 and 1024 at 16:9, both 576 high, so both reference widths, 640 and 853.333,
        // are covered.
        for (const auto& [width, aspect] : {std::pair{720, 4.0f / 3}, std::pair{1024, 16.0f / 9}}) {
            SCOPED_TRACE(testing::Message() << preset.name << " " << width);
            FxRecordingHost plugin("trans30", width, 576, aspect);
            ASSERT_TRUE(plugin.Load());
            const fs::path dest = zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir");
            fs::create_directories(dest);
            std::error_code ec;
            fs::create_directory_symlink(zn::testing::DistDir() / "Artwork", dest / "Artwork", ec);
            auto& p = plugin.P<Fx3dObjectWipeParams>();
            ApplyPreset(preset, p);
            ASSERT_EQ(plugin.Prepare(), 0u);
            const float ref_w = FxComputeWipeValues(plugin.Format(), p).ref_w;
            // Only the first and last times are checked, where the object must lie outside the
            // picture.
            for (float t : {0.0f, 1.0f}) {
                ASSERT_EQ(plugin.Render(t), 0u);
                EXPECT_LE(ObjectCover(plugin.Stage(), width, 576, ref_w), 0.01) << "t " << t;
            }
        }
    }
}

TEST_F(Trans30RenderTest, PrepareFailsWithoutTheLibrary) {
    // Removing the objects folder from the host's install takes the library away before Prepare.
    ASSERT_TRUE(fs::remove(m_host.DestDir() / "Artwork" / "Objects"));
    std::vector<std::uint8_t> block = m_host.Defaults();
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    // Without the library Prepare must fail with FX_ERR_FAILED.
    EXPECT_EQ(m_host.Prepare(block), FX_ERR_FAILED);
}

// Configure over the installed library: the material page names the roller's picture and
// labels its replaced slot; the other slots stay off, and a TextureActive past what the
// object lists (within the slots or beyond them) is 0 again after OK.
TEST(Trans30Dialog, MaterialPageListsTheObjectsPictureAndResetsTextureActive) {
    // The tab index of the material page, as passed to ClickTab.
    constexpr int kMaterialTab = 2;
    // 3 lies within the five slots but past the roller's one picture, and 7 lies past the slots
    // too; both must come back as 0.
    for (std::uint32_t active : {3u, 7u}) {
        SCOPED_TRACE(active);
        FxEffectHost host("trans30");
        ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans30, host));
        std::vector<std::uint8_t> block = host.Defaults();
        Fx3dObjectWipeParams& p = FxParamsOf<Fx3dObjectWipeParams>(block);
        p.object_id = kRoller;
        p.texture_active = active;
        p.slots[0].replace = 1;
        p.slots[0].source = FX_TEXSRC_BITMAP;
        std::snprintf(p.slots[0].bitmap, sizeof p.slots[0].bitmap, "%s", ".\\Artwork\\Backgrounds\\pic.bmp");
        FxReseal(block);
        bool ran = false;
        // The script runs inside the modal dialog; ran records that it was reached at all.
        ScriptMainDialog([&](HWND dialog) {
            ran = true;
            ClickTab(dialog, kMaterialTab);
            // The picture's name in the host's language (1033 here), without its extension.
            EXPECT_EQ(FxControlText(dialog, IDC_OBJECT_TEXTURE_NAME), "Roller");
            // Slot 0's label carries the bitmap's file name without its folder.
            EXPECT_EQ(FxControlText(dialog, IDC_OBJECT_TEXTURE_LABEL), "位图: pic.bmp");
            for (int n = 1; n < kFxTextureSlots; ++n) {
                EXPECT_EQ(FxControlText(dialog, IDC_OBJECT_TEXTURE_NAME + n), "") << n;
                EXPECT_EQ(FxControlText(dialog, IDC_OBJECT_TEXTURE_LABEL + n), "") << n;
                // Slots the object does not list stay empty and their radio buttons disabled; only
                // slot 0's is enabled.
                EXPECT_FALSE(FxControlEnabled(dialog, IDC_OBJECT_TEXTURE_ACTIVE + n)) << n;
            }
            EXPECT_TRUE(FxControlEnabled(dialog, IDC_OBJECT_TEXTURE_ACTIVE));
            Click(dialog, FX_ID_PAGE_OK);
        });
        // Configure returns 1 after OK, and no scripted dialog may be left waiting.
        EXPECT_EQ(host.Configure(block), 1);
        EXPECT_TRUE(ran);
        EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
        const Fx3dObjectWipeParams& saved = FxParamsOf<Fx3dObjectWipeParams>(block);
        // texture_active is back to 0, and slot 0 now holds the roller's picture id while keeping
        // its replacement.
        EXPECT_EQ(saved.texture_active, 0u);
        EXPECT_EQ(saved.slots[0].texture_id, 0x00040020u);
        EXPECT_EQ(saved.slots[0].replace, 1u);
    }
}

}  // namespace
