// The alpha matte stage through a host: the fixture plug-in loaded by the host harness
// with the real common library, its frames checked against the mixing formulas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "effects/alpha/CFxAlphaMatteStage.h"
#include "effects/alpha/testing/AlphaFixture.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/FxErrors.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/MixKernels.h"

namespace {

using zn::testing::FxHostHarness;
using zn::testing::OwnedFrame;

// kMatte mixes A and B by a weight per pixel, kEdge passes through the edge colour where the level
// is mid-way, and kMap takes that third value from the colour map picture instead, as
// PlainReference shows.
enum class Mode { kMatte, kEdge, kMap };
// kPlain pins the plain mixer through the CPU override; kChosen leaves the choice to the runtime.
enum class Pick { kPlain, kChosen };

constexpr int kWidthAlphaStageTest = 64, kHeightAlphaStageTest = 48;
// The softness q used for every render except the flat check, which sets q = 0.
constexpr float kSoftness = 0.75f;
// Red, green and blue of the edge colour, in that order, as FxRgbToYuv receives them.
constexpr float kEdge[3] = {0.9f, 0.2f, 0.4f};

// The common library sits in the installation folder named by ZN_DIST_DIR, which the test
// environment must set.
std::filesystem::path CommonLibrary() { return std::filesystem::path(std::getenv("ZN_DIST_DIR")) / "Orvanta.so"; }

// Bytes per pixel: YUV422 stores a pixel pair in four bytes, RGB24 uses three per pixel, and any
// other format four.
int BytesOf(int format) { return format == FX_PIXFMT_YUV422 ? 2 : (format == FX_PIXFMT_RGB24 ? 3 : 4); }

// Only width times bytes-per-pixel of each row is filled, so row padding is left as the frame
// holds it; the same seed always gives the same bytes.
void Randomize(OwnedFrame& frame, std::uint32_t seed) {
    std::mt19937 random(seed);
    FxFrameDesc& d = frame.Desc();
    for (int y = 0; y < d.height; ++y)
        for (int k = 0; k < d.width * BytesOf(d.format); ++k) d.Row(y)[k] = static_cast<std::uint8_t>(random());
}

// The edge colour word of a format, from the colour's floats.
std::uint32_t ColourWord(int format) {
    // Truncates before clamping, so 0.9 gives 229 (229.5 cut down), not 230.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(static_cast<int>(255.0f * v), 0, 255)); };
    // RGB words put blue in the low byte, then green, red and 0xFF at the top.
    if (format != FX_PIXFMT_YUV422)
        return byte(kEdge[2]) | byte(kEdge[1]) << 8 | byte(kEdge[0]) << 16 | 0xFFu << 24;
    const FxYuv yuv = FxRgbToYuv(kEdge[0], kEdge[1], kEdge[2]);
    // A YUV422 word is one pixel pair, laid out as luma, U, luma again and V, so both pixels of
    // the pair get the edge luma.
    return byte(yuv.y) | byte(yuv.u) << 8 | byte(yuv.y) << 16 | byte(yuv.v) << 24;
}

// ---- The plain mixer's formulas, pixel by pixel.

int WeightAlphaStageTest(int offset, int gain, int m) { return std::clamp(offset + (gain * m >> 8), 0, 256); }

// Three-point blend on the level l: 0 gives b, 128 gives exactly c and 256 gives a, with straight
// lines between; below 0 stays b and above 256 stays a. For l = 64 the byte is (128 b + 128 c) >>
// 8, half b and half c.
int EdgeByte(int l, int a, int b, int c) {
    if (l < 0) return b;
    if (l <= 127) return ((256 - 2 * l) * b + 2 * l * c) >> 8;
    if (l <= 256) return ((2 * l - 256) * a + (512 - 2 * l) * c) >> 8;
    return a;
}

// Walks the output in units, a pixel for RGB or a four-byte pixel pair for YUV422, reading the
// matte's first byte at each pixel (step is the matte's bytes per pixel). In a YUV422 matte mix
// the two lumas take their own pixel's weight and the chroma bytes the average. The edge and map
// mixes instead use the average matte value for the whole pair. The edge level is not clamped,
// since EdgeByte handles both ends.
void PlainReference(Mode mode, const FxFrameSet& f, const FxFrameDesc& matte, const FxFrameDesc& map, int offset,
                    int gain, std::uint32_t colour, FxFrameDesc& out) {
    std::uint8_t c[4];
    // Copied byte by byte so c[k] is the byte the colour puts at offset k of a unit.
    std::memcpy(c, &colour, 4);
    const int n = BytesOf(out.format);
    const int step = matte.bpp / 8;
    const bool pairs = out.format == FX_PIXFMT_YUV422;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* a = f.a.Row(y);
        const std::uint8_t* b = f.b.Row(y);
        const std::uint8_t* mt = matte.Row(y);
        // The map is read only in map mode, at the same byte offset as the output, so the other
        // modes never touch it.
        const std::uint8_t* mp = mode == Mode::kMap ? map.Row(y) : nullptr;
        std::uint8_t* o = out.Row(y);
        const int units = pairs ? out.width / 2 : out.width;
        const int unit_bytes = pairs ? 4 : n;
        for (int u = 0; u < units; ++u)
            for (int k = 0; k < unit_bytes; ++k) {
                const int i = u * unit_bytes + k;
                if (mode == Mode::kMatte) {
                    int w;
                    if (!pairs) {
                        // Offset 32, gain 192 and m = 255 give 32 + (48960 >> 8) = 32 + 191 = 223;
                        // the clamp keeps weights in 0 to 256, where 256 is all A.
                        w = WeightAlphaStageTest(offset, gain, mt[step * u]);
                    } else {
                        const int w0 = WeightAlphaStageTest(offset, gain, mt[step * 2 * u]), w1 = WeightAlphaStageTest(offset, gain, mt[step * (2 * u + 1)]);
                        w = k == 0 ? w0 : (k == 2 ? w1 : (w0 + w1) / 2);
                    }
                    // w = 256 returns a exactly and w = 0 returns b exactly, which is why t = 0
                    // and t = 1 reproduce A and B.
                    o[i] = static_cast<std::uint8_t>((w * a[i] + (256 - w) * b[i]) >> 8);
                } else {
                    const int m = pairs ? (mt[step * 2 * u] + mt[step * (2 * u + 1)]) >> 1 : mt[step * u];
                    const int third = mode == Mode::kMap ? mp[i] : c[k];
                    o[i] = static_cast<std::uint8_t>(EdgeByte(offset + (gain * m >> 8), a[i], b[i], third));
                }
            }
    }
}

