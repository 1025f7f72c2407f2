// trans16 drawn through the real deliverables: the shared sweep, its identity and defaults
// byte for byte, every setting through a preset, the built shape library, 16:9 with an
// underscan area, and the cut-out pinned on a fixture library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "effects/RotatingShapes/FxRotatingShapesParams.h"
#include "effects/RotatingShapes/FxRotatingShapesRows.h"
#include "effects/RotatingShapes/FxShapeMotion.h"
#include "effects/RotatingShapes/tests/Trans16Fixture.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordImage.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;
using namespace trans16_testing;

// The sweep's description of trans16: the module name, at least 16 presets, and fields taken from
// the same rows that give the record its defaults and ranges.
FxSweepPlugin Trans16() {
    FxSweepPlugin plugin;
    plugin.module = "trans16";
    plugin.min_presets = 16;
    plugin.fields = FxSweepFieldsOf(kFxRotatingShapesRows);
    return plugin;
}
const FxSweepPlugin kTrans16 = Trans16();

// Instantiates the shared sweep tests for this plug-in.
ZN_EFFECT_SWEEP_TESTS(Trans16, kTrans16)

fs::path Screens() { return zn::testing::BinaryDir() / "screens" / "trans16"; }

// The expected default record. Every byte not written here must be zero, including spin_a, spin_b,
// fallback_same_orientation and the reserved tail.
std::vector<std::uint8_t> GoldenDefaults() {
    FxRecordImage image(sizeof(FxRotatingShapesParams));
    // The header's two sizes, 2788 and 740, must equal sizeof(FxRotatingShapesParams) and
    // kFxRotatingShapesUsed.
    image.Put<std::uint16_t>(0, 2788);
    image.Put<std::uint16_t>(2, 740);
    image.Put<float>(8, 1.0f);
    // The default orientation of B is 3, while A's stays 0.
    image.Put<std::uint32_t>(16, 3);
    image.Put<float>(20, 1.0f);
    // The default shape has neither bit 8 nor bit 12, so B takes A's orientation and turn count,
    // and the shapes turn as one.
    image.Put<std::uint32_t>(28, 0x000F044F);
    // fallback_own_turns is 1, which sets bit 8 when no library shape is read.
    image.Put<std::uint32_t>(32, 1);
    // Background: a colour, the default picture named, dark grey.
    image.Text(44, ".\\Artwork\\Backgrounds\\default.bmp");
    // The background colour sits 524 bytes into the background block, at offset 564.
    image.Floats(40 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    // Light: ambient 50, on, white, at (1/3, 2/3), specular 50.
    image.Floats(588, {50.0f});
    image.Put<std::uint32_t>(592, 1);
    // The colour's four floats at 596, followed by the position (1/3, 2/3) at 612.
    image.Floats(596, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(624, {50.0f});
    // Shadow: off, opacity 50, border 0, size 100, black, at (1/3, 2/3).
    image.Floats(640, {50.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    // Tilt: off, 72 and 11.25 degrees, at (0.5, 0.33), depth 0, from 20 to 80 percent.
    image.Floats(692, {kFxTiltDefaultX, 0.0f, kFxTiltDefaultZ, 0.5f, 0.33f});
    // The tilt timing at 720 and 724, the last used floats before the reserved area at 740.
    image.Floats(720, {20.0f, 80.0f});
    return image.Bytes();
}

class Trans16PluginTest : public ::testing::Test {
protected:
    // Each test starts from the plug-in as loaded by the sweep, so a failed load stops the test at
    // once.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans16, m_host)); }
    void Save(const char* stem, float t) {
        char name[64];
        // Files are named by stem and t times 100, truncated: t = 0.25 gives "cut-t25.png".
        std::snprintf(name, sizeof name, "%s-t%02d.png", stem, static_cast<int>(t * 100));
        EXPECT_TRUE(zn::testing::SaveFramePng(m_host.Out(), Screens() / name));
    }

    FxEffectHost m_host{"trans16"};
};

// The names and category are compared verbatim; the numbers 1, 1 and 61 come from the sweep's
// identity record.
TEST(Trans16Plugin, IdentityAndGoldenDefaults) {
    const FxEffectInfo want = FxIdentity("旋转外形", "RotatingShapes", "标准", 1, 1, 61);
    FxExpectIdentityAndDefaults(kTrans16, want, GoldenDefaults());
}

// Every field of its own and some of each shared group are changed, so that a preset round trip
// must keep all of them.
TEST(Trans16Plugin, AChangedBlockComesBackFromAPreset) {
    // Fields left unchanged keep their defaults, so only the edited fields show whether the round
    // trip is faithful.
    FxExpectPresetKeeps(kTrans16, [](void* record) {
        auto& p = *static_cast<FxRotatingShapesParams*>(record);
        p.frame_a_orientation = 2;
        p.rotate_a = 3.0f;
        p.spin_a = 1;
        p.frame_b_orientation = 1;
        p.rotate_b = 4.0f;
        p.spin_b = 1;
        p.shape_id = 0x000F1150;
        p.background.contents = FX_BKG_SOURCE_B;
        p.background.keep_aspect = 1;
        p.background.color[2] = 0.75f;
        p.background.animation = 3;
        p.background.speed = 40.0f;
        p.light.ambient = 35.0f;
        p.light.enable = 0;
        p.light.color[1] = 0.5f;
        p.light.position[0] = 0.25f;
        p.light.specular = 70.0f;
        p.shadow.enable = 1;
        p.shadow.visible = 60.0f;
        p.shadow.size = 150.0f;
        p.shadow.color[0] = 0.25f;
        p.tilt.enable = 1;
        p.tilt.depth = 30.0f;
        p.tilt.timing[0] = 30.0f;
    });
}

// The library as built: at least 16 two-region mattes of type 15 named in both languages,
// the default shape and shapes of each kind of bits, most 4:3 and two wider.
TEST(Trans16Library, ShapesOfEveryKindInTwoRegions) {
    const fs::path path = zn::testing::DistDir() / "Artwork" / "Objects" / "RotatingShapes.KWO";
    // The built library must stay under 8 MiB (8 << 20 = 8,388,608 bytes).
    ASSERT_LT(fs::file_size(path), 8u << 20);
    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1);
    int shapes = 0, four_three = 0, wide = 0, twice = 0, bits[4] = {};
    std::set<std::uint32_t> ids;
    // GetEntryId returns 0 past the last entry, which ends the loop.
    for (int i = 0;; ++i) {
        const DWORD id = file.GetEntryId(nullptr, i);
        if (!id)
            break;
        if (FxTagType(id) != 15)
            continue;
        SCOPED_TRACE(testing::Message() << std::hex << id);
        ++shapes;
        ids.insert(id);
        // The index counts bit 8 as 1 and bit 12 as 2, so bits[1] is bit 8 only, bits[2] is bit 12
        // only, bits[3] is both and bits[0] is neither.
        ++bits[((id & 0x100) ? 1 : 0) + ((id & 0x1000) ? 2 : 0)];
        FxTagEntry entry{};
        ASSERT_EQ(file.GetEntry(file.FindEntry(0, id), &entry, nullptr, FALSE), 1);
        // The first two attributes are the matte's width and height in pixels.
        const std::uint32_t w = entry.attributes[0], h = entry.attributes[1];
        EXPECT_GE(h, 480u);
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        // A 640x480 matte gives 1.333 and counts as 4:3; 16:9 and 8:3 are counted separately for
        // the wide shapes.
        four_three += std::fabs(aspect - 4.0f / 3) < 0.01f;
        wide += std::fabs(aspect - 16.0f / 9) < 0.01f;
        twice += std::fabs(aspect - 8.0f / 3) < 0.01f;
        char name[256] = {};
        // 2052 and 1033 are the Windows language ids for Simplified Chinese and US English; both
        // names must be non-empty.
        EXPECT_GT(file.GetString(id, name, sizeof name, 2052), 0);
        EXPECT_GT(file.GetString(id, name, sizeof name, 1033), 0);
        // Two regions: 0 and 255, and values between them only beside both.
        const std::uint32_t stride = (w + 3) & ~3u;
        std::vector<std::uint8_t> rows(stride * h);
        ASSERT_EQ(file.GetDataStream()->ReadAt(entry.data_offset, rows.data(), static_cast<DWORD>(rows.size())),
                  rows.size());
        std::size_t zero = 0, full = 0;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint8_t v = rows[y * stride + x];
                zero += v == 0;
                full += v == 255;
                // Pure 0 and 255 pixels need no check, and border pixels are skipped because their
                // 3x3 neighbourhood would leave the image.
                if (v == 0 || v == 255 || x == 0 || y == 0 || x + 1 == w || y + 1 == h)
                    continue;
                bool low = false, high = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const std::uint8_t n = rows[(y + dy) * stride + x + dx];
                        // A soft pixel passes only if its neighbourhood holds something darker or
                        // 0 and something lighter or 255. A 128 between 0 and 255 passes; a 128
                        // among 128s fails.
                        low |= n < v || n == 0;
                        high |= n > v || n == 255;
                    }
                ASSERT_TRUE(low && high) << "a soft pixel at " << x << ", " << y << " is not on the edge";
            }
        // For 640x480 this means more than 15,360 pixels of each region, and more than 276,480
        // pure pixels in total.
        EXPECT_GT(zero, w * h / 20) << "shape B is there";
        EXPECT_GT(full, w * h / 20) << "shape A is there";
        EXPECT_GT(zero + full, w * h * 9 / 10) << "the soft edge is thin";
    }
    file.Release();
    EXPECT_GE(shapes, 16);
    EXPECT_TRUE(ids.count(kFxDefaultShapeId));
    EXPECT_GE(bits[1], 2) << "bit 8 only";
    EXPECT_GE(bits[2], 2) << "bit 12 only";
    EXPECT_GE(bits[3], 2) << "both";
    // More than half the shapes must be 4:3; with integer division, 16 shapes need at least 9.
    EXPECT_GT(four_three, shapes / 2);
    EXPECT_GE(wide, 1);
    EXPECT_GE(twice, 1);

    // Every preset names a shape of the library.
    for (const FxPresetSection& preset :
         FxReadPresets(zn::testing::DistDir() / "Presets" / "RotatingShapes.FIP")) {
        // Presets without a ShapeID are skipped. The value is read as hexadecimal, and strtoul
        // gives 0 for text it cannot parse, which then fails the lookup.
        const auto found = preset.keys.find("ShapeID");
        if (found != preset.keys.end()) {
            EXPECT_TRUE(ids.count(static_cast<std::uint32_t>(std::strtoul(found->second.c_str(), nullptr, 16))))
                << preset.name;
        }
    }
}

// Every shape of the library on one sheet, named.
TEST(Trans16Library, ContactSheet) {
    const fs::path path = zn::testing::DistDir() / "Artwork" / "Objects" / "RotatingShapes.KWO";
    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1);
    // Tiles of 192x144 keep a 4:3 shape; 22 pixels under each tile hold its label, and 8 pixels
    // separate tiles and edges.
    constexpr int kTileW = 192, kTileH = 144, kLabel = 22, kCols = 5, kGap = 8;
    std::vector<DWORD> ids;
    for (int i = 0; DWORD id = file.GetEntryId(nullptr, i); ++i)
        if (FxTagType(id) == 15)
            ids.push_back(id);
    // Rounds up: 17 shapes make 4 rows of tiles.
    const int rows_of_tiles = (static_cast<int>(ids.size()) + kCols - 1) / kCols;
    // Five columns give 5 * 200 + 8 = 1008 pixels across; 4 rows give 4 * 174 + 8 = 704 pixels
    // down.
    const int sheet_w = kCols * (kTileW + kGap) + kGap, sheet_h = rows_of_tiles * (kTileH + kLabel + kGap) + kGap;
    void* bits = nullptr;
    HBITMAP sheet = zn::gdi::CreateTopDownDib32(sheet_w, sheet_h, &bits);
    ASSERT_NE(sheet, nullptr);
    auto* pixels = static_cast<std::uint8_t*>(bits);
    std::fill(pixels, pixels + static_cast<std::size_t>(sheet_w) * sheet_h * 4, std::uint8_t{0});
    // The first three bytes of each pixel become 0xE0, a light grey; the fourth stays 0.
    for (std::size_t i = 0; i < static_cast<std::size_t>(sheet_w) * sheet_h; ++i)
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 0xE0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, sheet);
    // A negative height asks GDI for a character height of 12 pixels.
    HFONT font = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t n = 0; n < ids.size(); ++n) {
        FxTagEntry entry{};
        ASSERT_EQ(file.GetEntry(file.FindEntry(0, ids[n]), &entry, nullptr, FALSE), 1);
        const std::uint32_t w = entry.attributes[0], h = entry.attributes[1], stride = (w + 3) & ~3u;
        std::vector<std::uint8_t> rows(stride * h);
        ASSERT_EQ(file.GetDataStream()->ReadAt(entry.data_offset, rows.data(), static_cast<DWORD>(rows.size())),
                  rows.size());
        // The matte fitted into its tile, shape A white, shape B dark blue.
        const int x0 = kGap + static_cast<int>(n % kCols) * (kTileW + kGap);
        const int y0 = kGap + static_cast<int>(n / kCols) * (kTileH + kLabel + kGap);
        // The matte is scaled to fit its tile without distortion: 640x480 gives 0.3 and fills the
        // tile as 192x144.
        const float scale = std::min(static_cast<float>(kTileW) / w, static_cast<float>(kTileH) / h);
        const int tw = static_cast<int>(w * scale), th = static_cast<int>(h * scale);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                // Nearest-neighbour sampling: each tile pixel maps back to the matte pixel at its
                // coordinate divided by scale.
                const std::uint8_t v = rows[static_cast<std::uint32_t>(y / scale) * stride +
                                            static_cast<std::uint32_t>(x / scale)];
                std::uint8_t* px = pixels + (static_cast<std::size_t>(y0 + y) * sheet_w + x0 + x) * 4;
                // A 32-bit DIB stores blue, green and red in that order. v = 255 gives 255 in all
                // three, and v = 0 gives 0x60, 0x30, 0x10.
                px[0] = static_cast<std::uint8_t>(0x60 + (255 - 0x60) * v / 255);
                px[1] = static_cast<std::uint8_t>(0x30 + (255 - 0x30) * v / 255);
                px[2] = static_cast<std::uint8_t>(0x10 + (255 - 0x10) * v / 255);
            }
        char chinese[128] = {}, english[128] = {}, label[300];
        file.GetString(ids[n], chinese, sizeof chinese, 2052);
        file.GetString(ids[n], english, sizeof english, 1033);
        // The label holds the low 16 bits of the id in hex, then the Chinese and English names.
        std::snprintf(label, sizeof label, "%04X %s / %s", static_cast<unsigned>(ids[n] & 0xFFFF), chinese, english);
        // The label is drawn 4 pixels below the tile, in the space kLabel reserves.
        TextOut(dc, x0, y0 + kTileH + 4, label, static_cast<int>(std::strlen(label)));
    }
    // The original font and bitmap are selected back before the font and the DC are deleted.
    SelectObject(dc, old_font);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    file.Release();
    // The bitmap is saved only after it leaves the DC, and is deleted after saving.
    EXPECT_TRUE(zn::gdi::SavePng(sheet, Screens() / "library-sheet.png").Ok());
    DeleteObject(sheet);
}

