// The six alpha matte plug-ins as a host sees them, loaded from the installation folder
// with the real common library: identity and defaults, the fallbacks for missing and
// hostile libraries, the host's block left as it was, and stored values out of range. The
// sweep of each (frames of the defaults and every preset, presets, hostile blocks, pages)
// is a program of its own, SweepTransNNTest.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>

#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/tests/AlphaPluginTesting.h"
#include "effects/alpha/FxAlphaColorMapParams.h"
#include "effects/alpha/FxAlphaWipesParams.h"
#include "effects/alpha/testing/AlphaSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "fxcore/FxErrors.h"

namespace {

using namespace alpha_testing;
using namespace zn::effects::testing;

// This is the default size for Host::Pictures; the frame tests pass 160 × 120 or 64 × 48 instead.
constexpr int kWidthAlphaPluginsTest = 720, kHeightAlphaPluginsTest = 576;
// Two items that differ: rings around the centre, and a ramp from the top left.
std::vector<MatteItem> TwoItems() {
    // Item 0 (96 × 64): grey grows by 4.5 per pixel of distance from (48, 32) and wraps at 256, so
    // (58, 32) is 45. Item 1 (80 × 80): (x + y) × 255 / 158 reaches 255 only at the corner (79,
    // 79).
    return {{96, 64, [](int x, int y) { return static_cast<int>(std::hypot(x - 48, y - 32) * 4.5) % 256; }},
            {80, 80, [](int x, int y) { return (x + y) * 255 / 158; }}};
}

// The sweep's host with one alpha plug-in: its library in the host's installation folder,
// frames rendered as the alpha tests always did (no antialiasing asked for).
class Host : public FxEffectHost {
public:
    // The Plugin is held by reference, so it must outlive the Host; entries of kPlugins do.
    explicit Host(const Plugin& plugin) : FxEffectHost(plugin.module), m_plugin(plugin) {}