// The chosen mixer's rule, from the runtime's scalar reference of the SIMD bodies.
void RuleReference(Mode mode, const FxFrameSet& f, const FxFrameDesc& matte, const FxFrameDesc& map, int offset,
                   int gain, std::uint32_t colour, FxFrameDesc& out) {
    using namespace zn::runtime;
    // Fills the runtime's job with the same buffers, strides and matte step that PlainReference
    // uses, so the only difference between the two references is the body that runs.
    MixJob job;
    job.a = f.a.pixels;
    job.a_stride = f.a.stride;
    job.b = f.b.pixels;
    job.b_stride = f.b.stride;
    job.out = out.pixels;
    job.out_stride = out.stride;
    job.matte = matte.pixels;
    job.matte_stride = matte.stride;
    job.matte_step = matte.bpp / 8;
    job.map = map.pixels;
    job.map_stride = map.stride;
    job.width = out.width;
    job.height = out.height;
    job.offset = offset;
    job.gain = gain;
    job.colour = colour;
    const MixBodies& rule = RuleMixBodies();
    const int format = out.format;
    MixBody body = nullptr;
    // The body is picked by mode, then by format; any format other than YUV422 and RGB32 takes the
    // RGB24 body.
    if (mode == Mode::kMatte)
        body = format == FX_PIXFMT_YUV422 ? rule.matte_yuv422
                                          : (format == FX_PIXFMT_RGB32 ? rule.matte_rgb32 : rule.matte_rgb24);
    else if (mode == Mode::kEdge)
        body = format == FX_PIXFMT_YUV422 ? rule.edge_yuv422
                                          : (format == FX_PIXFMT_RGB32 ? rule.edge_rgb32 : rule.edge_rgb24);
    else
        body = format == FX_PIXFMT_YUV422 ? rule.map_yuv422 : (format == FX_PIXFMT_RGB32 ? rule.map_rgb32 : rule.map_rgb24);
    // The body writes straight into out's pixels.
    body(job);
}