// The centred active area of the underscan case.
constexpr int kAreaX = 51, kAreaY = 29, kAreaW = 922, kAreaH = 518;

TEST_F(Trans16PluginTest, DefaultsAtSixteenNineWithAnUnderscanArea) {
    std::vector<std::uint8_t> block = m_host.Defaults();
    // The host's active area is used only with OverscanHandling on.
    reinterpret_cast<FxSettingsHeader*>(block.data())->flags |= FX_SETTINGS_OVERSCAN;
    // Called after every edit of the record in these tests, before it reaches Prepare.
    FxReseal(block);
    m_host.Pictures(FX_PIXFMT_RGB24, 1024, 576, 16.0f / 9.0f);
    FxVideoFormat format = m_host.Format();
    // The area is centred: 51 + 922 + 51 = 1024 and 29 + 518 + 29 = 576. At 922x518 it keeps
    // roughly 16:9.
    format.active_x = kAreaX;
    format.active_y = kAreaY;
    format.active_width = kAreaW;
    format.active_height = kAreaH;
    m_host.SetFormat(format);
    ASSERT_EQ(m_host.Prepare(block), 0u);
    std::vector<FxPackedFrame> middle;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(m_host.Render(block, t), 0u);
        Save("wide-underscan", t);
        const FxPackedFrame got = FxPack(m_host.Out());
        // The ends must show the two pictures themselves: t = 0 shows A and t = 1 shows B.
        if (t == 0.0f || t == 1.0f) {
            EXPECT_TRUE(FxShowsSame(FxCompare(got, FxPack(t == 0.0f ? m_host.A() : m_host.B()))));
            continue;
        }
        EXPECT_TRUE(FxShowsOther(FxCompare(got, FxPack(m_host.A()))));
        EXPECT_TRUE(FxShowsOther(FxCompare(got, FxPack(m_host.B()))));
        // Each middle frame must also differ from every earlier one, so the transition moves at
        // every step.
        for (const FxPackedFrame& earlier : middle)
            EXPECT_TRUE(FxShowsOther(FxCompare(got, earlier)));
        middle.push_back(got);
    }
}