    // A failure here is fatal only within this method, so the tests wrap calls in
    // ASSERT_NO_FATAL_FAILURE.
    void Load() { ASSERT_TRUE(FxEffectHost::Load()) << m_plugin.module; }
    // This is where the tests put matte libraries. The fallback test writes and removes the file
    // after Load and still expects the frames to change, so the tests expect the plug-in to read
    // it when a frame is made.
    fs::path LibraryPath() const { return DestDir() / "Artwork" / "Objects" / LibraryName(m_plugin); }
    void Pictures(int format, int width = kWidthAlphaPluginsTest, int height = kHeightAlphaPluginsTest) {
        FxEffectHost::Pictures(format, width, height);
    }
    std::uint32_t Render(std::vector<std::uint8_t>& block, float t) { return FxEffectHost::Render(block, t, 0); }

private:
    const Plugin& m_plugin;
};


// ---- Identity and defaults

class Image {
public:
    // The block is zero-filled, so every byte that ExpectedDefaults leaves alone is expected to be
    // zero.
    explicit Image(std::size_t size) : m_bytes(size, 0) {}
    template <typename T>
    void Put(std::size_t offset, T value) {
        // Copied with memcpy, so unaligned offsets are allowed; the value is stored in host byte
        // order.
        std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
    }
    void Floats(std::size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            Put(offset, v);
            offset += 4;
        }
    }
    // The terminating zero is copied too; the rest of the field stays zero from construction.
    void Text(std::size_t offset, const char* text) { std::memcpy(m_bytes.data() + offset, text, std::strlen(text) + 1); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Each layout starts with param_size as a 16-bit word, then a 16-bit value per driver. The matte
// drivers store the alpha id at offset 4, with type 15 in its high word and item 0 in its low
// word. They then store a 1 at offset 16 and four floats at 64 or 32. The colour map stores two
// path strings 256 bytes apart, then -30 at 516 and a 1 at 568.
std::vector<std::uint8_t> ExpectedDefaults(const Plugin& plugin) {
    Image image(plugin.param_size);
    image.Put<std::uint16_t>(0, static_cast<std::uint16_t>(plugin.param_size));
    constexpr float grey = 0.0627451f;
    switch (plugin.driver) {
    case Driver::kAnimated:
        image.Put<std::uint16_t>(2, 84);
        image.Put<std::uint32_t>(4, 0x000F0000);
        image.Put<std::uint32_t>(16, 1);
        image.Floats(64, {grey, grey, grey, 1.0f});
        break;
    case Driver::kWipes:
        image.Put<std::uint16_t>(2, 52);
        image.Put<std::uint32_t>(4, 0x000F0000);
        image.Put<std::uint32_t>(16, 1);
        image.Floats(32, {grey, grey, grey, 1.0f});
        break;
    case Driver::kColorMap:
        image.Put<std::uint16_t>(2, 576);
        image.Text(4, ".\\Artwork\\ColorMaps\\Nebula01.BMP");
        image.Text(260, ".\\Artwork\\AlphaMaps\\Fluctuation.BMP");
        image.Floats(516, {-30.0f});
        image.Put<std::uint32_t>(568, 1);
        break;
    }
    return image.Bytes();
}

TEST(AlphaPlugins, IdentityAndDefaults) {
    for (const Plugin& plugin : kPlugins) {
        SCOPED_TRACE(plugin.module);
        Host host(plugin);
        ASSERT_NO_FATAL_FAILURE(host.Load());
        FxEffectInfo info{};
        // With selector 1, Universal fills info and must return 1.
        ASSERT_EQ(host.Harness().Universal(1, reinterpret_cast<std::intptr_t>(&info)), 1);
        EXPECT_STREQ(info.display_name, plugin.display_name);
        EXPECT_STREQ(info.internal_name, plugin.internal_name);
        EXPECT_STREQ(info.category, "阿尔法通道");
        const bool colour_map = plugin.driver == Driver::kColorMap;
        EXPECT_EQ(info.version_major, colour_map ? 3 : 2);
        EXPECT_EQ(info.version_minor, colour_map ? 4 : 1);
        EXPECT_EQ(info.flags, colour_map ? 62u : 122u);

        // The settings size is the header plus param_size, so ParamsOf and ExpectedDefaults cover
        // the whole block.
        EXPECT_EQ(host.Effect()->GetSettingsSize(), kFxSettingsHeaderSize + plugin.param_size);
        std::vector<std::uint8_t> block = host.Defaults();
        const auto* header = reinterpret_cast<const FxSettingsHeader*>(block.data());
        EXPECT_NE(header->flags & FX_SETTINGS_ANTIALIAS, 0u);
        EXPECT_EQ(header->flags & FX_SETTINGS_FORCE_FRAMES, 0u);
        const std::vector<std::uint8_t> params(block.begin() + kFxSettingsHeaderSize, block.end());
        const std::vector<std::uint8_t> expected = ExpectedDefaults(plugin);
        ASSERT_EQ(params.size(), expected.size());
        // The check goes byte by byte so a failure names the first differing offset. ASSERT stops
        // there instead of listing every later byte.
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(params[i], expected[i]) << "byte " << i;
    }
}

// ---- Frames

// The frame at t = 0.5 of a block, with the installation folder as it stands.
std::vector<std::uint8_t> MidFrame(Host& host, std::vector<std::uint8_t> block) {
    // The pictures are reset to 160 × 120 RGB32 on each call, so A() and B() afterwards hold those
    // inputs. The block arrives by value, so Prepare and Render work on a copy. A nonzero status
    // gives an empty vector, which never equals the non-empty reference frames below.
    host.Pictures(FX_PIXFMT_RGB32, 160, 120);
    if (host.Prepare(block) != 0)
        return {};
    if (host.Render(block, 0.5f) != 0)
        return {};
    host.Unprepare();
    // Colours only: a colour map's fourth byte carries none.
    return FxPack(host.Out()).bytes;
}

TEST(AlphaPlugins, TwoItemsGiveTwoMidFrames) {
    for (const Plugin& plugin : kPlugins) {
        // The colour map uses no matte library, so it has no items to tell apart.
        if (plugin.driver == Driver::kColorMap)
            continue;
        SCOPED_TRACE(plugin.module);
        Host host(plugin);
        // The library is written before Load, into the host's installation folder.
        ASSERT_NO_FATAL_FAILURE(WriteLibrary(host.LibraryPath(), TwoItems()));
        ASSERT_NO_FATAL_FAILURE(host.Load());
        std::vector<std::uint8_t> block = host.Defaults();
        const std::vector<std::uint8_t> first = MidFrame(host, block);
        // This overwrites the alpha id at parameter offset 4, where the defaults name item 0, so
        // the second frame uses another item.
        std::memcpy(block.data() + kFxSettingsHeaderSize + 4, "\x01\x00\x0F\x00", 4);
        Reseal(block);
        const std::vector<std::uint8_t> second = MidFrame(host, block);
        // At least 5% of pixels must differ. Each pixel has three bytes because FxPack keeps
        // colours only.
        EXPECT_GT(DifferingShare(first, second, 3), 0.05);
    }
}

// ---- Fallbacks

std::string ValidLibraryImage() {
    zn::tagwriter::TagFileWriter writer;
    // One 64 × 48 item with grey x × 4, from 0 at the left to 252 at the right, built in memory.
    // If the build fails, the test gets an empty string after a reported failure.
    writer.AddTag(FxMakeTagId(15, 0), MatteRows(64, 48, [](int x, int) { return x * 4; }), {64, 48, 0, 0});
    const zn::Result<std::string> image = writer.Build();
    EXPECT_TRUE(image) << image.Err().text;
    return image ? image.Value() : std::string();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next frame is made.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(AlphaPlugins, MissingAndHostileLibrariesFallBackToTheBuiltInMatte) {
    const std::string valid = ValidLibraryImage();
    // Copies the valid image, lets the edit change its header and writes the header back; all
    // other bytes stay those of the valid library.
    auto with_header = [&](auto edit) {
        std::string bytes = valid;
        FxTagHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        edit(header);
        std::memcpy(bytes.data(), &header, sizeof header);
        return bytes;
    };
    // Does the same for the first directory entry, found at the header's directory_offset.
    auto with_entry = [&](auto edit) {
        std::string bytes = valid;
        FxTagHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        FxTagEntry entry;
        std::memcpy(&entry, bytes.data() + header.directory_offset, sizeof entry);
        edit(entry);
        std::memcpy(bytes.data() + header.directory_offset, &entry, sizeof entry);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;  // empty: no library
        std::uint32_t alpha_id;
    };
    // Every case must give the built-in matte's frame. "an item past the last" asks for item 7 of
    // a one-item library. "short rows" sets the height to 4096, so a 64-wide item would need
    // 262144 bytes where 3072 are stored.
    const Case cases[] = {
        {"no library", "", 0x000F0000},
        {"an item past the last", valid, 0x000F0007},
        {"truncated header", valid.substr(0, 13), 0x000F0000},
        {"directory past the end", with_header([](FxTagHeader& h) { h.directory_offset = 0x7FFFFFF0; }), 0x000F0000},
        {"side 0", with_entry([](FxTagEntry& e) { e.attributes[0] = 0; }), 0x000F0000},
        {"side 100000", with_entry([](FxTagEntry& e) { e.attributes[1] = 100000; }), 0x000F0000},
        {"short rows", with_entry([](FxTagEntry& e) { e.attributes[1] = 4096; }), 0x000F0000},
        {"data past the end", with_entry([](FxTagEntry& e) { e.data_size = 0x7FFFFFF0; }), 0x000F0000},
    };
    for (const Plugin& plugin : kPlugins) {
        if (plugin.driver == Driver::kColorMap)
            continue;
        SCOPED_TRACE(plugin.module);
        Host host(plugin);
        ASSERT_NO_FATAL_FAILURE(host.Load());
        // This frame is made before any library is written, so it shows the plug-in's own matte.
        // The test needs DestDir to start without a library.
        const std::vector<std::uint8_t> built_in = MidFrame(host, host.Defaults());
        ASSERT_FALSE(built_in.empty());
        WriteBytes(host.LibraryPath(), valid);
        // This proves the comparison can fail: a readable library must change the frame.
        EXPECT_NE(MidFrame(host, host.Defaults()), built_in) << "the library's matte is not the built-in one";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The file is removed first, so "no library" has none and every other case starts from
            // a fresh file.
            fs::remove(host.LibraryPath());
            if (!c.bytes.empty())
                WriteBytes(host.LibraryPath(), c.bytes);
            std::vector<std::uint8_t> block = host.Defaults();
            std::memcpy(block.data() + kFxSettingsHeaderSize + 4, &c.alpha_id, 4);
            Reseal(block);
            EXPECT_EQ(MidFrame(host, block), built_in);
        }
    }
}

// A matte file of three bands from left to right (0, 128, 255) and a colour map that is
// red on its left half and green on its right.
void WriteBandFiles(const fs::path& folder) {
    WriteBmp(folder / "bands.bmp", 96, 64, [](int x, int) {
        // The bands are 32 pixels wide: columns 0–31 are black, 32–63 are grey 128 and 64–95 are
        // white.
        const std::uint32_t v = x < 32 ? 0 : (x < 64 ? 128 : 255);
        return v | v << 8 | v << 16;
    });
    WriteBmp(folder / "halves.bmp", 64, 64, [](int x, int) { return x < 32 ? 0xE02010u : 0x20C040u; });
}

// Each channel within 8 of the other's.
bool Near(std::uint32_t x, std::uint32_t y) {
    // Only the low three bytes are compared. 0xE02010 against 0xE82818 differs by 8 in each
    // channel and still counts as near; a difference of 9 would not.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((x >> shift) & 0xFF) - static_cast<int>((y >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

TEST(AlphaPlugins, ColourMapFallsBackAndItsFlipsMoveTheMapOnly) {
    const Plugin& plugin = kPlugins[5];
    Host host(plugin);
    ASSERT_NO_FATAL_FAILURE(host.Load());
    // Neither default file exists here: both built-in bitmaps.
    const std::vector<std::uint8_t> built_in = MidFrame(host, host.Defaults());
    ASSERT_FALSE(built_in.empty());

    const fs::path folder = host.DestDir() / "Maps";
    WriteBandFiles(folder);
    std::vector<std::uint8_t> block = host.Defaults();
    auto& p = ParamsOf<FxAlphaColorMapParams>(block);
    // snprintf cuts the path at the field's size and always ends it with a zero.
    std::snprintf(p.alpha_bmp, sizeof p.alpha_bmp, "%s", (folder / "bands.bmp").c_str());
    p.sharp = 60.0f;  // q = 37: B, the map and A in three bands at t = 0.5
    p.alpha_aspect = 0;
    Reseal(block);
    // Only the matte file is set. The colour map path stays at its default, which does not exist
    // here, so the built-in map fills the middle band.
    const std::vector<std::uint8_t> no_map = MidFrame(host, block);
    ASSERT_FALSE(no_map.empty());

    std::snprintf(p.color_bmp, sizeof p.color_bmp, "%s", (folder / "halves.bmp").c_str());
    Reseal(block);
    const std::vector<std::uint8_t> plain = MidFrame(host, block);
    // The map is static and flipped horizontally; the frame is still taken at t = 0.5.
    p.motion.animation_type = FX_ALPHA_STATIC;
    p.motion.flip_h = 1;
    Reseal(block);
    const std::vector<std::uint8_t> flipped = MidFrame(host, block);
    ASSERT_EQ(plain.size(), flipped.size());
    ASSERT_EQ(plain.size(), no_map.size());

    // Columns well inside the bands of a 160-pixel frame: B, the map, A.
    // The mid-frames hold three colour bytes a pixel.
    auto pixel = [](const std::vector<std::uint8_t>& f, int x, int y) {
        std::uint32_t v = 0;
        // The offset is (y × 160 + x) × 3, and the three bytes land in the low bytes of v.
        std::memcpy(&v, f.data() + (static_cast<std::size_t>(y) * 160 + x) * 3, 3);
        return v;
    };
    // The pictures are reset to the size MidFrame used, so A() and B() are the inputs those frames
    // came from.
    host.Pictures(FX_PIXFMT_RGB32, 160, 120);
    // Masked to the low 24 bits to drop the fourth byte, which matches the three-byte mid-frames.
    auto a = [&](int x, int y) { std::uint32_t v; std::memcpy(&v, host.A().Row(y) + 4 * x, 4); return v & 0xFFFFFF; };
    auto b = [&](int x, int y) { std::uint32_t v; std::memcpy(&v, host.B().Row(y) + 4 * x, 4); return v & 0xFFFFFF; };
    // If the 96-wide matte spans the 160 columns, its bands cover about 0–53, 53–107 and 107–160.
    // Columns 20, 70, 90 and 140 then fall well inside them, with 70 and 90 either side of the
    // centre at 80.
    for (int y : {10, 60, 110}) {
        EXPECT_EQ(pixel(plain, 20, y), b(20, y));
        EXPECT_EQ(pixel(flipped, 20, y), b(20, y)) << "the matte is not mirrored";
        EXPECT_EQ(pixel(plain, 140, y), a(140, y));
        EXPECT_EQ(pixel(flipped, 140, y), a(140, y)) << "the matte is not mirrored";
        // The middle band shows the map (resampled): red left of the centre, green right of
        // it; mirrored, the other way.
        EXPECT_TRUE(Near(pixel(plain, 70, y), 0xE02010u)) << std::hex << pixel(plain, 70, y);
        EXPECT_TRUE(Near(pixel(plain, 90, y), 0x20C040u)) << std::hex << pixel(plain, 90, y);
        EXPECT_TRUE(Near(pixel(flipped, 70, y), 0x20C040u)) << std::hex << pixel(flipped, 70, y);
        EXPECT_TRUE(Near(pixel(flipped, 90, y), 0xE02010u)) << std::hex << pixel(flipped, 90, y);
        // Without the map file the built-in one shows there, resized.
        EXPECT_EQ(pixel(no_map, 20, y), b(20, y));
        // In the middle band neither input shows, only the built-in map.
        EXPECT_NE(pixel(no_map, 80, y), a(80, y));
        EXPECT_NE(pixel(no_map, 80, y), b(80, y));
    }
}

// ---- The host's block and stored values

TEST(AlphaPlugins, HostBlockStaysAsItWasAndPreparesTwice) {
    for (const Plugin& plugin : kPlugins) {
        SCOPED_TRACE(plugin.module);
        Host host(plugin);
        if (plugin.driver != Driver::kColorMap) {
            ASSERT_NO_FATAL_FAILURE(WriteLibrary(host.LibraryPath(), TwoItems()));
        }
        ASSERT_NO_FATAL_FAILURE(host.Load());
        // Small frames are enough, since only status codes and the block's bytes are checked.
        host.Pictures(FX_PIXFMT_RGB32, 64, 48);
        std::vector<std::uint8_t> block = host.Defaults();
        if (plugin.driver != Driver::kColorMap) {
            // An id whose type word is not 15: the item is still found by its index.
            std::memcpy(block.data() + kFxSettingsHeaderSize + 4, "\x01\x00\x00\x00", 4);
            Reseal(block);
        }
        const std::vector<std::uint8_t> before = block;
        // Prepare must leave the host's block exactly as it was, byte for byte.
        ASSERT_EQ(host.Prepare(block), 0u);
        EXPECT_EQ(block, before);
        ASSERT_EQ(host.Render(block, 0.5f), 0u);
        // Unprepare goes to the effect directly, then the same block is prepared a second time.
        host.Effect()->Unprepare();
        EXPECT_EQ(host.Prepare(block), 0u) << "a second preparation";
        // Only a settings rejection fails here; any other render status passes.
        EXPECT_NE(host.Render(block, 0.5f), FX_ERR_BAD_SETTINGS);
        EXPECT_EQ(block, before);
    }
}

TEST(AlphaPlugins, StoredValuesOutOfRangeAreHeldToTheControls) {
    // Each driver's block gets NaN, infinities and huge values in its floats and an odd animation
    // type. For the colour map, both path fields are left without a terminating zero. FxSweepBlock
    // then runs the sweep's checks on that block under the label "hostile".
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Plugin& plugin : kPlugins) {
        SCOPED_TRACE(plugin.module);
        Host host(plugin);
        ASSERT_NO_FATAL_FAILURE(host.Load());
        std::vector<std::uint8_t> block = host.Defaults();
        switch (plugin.driver) {
        case Driver::kAnimated: {
            auto& p = ParamsOf<FxAlphaAnimatedParams>(block);
            p.sharp = nan;
            p.acceleration = inf;
            p.motion.animation_type = 0;
            p.motion.rotation_speed = 1e30f;
            p.motion.rotation_accel = -inf;
            p.use_edge_color = 1;
            p.edge_color[0] = nan;
            p.edge_color[1] = 7.0f;
            break;
        }
        case Driver::kWipes: {
            auto& p = ParamsOf<FxAlphaWipesParams>(block);
            p.sharp = -inf;
            p.acceleration = nan;
            p.rotation = nan;
            break;
        }
        case Driver::kColorMap: {
            auto& p = ParamsOf<FxAlphaColorMapParams>(block);
            p.sharp = nan;
            p.motion.animation_type = 1;
            p.motion.shake_frequency = inf;
            p.motion.shake_amplitude = 1e30f;
            std::memset(p.color_bmp, 'x', sizeof p.color_bmp);  // no terminating zero
            std::memset(p.alpha_bmp, '\\', sizeof p.alpha_bmp);
            break;
        }
        }
        // Resealed so the checksum matches the edited bytes; only the values themselves are out of
        // range.
        Reseal(block);
        FxSweepBlock(FxAlphaSweep(plugin.module), host, block, FX_PIXFMT_RGB32, "hostile");
    }
}

// An AnimationType past the last tab is static: the same frame as the static tab's.
TEST(AlphaPlugins, UnknownAnimationTypeIsStatic) {
    // The initializer list holds copies of two entries, and it outlives the Host of each iteration
    // that refers to one of them.
    for (const Plugin& plugin : {kPlugins[0], kPlugins[5]}) {
        SCOPED_TRACE(plugin.module);
        Host host(plugin);
        if (plugin.driver != Driver::kColorMap) {
            ASSERT_NO_FATAL_FAILURE(WriteLibrary(host.LibraryPath(), TwoItems()));
        }
        ASSERT_NO_FATAL_FAILURE(host.Load());
        std::vector<std::uint8_t> block = host.Defaults();
        // Both parameter structs must share the motion type for this conditional to bind one
        // reference. It points into the block, which is never resized.
        auto& motion = plugin.driver == Driver::kColorMap ? ParamsOf<FxAlphaColorMapParams>(block).motion
                                                          : ParamsOf<FxAlphaAnimatedParams>(block).motion;
        // A rotation speed makes a rotating frame at t = 0.5 differ from the static one.
        motion.rotation_speed = 40.0f;
        motion.static_rotation = 0.5f;
        motion.animation_type = FX_ALPHA_STATIC;
        Reseal(block);
        const std::vector<std::uint8_t> still = MidFrame(host, block);
        // The static frame is rendered twice, so the later equality cannot come from chance.
        EXPECT_EQ(MidFrame(host, block), still) << "again";
        // 9 lies past the last tab and must give the static frame.
        motion.animation_type = 9;
        Reseal(block);
        EXPECT_EQ(MidFrame(host, block), still);
        motion.animation_type = FX_ALPHA_ROTATION;
        Reseal(block);
        // This proves the comparison can fail.
        EXPECT_NE(MidFrame(host, block), still);
    }
}

TEST(AlphaPlugins, LibraryIsFoundFromAnotherWorkingFolder) {
    Host host(kPlugins[0]);
    ASSERT_NO_FATAL_FAILURE(WriteLibrary(host.LibraryPath(), TwoItems()));
    ASSERT_NO_FATAL_FAILURE(host.Load());
    zn::testing::ScopedTempDir elsewhere;
    const fs::path before = fs::current_path();
    // The working folder moves to an empty temporary folder, so the library must still be found
    // through the installation folder.
    fs::current_path(elsewhere.Path());
    std::vector<std::uint8_t> block = host.Defaults();
    const std::vector<std::uint8_t> item0 = MidFrame(host, block);
    std::memcpy(block.data() + kFxSettingsHeaderSize + 4, "\x01\x00\x0F\x00", 4);
    Reseal(block);
    const std::vector<std::uint8_t> item1 = MidFrame(host, block);
    // With the library removed and the same block, the chosen item falls back to the built-in
    // matte.
    fs::remove(host.LibraryPath());
    const std::vector<std::uint8_t> built_in = MidFrame(host, block);
    // The folder is restored before the checks. Nothing in between uses ASSERT, so no early return
    // skips the restore.
    fs::current_path(before);
    EXPECT_NE(item0, item1);
    EXPECT_NE(item0, built_in);
    EXPECT_NE(item1, built_in);
}

}  // namespace