// Only width times bytes-per-pixel of each row is compared, so padding never counts; the size
// comes from x alone, so y must be at least as large.
bool SameImage(const FxFrameDesc& x, const FxFrameDesc& y) {
    for (int row = 0; row < x.height; ++row)
        if (std::memcmp(x.Row(row), y.Row(row), static_cast<std::size_t>(x.width) * BytesOf(x.format)) != 0)
            return false;
    return true;
}

// The harness is built with the common library's path before SetUp loads the fixture plug-in into
// it.
class AlphaStageTest : public ::testing::Test {
protected:
    AlphaStageTest() : m_harness(CommonLibrary()) {}

    void SetUp() override {
        ASSERT_TRUE(m_harness.Load(zn::testing::BinaryDir() / ZN_ALPHA_FIXTURE));
        // m_last gives the record of the latest render (its matte, its map and whether the plain
        // mixer ran); m_init_cpu applies the CPU override.
        m_last = reinterpret_cast<AlphaFixtureLastFunc>(m_harness.Symbol(kAlphaFixtureLastName));
        m_init_cpu = reinterpret_cast<AlphaFixtureInitCpuFunc>(m_harness.Symbol(kAlphaFixtureInitCpuName));
        ASSERT_NE(m_last, nullptr);
        ASSERT_NE(m_init_cpu, nullptr);
        m_effect = m_harness.Create();
        ASSERT_NE(m_effect, nullptr);
    }
    // The effect is unprepared and released before the plug-in is unloaded; the null check covers
    // a SetUp that stopped before Create.
    void TearDown() override {
        if (m_effect) {
            m_effect->Unprepare();
            m_harness.Release(m_effect);
        }
        m_harness.Unload();
    }

    // The plain mixer, pinned through the ZRL override; or what the processor allows.
    void Use(Pick pick) {
        AlphaFixtureSetCpuOverride(pick == Pick::kPlain ? 0x10000 : 0);  // plain: level 0, one processor
        // Every override in this file is followed by m_init_cpu before the effect is prepared.
        m_init_cpu();
    }

    // Starts from the effect's default settings, writes the fixture's parameters just past the
    // header and reseals the block. Any later edit to those parameters has to be resealed again,
    // as the turning and picture tests do.
    std::vector<std::uint8_t> Settings(Mode mode, float softness, FxFixtureMatte source = FxFixtureMatte::kBitmap) {
        std::vector<std::uint8_t> bytes = FxHostHarness::DefaultSettings(m_effect);
        auto* p = reinterpret_cast<FxAlphaFixtureParams*>(bytes.data() + kFxSettingsHeaderSize);
        p->matte_source = source;
        p->softness = softness;
        p->edge = mode == Mode::kEdge ? 1 : 0;
        std::copy(std::begin(kEdge), std::end(kEdge), p->edge_colour);
        p->colour_map = mode == Mode::kMap ? 370 : 0;
        // The edge colour is ignored where a colour map is present.
        if (mode == Mode::kMap) p->edge = 1;
        AlphaFixtureReseal(bytes);
        return bytes;
    }


    std::uint32_t Render(std::vector<std::uint8_t>& settings, FxFrameSet& frames, float t) {
        // The request carries the transition time t and the settings block; the effect writes into
        // the third frame of the set.
        FxRenderRequest request{t, 0, reinterpret_cast<FxSettingsBlock*>(settings.data())};
        return m_effect->RenderFrame(&request, &frames);
    }

    FxHostHarness m_harness;
    CFxEffect* m_effect = nullptr;
    AlphaFixtureLastFunc m_last = nullptr;
    AlphaFixtureInitCpuFunc m_init_cpu = nullptr;
};