// Solid pictures: A red, B blue, in every byte layout the same pair of channels.
void Fill(FxFrameDesc& frame, std::uint8_t first, std::uint8_t third) {
    // Only bytes 0 and 2 carry colour and byte 1 is zeroed, so the same pair of channels is used
    // in 24- and 32-bit layouts.
    const int bytes = frame.bpp / 8;
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = 0; x < frame.width; ++x) {
            row[x * bytes] = first;
            row[x * bytes + 1] = 0;
            row[x * bytes + 2] = third;
        }
    }
}

TEST_F(Trans16PluginTest, TheMatteCutsTheCardsApart) {
    // The fixture library in place of the installed one (a link in the host's folder).
    const fs::path objects = m_host.DestDir() / "Artwork" / "Objects";
    // fs::remove deletes the link itself and not the folder it points to, so WriteFile creates a
    // real folder and leaves the installed library as it is.
    fs::remove(objects);
    // A 640x480 matte matches the 4:3 pictures, so the matte window is the whole matte.
    WriteFile(objects / "RotatingShapes.KWO", Image(SplitLibrary(640, 480)));
    std::vector<std::uint8_t> block = m_host.Defaults();
    auto& p = FxParamsOf<FxRotatingShapesParams>(block);
    p.light.enable = 0;
    p.shadow.enable = 0;
    FxReseal(block);
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    // A gets byte 2 strong and B gets byte 0 strong, matching the tests on px[2] and px[0] below.
    Fill(m_host.A(), 0, 255);
    Fill(m_host.B(), 255, 0);
    ASSERT_EQ(m_host.Prepare(block), 0u);
    ASSERT_EQ(m_host.Render(block, 0.5f), 0u);
    Save("cut", 0.5f);
    const FxPackedFrame frame = FxPack(m_host.Out());
    // Per half: pixels of A (third channel strong), of B (first channel strong). The
    // columns next to the cut, where the edge is sampled and smoothed, belong to neither.
    constexpr int kEdge = 2;
    int a[2] = {}, b[2] = {}, count[2] = {};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // Skips the columns within one pixel of the middle: for width 720, columns 359 to 361.
            if (std::abs(x - frame.width / 2) < kEdge)
                continue;
            const std::uint8_t* px = frame.bytes.data() + (static_cast<std::size_t>(y) * frame.width + x) * frame.channels;
            const int half = x < frame.width / 2 ? 0 : 1;
            ++count[half];
            // The thresholds leave out mixed and shaded pixels, which count towards neither card.
            a[half] += px[2] > 128 && px[0] < 64;
            b[half] += px[0] > 128 && px[2] < 64;
        }
    EXPECT_EQ(a[0], 0) << "A on the left";
    EXPECT_EQ(b[1], 0) << "B on the right";
    // Each card must cover more than 30% of the counted pixels of its half.
    EXPECT_GT(b[0], count[0] * 3 / 10) << "B on the left";
    EXPECT_GT(a[1], count[1] * 3 / 10) << "A on the right";
}

// Shapes that turn apart ("same" 0: shape B with an orientation or a spin of its own that
// differs) ease over the whole transition to an odd number of half turns, so at t = 0.5
// both cards stand edge-on and, untilted, only the background shows (the cards at 0.4).
// The presets that turn them apart tilt the scene, which shows the cards at 0.5 too; those
// that turn them as one show them at 0.5 anyway.
TEST_F(Trans16PluginTest, ShapesTurningApartStandEdgeOnHalfWay) {
    m_host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    // Compares every byte with the same channel of the first pixel; any difference above 2 makes
    // the frame non-uniform.
    const auto uniform = [](const FxPackedFrame& frame) {
        std::size_t off = 0;
        for (std::size_t i = 0; i < frame.bytes.size(); ++i)
            off += std::abs(frame.bytes[i] - frame.bytes[i % frame.channels]) > 2;
        return off == 0;
    };
    // Every call prepares again, because the record may have changed since the last render.
    const auto uniform_at = [&](std::vector<std::uint8_t>& block, float t) {
        EXPECT_EQ(m_host.Prepare(block), 0u);
        EXPECT_EQ(m_host.Render(block, t), 0u);
        return uniform(FxPack(m_host.Out()));
    };
    int apart = 0;
    std::string name;
    for (int n = 0;; ++n) {
        std::vector<std::uint8_t> block = m_host.Preset(n, &name);
        // The host returns an empty block past the last preset.
        if (block.empty())
            break;
        SCOPED_TRACE(name);
        auto& p = FxParamsOf<FxRotatingShapesParams>(block);
        // Every preset must show more than one colour halfway through, whether the scene is tilted
        // or not.
        EXPECT_FALSE(uniform_at(block, 0.5f)) << "t = 0.5";
        // The shape's own bits decide, as they do when the library shape is read; presets whose
        // shapes turn as one need no further check.
        if (FxComputeShapeMotion(p, FxShapeBitsOf(p.shape_id)).same)
            continue;
        ++apart;
        // Every preset that turns the shapes apart must tilt the scene.
        EXPECT_NE(p.tilt.enable, 0u);
        p.tilt.enable = 0;
        FxReseal(block);
        EXPECT_TRUE(uniform_at(block, 0.5f)) << "untilted, t = 0.5";
        // At 0.4 the cards are not edge-on, so something other than the background must show.
        EXPECT_FALSE(uniform_at(block, 0.4f)) << "untilted, t = 0.4";
    }
    // At least two presets must turn the shapes apart, so the edge-on check is actually exercised.
    EXPECT_GE(apart, 2);
}

}  // namespace