// For every format, mode and mixer choice, renders t = 0 and t = 1 and expects A and B exactly. It
// then checks t = 0.5 against the reference using the matte and map the stage itself recorded, and
// repeats t = 0.5 at softness 0.
TEST_F(AlphaStageTest, FramesFollowTheMixingFormulas) {
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422})
        for (Mode mode : {Mode::kMatte, Mode::kEdge, Mode::kMap})
            for (Pick pick : {Pick::kPlain, Pick::kChosen}) {
                SCOPED_TRACE(testing::Message() << "format " << format << " mode " << static_cast<int>(mode)
                                                << (pick == Pick::kPlain ? " plain" : " chosen"));
                Use(pick);
                OwnedFrame a(kWidthAlphaStageTest, kHeightAlphaStageTest, format), b(kWidthAlphaStageTest, kHeightAlphaStageTest, format, true), out(kWidthAlphaStageTest, kHeightAlphaStageTest, format);
                OwnedFrame want(kWidthAlphaStageTest, kHeightAlphaStageTest, format);
                Randomize(a, 1);
                Randomize(b, 2);
                FxFrameSet frames{a.Desc(), b.Desc(), out.Desc()};
                const FxVideoFormat video = FxHostHarness::Format(kWidthAlphaStageTest, kHeightAlphaStageTest, format);

                std::vector<std::uint8_t> settings = Settings(mode, kSoftness);
                ASSERT_EQ(m_effect->Prepare(&video, reinterpret_cast<FxSettingsBlock*>(settings.data())), 0u);
                ASSERT_EQ(Render(settings, frames, 0.0f), 0u);
                EXPECT_TRUE(SameImage(out.Desc(), a.Desc())) << "t = 0 is A";
                ASSERT_EQ(Render(settings, frames, 1.0f), 0u);
                EXPECT_TRUE(SameImage(out.Desc(), b.Desc())) << "t = 1 is B";

                ASSERT_EQ(Render(settings, frames, 0.5f), 0u);
                const FxAlphaFixtureLast last = *m_last();
                // The record's plain flag shows which mixer the override actually led to.
                EXPECT_EQ(last.plain, pick == Pick::kPlain ? 1 : 0);
                ASSERT_NE(last.matte.pixels, nullptr);
                ASSERT_EQ(last.matte.width, kWidthAlphaStageTest);
                // T(0.5) = 1 - 0.5 (1 + q); the softness is q.
                const int offset = static_cast<int>((1.0f - 0.5f * (1.0f + kSoftness)) * 256.0f);
                const int gain = static_cast<int>(kSoftness * 256.0f);
                if (pick == Pick::kPlain)
                    PlainReference(mode, frames, last.matte, last.map, offset, gain, ColourWord(format), want.Desc());
                else
                    RuleReference(mode, frames, last.matte, last.map, offset, gain, ColourWord(format), want.Desc());
                EXPECT_TRUE(SameImage(out.Desc(), want.Desc())) << "t = 0.5 against the formulas";
                m_effect->Unprepare();

                // Softness 0: every pixel mixes alike, whatever the matte. Halfway the level
                // is 128 everywhere: the edge colour shows exactly.
                settings = Settings(mode, 0.0f);
                ASSERT_EQ(m_effect->Prepare(&video, reinterpret_cast<FxSettingsBlock*>(settings.data())), 0u);
                ASSERT_EQ(Render(settings, frames, 0.5f), 0u);
                const FxAlphaFixtureLast flat = *m_last();
                // With q = 0 the gain is 0 and the offset 128, so the matte plays no part and the
                // reference runs on an all-zero RGB32 frame instead of the recorded matte.
                OwnedFrame grey(kWidthAlphaStageTest, kHeightAlphaStageTest, FX_PIXFMT_RGB32);
                grey.Fill(0);
                if (pick == Pick::kPlain)
                    PlainReference(mode, frames, grey.Desc(), flat.map, 128, 0, ColourWord(format), want.Desc());
                else
                    RuleReference(mode, frames, grey.Desc(), flat.map, 128, 0, ColourWord(format), want.Desc());
                EXPECT_TRUE(SameImage(out.Desc(), want.Desc())) << "q = 0 mixes uniformly";
                if (mode == Mode::kEdge) {
                    const std::uint32_t word = ColourWord(format);
                    std::uint8_t colour[4];
                    std::memcpy(colour, &word, 4);
                    // Bytes 8 onward of row 7 are checked. Each byte offset modulo the unit size
                    // (4 for a YUV422 pair, else bytes per pixel) picks its colour byte, so for
                    // RGB24 byte 8 matches colour[2] and byte 9 colour[0].
                    for (int k = 0; k < BytesOf(format); ++k)
                        EXPECT_EQ(out.Desc().Row(7)[8 + k], colour[(8 + k) % (format == FX_PIXFMT_YUV422 ? 4 : BytesOf(format))])
                            << "l = 128 shows the colour";
                }
                m_effect->Unprepare();
            }
}

// On one thread a turning matte is drawn and mixed a band of rows at a time; the frames are
// those the pooled stage gives from the whole drawing, at a size the pool turns (over 512 K
// pixels) and a height that leaves a short band.
TEST_F(AlphaStageTest, TurningMatteInBandsGivesTheWholeFramesBytes) {
    // 768 × 690 = 529,920 pixels, above 512 K = 524,288.
    const int width = 768, height = 690;
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422})
        for (Mode mode : {Mode::kMatte, Mode::kEdge}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " mode " << static_cast<int>(mode));
            OwnedFrame a(width, height, format), b(width, height, format, true);
            Randomize(a, 3);
            Randomize(b, 4);
            const FxVideoFormat video = FxHostHarness::Format(width, height, format);
            std::vector<std::uint8_t> settings = Settings(mode, kSoftness);
            auto* p = reinterpret_cast<FxAlphaFixtureParams*>(settings.data() + kFxSettingsHeaderSize);
            // These edits change the settings after Settings sealed them, so they are resealed
            // below.
            p->motion = FxFixtureMotion::kTurning;
            p->angle = 5.0f;
            AlphaFixtureReseal(settings);
            for (const float t : {0.3f, 0.7f}) {
                OwnedFrame whole(width, height, format), banded(width, height, format);
                // The first pass (override 0) renders into whole and the second (override 0x1FFFF)
                // into banded, each with its own Prepare and Unprepare.
                for (const bool one : {false, true}) {
                    AlphaFixtureSetCpuOverride(one ? 0x1FFFF : 0);  // the detected level, one processor
                    m_init_cpu();
                    ASSERT_EQ(m_effect->Prepare(&video, reinterpret_cast<FxSettingsBlock*>(settings.data())), 0u);
                    FxFrameSet frames{a.Desc(), b.Desc(), (one ? banded : whole).Desc()};
                    ASSERT_EQ(Render(settings, frames, t), 0u);
                    m_effect->Unprepare();
                }
                EXPECT_TRUE(SameImage(banded.Desc(), whole.Desc())) << "t = " << t;
            }
        }
    // Resets the override so the fixture is left on the runtime's own choice.
    AlphaFixtureSetCpuOverride(0);
    m_init_cpu();
}

// With no matte source, Prepare still succeeds but the render itself reports FX_ERR_FAILED.
TEST_F(AlphaStageTest, MatteThatCannotRenderFailsTheFrame) {
    OwnedFrame a(kWidthAlphaStageTest, kHeightAlphaStageTest, FX_PIXFMT_RGB32), b(kWidthAlphaStageTest, kHeightAlphaStageTest, FX_PIXFMT_RGB32),
        out(kWidthAlphaStageTest, kHeightAlphaStageTest, FX_PIXFMT_RGB32);
    FxFrameSet frames{a.Desc(), b.Desc(), out.Desc()};
    const FxVideoFormat video = FxHostHarness::Format(kWidthAlphaStageTest, kHeightAlphaStageTest, FX_PIXFMT_RGB32);
    std::vector<std::uint8_t> settings = Settings(Mode::kMatte, kSoftness, FxFixtureMatte::kNone);
    ASSERT_EQ(m_effect->Prepare(&video, reinterpret_cast<FxSettingsBlock*>(settings.data())), 0u);
    EXPECT_EQ(Render(settings, frames, 0.5f), FX_ERR_FAILED);
}

// An RGB32 frame as a PNG under build/screens/alpha/.
void SaveFrame(const FxFrameDesc& frame, const char* name) {
    // A failure to write is reported under the file's name.
    EXPECT_TRUE(zn::testing::SaveFramePng(frame, zn::testing::BinaryDir() / "screens" / "alpha" / name)) << name;
}

// Pictures of the three mixes and of a turning matte.
TEST_F(AlphaStageTest, PicturesOfTheMixes) {
    constexpr int w = 320, h = 240;
    OwnedFrame a(w, h, FX_PIXFMT_RGB32), b(w, h, FX_PIXFMT_RGB32), out(w, h, FX_PIXFMT_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* pa = a.Desc().Row(y) + 4 * x;
            std::uint8_t* pb = b.Desc().Row(y) + 4 * x;
            // Squares of 20 pixels alternate; x = 25, y = 5 gives 1 + 0 = 1, odd, so the dark
            // value.
            const bool check = ((x / 20) + (y / 20)) % 2 == 0;
            pa[0] = static_cast<std::uint8_t>(check ? 200 : 40), pa[1] = 60, pa[2] = 20, pa[3] = 255;  // A blue
            // B's second byte ramps from 0 at the left edge to 254 at x = 319.
            pb[0] = 30, pb[1] = static_cast<std::uint8_t>(x * 255 / w), pb[2] = 220, pb[3] = 255;      // B red-yellow
        }
    FxFrameSet frames{a.Desc(), b.Desc(), out.Desc()};
    const FxVideoFormat video = FxHostHarness::Format(w, h, FX_PIXFMT_RGB32);
    struct Shot {
        Mode mode;
        FxFixtureMotion motion;
        const char* name;
    };
    // Four renders at t = 0.45 with softness 0.5, each saved under its own name; only the last one
    // uses the turning motion.
    for (const Shot& shot : {Shot{Mode::kMatte, FxFixtureMotion::kStatic, "matte.png"},
                             Shot{Mode::kEdge, FxFixtureMotion::kStatic, "edge-colour.png"},
                             Shot{Mode::kMap, FxFixtureMotion::kStatic, "colour-map.png"},
                             Shot{Mode::kMatte, FxFixtureMotion::kTurning, "turning.png"}}) {
        std::vector<std::uint8_t> settings = Settings(shot.mode, 0.5f);
        auto* p = reinterpret_cast<FxAlphaFixtureParams*>(settings.data() + kFxSettingsHeaderSize);
        p->motion = shot.motion;
        p->angle = 1.0f;
        AlphaFixtureReseal(settings);
        ASSERT_EQ(m_effect->Prepare(&video, reinterpret_cast<FxSettingsBlock*>(settings.data())), 0u);
        ASSERT_EQ(Render(settings, frames, 0.45f), 0u);
        SaveFrame(out.Desc(), shot.name);
        m_effect->Unprepare();
    }
}

// White has full luma and mid chroma 128/255; pure red and pure blue push V and U past 1, and the
// result is held at 1.
TEST(AlphaRgbToYuv, GreyAndLimits) {
    const FxYuv white = FxRgbToYuv(1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(white.y, 1.0f, 1e-5f);
    EXPECT_NEAR(white.u, 128.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(white.v, 128.0f / 255.0f, 1e-3f);
    const FxYuv red = FxRgbToYuv(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(red.v, 1.0f);  // 1.013 limited
    EXPECT_NEAR(red.y, 0.299f, 1e-5f);
    const FxYuv blue = FxRgbToYuv(0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(blue.u, 1.0f);
    EXPECT_NEAR(blue.v, (128.0f - 0.0831744f * 255.0f) / 255.0f, 1e-5f);
}

}  // namespace
