/*
 * Tests the frame mixers against per-pixel formulas written out in this file, and checks that
 * mixers sharing one interface give the same bytes. Each case builds a Scene of seeded frames and
 * runs one operation through Call, which picks the method by operation and pixel format. ExpectRow
 * then rebuilds the expected bytes of each row, and ExpectOutput compares them with the output,
 * using a copy taken before the call for bytes that must stay unchanged. PinCpu fixes the
 * processor level, count and vector limit that the mixers see, and UnpinCpu is called at the end
 * of each test that pins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>

#include "runtime/CFxMixers.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/MixKernels.h"
#include "runtime/tests/RuntimeTestUtil.h"

namespace zn::runtime {
namespace {

using testing::PinCpu;
using testing::Rows;
using testing::TestFrame;
using testing::UnpinCpu;

// Selects the mixer family that Call dispatches to: matte mix, edge mix, map mix or cross-fade.
enum class Op { kMatte, kEdge, kMap, kCross };

// YUV 4:2:2 counts 2 bytes per pixel because a pair of pixels shares 4 bytes; RGB24 counts 3;
// every other format counts 4.
int BytesOfMixerTest(int format) { return format == FX_PIXFMT_YUV422 ? 2 : (format == FX_PIXFMT_RGB24 ? 3 : 4); }

// The frames of one call: A, B, output, matte and map over their own buffers.
struct Scene {
    TestFrame a, b, out, matte, map;
    // Holds only the A, B and output descriptors; Call passes the matte and map to the mixer as
    // separate pointers and strides.
    FxFrameSet set;
    // Each frame gets its own seed, so the inputs differ. The matte is always RGB32 and bottom-up
    // whatever the format, and only the first byte of each matte pixel is read as its value.
    Scene(int format, int width, int height, Rows rows, std::uint32_t seed)
        : a(format, width, height, BytesOfMixerTest(format), rows, 1, 4, seed),
          b(format, width, height, BytesOfMixerTest(format), Rows::kTopDown, 2, 0, seed + 1),
          out(format, width, height, BytesOfMixerTest(format), rows, 0, 8, seed + 2),
          matte(FX_PIXFMT_RGB32, width, height, 4, Rows::kBottomUp, 0, 4, seed + 3),
          map(format, width, height, BytesOfMixerTest(format), Rows::kTopDown, 3, 4, seed + 4) {
        set.a = a.Desc();
        set.b = b.Desc();
        set.out = out.Desc();
    }
};

// The formulas use only the low 16 bits of gain. Colour is read as four bytes in memory order, one
// for each byte position of a pixel or pair.
struct Params {
    int offset;
    int gain;
    std::uint32_t colour;
};

// For formats other than YUV 4:2:2, RGB32 and RGB24, the matte, edge and map cases call nothing.
// The cross-fade uses the 24-bit form only for RGB24 and the 32-bit form for everything else, YUV
// 4:2:2 included.
void Call(CFxMixer& m, Op op, int format, Scene& s, const Params& p) {
    const std::uint8_t* mt = s.matte->pixels;
    const int ms = s.matte->stride;
    const std::uint8_t* mp = s.map->pixels;
    const int mps = s.map->stride;
    switch (op) {
    case Op::kMatte:
        if (format == FX_PIXFMT_YUV422) m.MatteMixYuv422(&s.set, mt, ms, p.offset, p.gain);
        if (format == FX_PIXFMT_RGB32) m.MatteMixRgb32(&s.set, mt, ms, p.offset, p.gain);
        if (format == FX_PIXFMT_RGB24) m.MatteMixRgb24(&s.set, mt, ms, p.offset, p.gain);
        break;
    case Op::kEdge:
        if (format == FX_PIXFMT_YUV422) m.EdgeMixYuv422(&s.set, mt, ms, p.offset, p.gain, p.colour);
        if (format == FX_PIXFMT_RGB32) m.EdgeMixRgb32(&s.set, mt, ms, p.offset, p.gain, p.colour);
        if (format == FX_PIXFMT_RGB24) m.EdgeMixRgb24(&s.set, mt, ms, p.offset, p.gain, p.colour);
        break;
    case Op::kMap:
        if (format == FX_PIXFMT_YUV422) m.MapMixYuv422(&s.set, mt, ms, mp, mps, p.offset, p.gain);
        if (format == FX_PIXFMT_RGB32) m.MapMixRgb32(&s.set, mt, ms, mp, mps, p.offset, p.gain);
        if (format == FX_PIXFMT_RGB24) m.MapMixRgb24(&s.set, mt, ms, mp, mps, p.offset, p.gain);
        break;
    case Op::kCross:
        if (format == FX_PIXFMT_RGB24) m.CrossFade24(&s.set, p.offset);
        else m.CrossFade32(&s.set, p.offset);
        break;
    }
}

// ---- The interface's formulas, written out per pixel.

int Level(const Params& p, int m) { return p.offset + ((p.gain & 0xFFFF) * m >> 8); }
// Plain weight in 0..256. Example: offset 0, gain 256, matte 200 gives 0 + (256*200 >> 8) = 200,
// and offset 256 always clamps to 256.
int PlainW(const Params& p, int m) { return std::clamp(Level(p, m), 0, 256); }
// SIMD weight in 0..255, scaling by gain+1. Example: gain 256, matte 255 gives 257*255 >> 8 = 255,
// and matte 200 gives 51400 >> 8 = 200.
int W8(const Params& p, int m) { return std::clamp((((p.gain & 0xFFFF) + 1) * m >> 8) + p.offset, 0, 255); }

// A level below 0 gives B. From 0 to 127 it fades from B toward the third byte; at 128 it gives
// exactly the third byte (0*a + 256*c >> 8); from there to 256 it fades toward A; above 256 it
// gives A. Example: level 64 gives (128*b + 128*c) >> 8, the floored mean of B and the third byte.
int PlainEdgeByte(int l, int a, int b, int c) {
    if (l < 0) return b;
    if (l <= 127) return ((256 - 2 * l) * b + 2 * l * c) >> 8;
    if (l <= 256) return ((2 * l - 256) * a + (512 - 2 * l) * c) >> 8;
    return a;
}
// At w = 255 this gives (255*a + 2*c) >> 8, which is not always A. That is why ExpectRow copies A
// outright for groups whose weights are all 255. At w = 0 it gives (c + 256*b) >> 8 = b.
int RuleEdgeByte(int w, int a, int b, int c) {
    if (w >= 128) return (a * (2 * w - 256 + 1) + c * (256 - (2 * w - 256))) >> 8;
    return (c * (2 * w + 1) + b * (256 - 2 * w)) >> 8;
}

// Expected output bytes of one row. Returns false for bytes the operation leaves alone.
void ExpectRow(bool simd, Op op, int format, Scene& s, const Params& p, int y, std::vector<int>& want) {
    const int width = s.out->width;
    const int n = BytesOfMixerTest(format);
    const std::uint8_t* a = s.a->Row(y);
    const std::uint8_t* b = s.b->Row(y);
    const std::uint8_t* map = s.map->Row(y);
    const std::uint8_t* mt = s.matte->Row(y);
    std::uint8_t colour[4];
    std::memcpy(colour, &p.colour, 4);
    // Clamps x to the row so that neighbours beyond either end repeat the end pixel's matte value;
    // reads byte 0 of each 4-byte matte pixel.
    auto m = [&](int x) { return static_cast<int>(mt[4 * std::clamp(x, 0, width - 1)]); };
    // A value of -1 marks a byte that must equal its value from before the call; ExpectOutput
    // makes that substitution.
    want.assign(static_cast<std::size_t>(width) * n, -1);
    if (op == Op::kCross) {
        // The plain mixer's cross-fade is expected to leave the whole output untouched.
        if (!simd) return;
        // Only the low byte of offset counts: offset 256 gives 0 and offset -1 gives 255.
        const int w = p.offset & 0xFF;
        // Example: w = 128, a = 200, b = 100 gives (127*100 >> 8) + (128*200 >> 8) = 49 + 100 =
        // 149.
        for (int k = 0; k < width * n; ++k) want[k] = ((255 - w) * b[k] >> 8) + (w * a[k] >> 8);
        return;
    }
    const bool pairs = format == FX_PIXFMT_YUV422;
    // For YUV 4:2:2 of odd width, the last pixel lies outside every pair, so its bytes keep -1 and
    // must stay unchanged.
    const int units = pairs ? width / 2 : width;  // pixels, or pairs of pixels
    const int unit_bytes = pairs ? 4 : n;
    for (int u = 0; u < units; ++u) {
        for (int c = 0; c < unit_bytes; ++c) {
            const int k = u * unit_bytes + c;
            // The map mix blends with the map byte at the same offset; the edge mix blends with
            // byte c of colour.
            const int third = op == Op::kMap ? map[k] : colour[c];
            int v;
            if (op == Op::kMatte) {
                int w;
                if (!pairs) {
                    w = simd ? W8(p, m(u)) : PlainW(p, m(u));
                } else if (simd) {
                    // The SIMD YUV matte mix averages four SIMD weights, from pixels 2u-1 to 2u+2
                    // (clamped at the row ends), and floors the result. Example: weights 10, 20,
                    // 30, 41 give 101 >> 2 = 25.
                    w = (W8(p, m(2 * u - 1)) + W8(p, m(2 * u)) + W8(p, m(2 * u + 1)) + W8(p, m(2 * u + 2))) >> 2;
                } else {
                    const int w0 = PlainW(p, m(2 * u)), w1 = PlainW(p, m(2 * u + 1));
                    // Bytes 0 and 2 of a pair take the weight of their own pixel; bytes 1 and 3
                    // take the floored mean of both weights.
                    w = c == 0 ? w0 : (c == 2 ? w1 : (w0 + w1) / 2);
                }
                // With the SIMD weighting, w = 255 gives (256*a + b) >> 8 = a; with the plain
                // weighting, w = 256 gives a.
                v = simd ? (a[k] * (w + 1) + b[k] * (256 - w)) >> 8 : (w * a[k] + (256 - w) * b[k]) >> 8;
            } else {
                // Edge and map both come here. A pair uses the floored mean of its two matte
                // values.
                const int mm = pairs ? (m(2 * u) + m(2 * u + 1)) >> 1 : m(u);
                // The plain mixer, and the SIMD mixers on RGB24, are expected to follow the plain
                // edge formula.
                if (!simd || format == FX_PIXFMT_RGB24) {
                    v = PlainEdgeByte(Level(p, mm), a[k], b[k], third);
                } else {
                    // Groups of two units copy A when both weights are 255.
                    const int g = u & ~1;
                    auto unit_w = [&](int uu) {
                        return W8(p, pairs ? (m(2 * uu) + m(2 * uu + 1)) >> 1 : m(uu));
                    };
                    const bool all_a = unit_w(g) == 255 && (g + 1 >= units || unit_w(g + 1) == 255);
                    v = all_a ? a[k] : RuleEdgeByte(W8(p, mm), a[k], b[k], third);
                }
            }
            want[k] = v;
        }
    }
}

// Works row by row through Row, so bottom-up frames and padding bytes between rows are handled;
// only bytes inside each row's width are checked.
void ExpectOutput(bool simd, Op op, int format, Scene& s, const Params& p, const std::vector<std::uint8_t>& before) {
    std::vector<int> want;
    for (int y = 0; y < s.out->height; ++y) {
        ExpectRow(simd, op, format, s, p, y, want);
        const std::uint8_t* got = s.out->Row(y);
        // The byte offset of row y within the output buffer, used to find the matching byte in the
        // copy taken before the call.
        const std::ptrdiff_t base = got - s.out.Buffer().data();
        for (std::size_t k = 0; k < want.size(); ++k) {
            const int expect = want[k] >= 0 ? want[k] : before[base + k];
            ASSERT_EQ(got[k], expect) << "row " << y << " byte " << k << " op " << static_cast<int>(op)
                                      << " format " << format << " offset " << p.offset << " gain " << p.gain;
        }
    }
}

// Covers weights clamped at both ends (offset ±70000), zero gain (the weight is then just the
// offset), the largest 16-bit gain, and offsets near the 0, 128 and 256 boundaries of the edge
// formula.
const Params kParams[] = {
    {0, 256, 0x80FF4020u},   {256, 17, 0x11223344u}, {-256, 256, 0u},         {-40, 300, 0xFFFFFFFFu},
    {100, 0, 0x01020304u},   {128, 0, 0xA0B0C0D0u},  {64, 0, 0x10203040u},    {-100, 65535, 0x7F7F7F7Fu},
    {300, 65535, 0x55AA55AA}, {20, 1000, 0xDEADBEEF}, {-70000, 65535, 1u},   {70000, 3, 2u},
    {-65280, 65535, 3u},     {-1, 65534, 4u},
};

struct MixerCase {
    const char* name;
    CFxMixer* mixer;
    // Chooses which weighting and edge formula ExpectRow expects.
    bool simd;
};

// "Vector" limits (1 SSE2, 2 AVX2, 3 AVX-512) that give the SIMD mixers each of their
// sets of bodies on this processor: AVX-512 when it is the live set, else the widest other.
std::vector<int> VectorLimits() {
    // The first entry is 2 when AVX2 is present and 1 otherwise, so either AVX2 or SSE2 bodies
    // run. A third entry is added only when AVX-512 is present.
    std::vector<int> limits = {CpuHasAvx2() ? 2 : 1};
    if (CpuHasAvx512()) limits.push_back(3);
    return limits;
}

TEST(MixerTest, EveryOperationMatchesItsPerPixelFormula) {
    const MixerCase mixers[] = {{"plain", &g_mixer_plain, false},       {"mmx", &g_mixer_mmx, true},
                                {"mmx dual", &g_mixer_mmx_dual, true},  {"mmxext", &g_mixer_mmxext, true},
                                {"mmxext dual", &g_mixer_mmxext_dual, true}};
    struct Shape {
        int format, width, height;
        Rows rows;
    };
    const Shape shapes[] = {{FX_PIXFMT_RGB32, 2, 1, Rows::kTopDown},   {FX_PIXFMT_RGB32, 38, 5, Rows::kBottomUp},
                            {FX_PIXFMT_RGB24, 8, 2, Rows::kTopDown},   {FX_PIXFMT_RGB24, 40, 3, Rows::kBottomUp},
                            {FX_PIXFMT_RGB24, 100, 3, Rows::kTopDown},
                            {FX_PIXFMT_YUV422, 4, 2, Rows::kTopDown},  {FX_PIXFMT_YUV422, 44, 7, Rows::kBottomUp},
                            {FX_PIXFMT_YUV422, 36, 3, Rows::kTopDown},  {FX_PIXFMT_YUV422, 32, 2, Rows::kTopDown},
                            {FX_PIXFMT_YUV422, 100, 3, Rows::kBottomUp}};
    for (int limit : VectorLimits()) {
        // Pins the SSE2 level with a count of 1 and the current vector limit, for every mixer in
        // this pass.
        PinCpu(ZRL_CPU_SSE2, 1, limit);
        for (const MixerCase& mc : mixers)
            for (const Shape& sh : shapes)
                for (Op op : {Op::kMatte, Op::kEdge, Op::kMap, Op::kCross})
                    for (const Params& p : kParams) {
                        // A fresh scene for each combination, so no earlier output feeds a later
                        // case. The seed depends only on width.
                        Scene s(sh.format, sh.width, sh.height, sh.rows, 5 + sh.width);
                        const auto before = s.out.Buffer();
                        Call(*mc.mixer, op, sh.format, s, p);
                        ExpectOutput(mc.simd, op, sh.format, s, p, before);
                        // Stops at the first failing combination, naming the mixer and the vector
                        // limit that the assertion message does not carry.
                        if (HasFailure()) FAIL() << mc.name << " vector limit " << limit;
                    }
    }
    UnpinCpu();
}

// The 8-bit matte forms give the bytes of the 32-bit forms for the same matte values.
TEST(MixerTest, GreyMatteFormsMatchThe32BitForms) {
    const MixerCase mixers[] = {{"plain", &g_mixer_plain, false},       {"mmx", &g_mixer_mmx, true},
                                {"mmx dual", &g_mixer_mmx_dual, true},  {"mmxext", &g_mixer_mmxext, true},
                                {"mmxext dual", &g_mixer_mmxext_dual, true}};
    struct Shape {
        int format, width, height;
    };
    const Shape shapes[] = {{FX_PIXFMT_RGB32, 38, 5},  {FX_PIXFMT_RGB32, 8, 1},    {FX_PIXFMT_RGB24, 40, 3},
                            {FX_PIXFMT_YUV422, 44, 7}, {FX_PIXFMT_YUV422, 100, 3}, {FX_PIXFMT_YUV422, 16, 2},
                            {FX_PIXFMT_RGB32, 400, 243}};
    const std::pair<Op, FxMixKind> kinds[] = {
        {Op::kMatte, FxMixKind::kMatte}, {Op::kEdge, FxMixKind::kEdge}, {Op::kMap, FxMixKind::kMap}};
    for (int limit : VectorLimits()) {
        PinCpu(ZRL_CPU_SSE2, 1, limit);
        for (const MixerCase& mc : mixers)
            for (const Shape& sh : shapes)
                for (auto [op, kind] : kinds)
                    for (const Params& p : {kParams[0], kParams[3], kParams[7], kParams[9]}) {
                        Scene wide(sh.format, sh.width, sh.height, Rows::kBottomUp, 31);
                        // Built with the same seed as wide, so both start with identical bytes.
                        Scene grey(sh.format, sh.width, sh.height, Rows::kBottomUp, 31);
                        std::vector<std::uint8_t> matte8(static_cast<std::size_t>(sh.width) * sh.height);
                        for (int y = 0; y < sh.height; ++y)
                            for (int x = 0; x < sh.width; ++x) matte8[y * sh.width + x] = wide.matte->Row(y)[4 * x];
                        Call(*mc.mixer, op, sh.format, wide, p);
                        FxGreyMix mix;
                        mix.kind = kind;
                        mix.frames = &grey.set;
                        mix.matte = matte8.data();
                        mix.matte_stride = sh.width;
                        mix.map = grey.map->pixels;
                        mix.map_stride = grey.map->stride;
                        mix.offset = p.offset;
                        mix.gain = p.gain;
                        mix.colour = p.colour;
                        mc.mixer->MixGreyMatte(mix);
                        // Compares whole buffers, including padding, so the 8-bit form must write
                        // exactly the bytes the 32-bit form writes.
                        ASSERT_EQ(wide.out.Buffer(), grey.out.Buffer())
                            << mc.name << " format " << sh.format << " width " << sh.width << " op " << static_cast<int>(op)
                            << " vector limit " << limit;
                    }
    }
    UnpinCpu();
}

// Both AVX-512 forms of the YUV 4:2:2 matte mix, whichever the live set picks, give the
// rule's bytes: rows shorter than a step, whole steps, and a last step cut short; both
// matte widths.
TEST(MixerTest, BothAvx512Yuv422MattesGiveTheRulesBytes) {
    // Both body sets being tested need AVX-512, so the test is skipped when it is absent.
    if (!CpuHasAvx512()) GTEST_SKIP() << "no AVX-512";
    // The arithmetic body is always tested; the permuted one only when VBMI is present.
    std::vector<std::pair<const char*, const MixBodies*>> bodies = {{"arithmetic weights", &Avx512BwMixBodies()}};
    if (CpuHasAvx512Vbmi()) bodies.push_back({"permuted weights", &Avx512MixBodies()});
    std::mt19937 random(5);
    for (int width : {2, 6, 30, 32, 34, 64, 66, 126, 200}) {
        for (int step : {1, 4}) {
            // Strides are padded past the row bytes, 2*width for the pairs and step*width for the
            // matte, so that any write into the padding is caught by the comparison.
            const int height = 3, pair_stride = 2 * width + 6, matte_stride = step * width + 5;
            std::vector<std::uint8_t> a(pair_stride * height), b(a.size()), matte(matte_stride * height);
            for (auto* v : {&a, &b, &matte})
                for (auto& byte : *v) byte = static_cast<std::uint8_t>(random());
            for (const Params& p : kParams) {
                MixJob job;
                job.a = a.data();
                job.a_stride = job.b_stride = job.out_stride = pair_stride;
                job.b = b.data();
                job.matte = matte.data();
                job.matte_stride = matte_stride;
                // Step 1 reads a packed 8-bit matte; step 4 reads byte 0 of each 4-byte matte
                // pixel.
                job.matte_step = step;
                job.width = width;
                job.height = height;
                job.offset = p.offset;
                job.gain = p.gain;
                // Both outputs start with the same fill, so bytes that neither body writes compare
                // equal and any extra write shows.
                std::vector<std::uint8_t> want(a.size(), 0x5A), got(a.size(), 0x5A);
                job.out = want.data();
                // The rule bodies give the reference bytes that each AVX-512 body must match.
                RuleMixBodies().matte_yuv422(job);
                for (const auto& [name, set] : bodies) {
                    std::fill(got.begin(), got.end(), 0x5A);
                    job.out = got.data();
                    set->matte_yuv422(job);
                    ASSERT_EQ(got, want) << name << " width " << width << " step " << step << " offset " << p.offset
                                         << " gain " << p.gain;
                }
            }
        }
    }
}

TEST(MixerTest, PlainMixerOddWidthsAndExactEnds) {
    for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422}) {
        for (const Params& p : kParams) {
            // Width 7 is odd, which for YUV 4:2:2 leaves the last pixel outside every pair.
            Scene s(format, 7, 3, Rows::kBottomUp, 77);
            const auto before = s.out.Buffer();
            Call(g_mixer_plain, Op::kMatte, format, s, p);
            ExpectOutput(false, Op::kMatte, format, s, p, before);
            Call(g_mixer_plain, Op::kEdge, format, s, p);
            ExpectOutput(false, Op::kEdge, format, s, p, before);
        }
        Scene s(format, 6, 2, Rows::kTopDown, 3);
        // Offset 256 with positive gain gives a level of at least 256, so the weight clamps to 256
        // and the output must equal A.
        Call(g_mixer_plain, Op::kMatte, format, s, {256, 1234, 0});
        for (int y = 0; y < 2; ++y) ASSERT_EQ(std::memcmp(s.out->Row(y), s.a->Row(y), 6 * BytesOfMixerTest(format)), 0);
        // Offset -256 with gain 256 gives a level of -256 + m, at most -1, so the weight clamps to
        // 0 and the output must equal B.
        Call(g_mixer_plain, Op::kMatte, format, s, {-256, 256, 0});
        for (int y = 0; y < 2; ++y) ASSERT_EQ(std::memcmp(s.out->Row(y), s.b->Row(y), 6 * BytesOfMixerTest(format)), 0);
    }
}

// The pooled mixers split rows into bands on the worker pool: an HD frame is handed out
// (its last band shorter), a small frame stays on the caller. Every operation writes the
// whole output, so one scene of each shape serves every mixer and operation.
TEST(MixerTest, PooledMixersGiveTheBytesOfTheirSingleSiblings) {
    // Pins the SSE2 level with a count of 8, so that the dual mixers have workers to hand bands
    // to.
    PinCpu(ZRL_CPU_SSE2, 8);
    const std::pair<CFxMixer*, CFxMixer*> pairs[] = {{&g_mixer_mmxext_dual, &g_mixer_mmxext},
                                                     {&g_mixer_mmx_dual, &g_mixer_mmx}};
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1920, 1037}, {400, 243}};
    // 1920*1037 = 1,991,040 pixels, enough to be split into bands; 400*243 = 97,200 pixels, which
    // stays on the caller.
    static_assert(1920L * 1037 >= kMixPooledMinPixels && 400L * 243 < kMixPooledMinPixels);
    for (const Shape& sh : shapes)
        for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24, FX_PIXFMT_YUV422}) {
            Scene one(format, sh.width, sh.height, Rows::kBottomUp, 9);
            Scene two(format, sh.width, sh.height, Rows::kBottomUp, 9);
            for (auto [pooled, single] : pairs)
                for (Op op : {Op::kMatte, Op::kEdge, Op::kMap}) {
                    // The pooled output is refilled before each operation, so any band it fails to
                    // write differs from the single mixer's output.
                    two.out.Fill(0xEE);
                    const Params p{-30, 600, 0x4080C0F0u};
                    Call(*single, op, format, one, p);
                    Call(*pooled, op, format, two, p);
                    for (int y = 0; y < sh.height; ++y)
                        ASSERT_EQ(std::memcmp(one.out->Row(y), two.out->Row(y),
                                              static_cast<std::size_t>(sh.width) * BytesOfMixerTest(format)),
                                  0)
                            << "row " << y << " of " << sh.height << " op " << static_cast<int>(op) << " format "
                            << format;
                }
        }
    UnpinCpu();
}

// Two host threads mixing at once through the pooled mixer: each gets its own bytes.
TEST(MixerTest, TwoHostThreadsMixAtOnce) {
    PinCpu(ZRL_CPU_SSE2, 8);
    static_assert(1920L * 1037 >= kMixPooledMinPixels);  // handed out in bands
    // Each thread owns its scenes. The single mixer's output is the reference, and the result is
    // true only if all 40 pooled rounds match it.
    auto mix_many = [](int format, std::uint32_t seed, bool* same) {
        Scene single(format, 1920, 1037, Rows::kTopDown, seed), pooled(format, 1920, 1037, Rows::kTopDown, seed);
        const Params p{-20, 700, 0x10203040u};
        Call(g_mixer_mmxext, Op::kEdge, format, single, p);
        *same = true;
        for (int round = 0; round < 40; ++round) {
            Call(g_mixer_mmxext_dual, Op::kEdge, format, pooled, p);
            *same = *same && pooled.out.Buffer() == single.out.Buffer();
        }
    };
    bool first = false, second = false;
    // The two threads use different formats and seeds, so bands from one call that reached the
    // other's output would show as a mismatch.
    std::thread other(mix_many, FX_PIXFMT_RGB32, 5u, &first);
    mix_many(FX_PIXFMT_YUV422, 6u, &second);
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    UnpinCpu();
}

TEST(MixerTest, FindMixerSelection) {
    struct Case {
        int level, count, format, width, matte_width;
        CFxMixer* want;
    };
    // The level and count choose between the plain, mmx and mmxext mixers and their dual forms.
    // RGB24 at width 718, YUV 4:2:2 at width 722, a matte width differing from the output width,
    // RGB32 at width 719 and GRAY8 all fall back to the plain mixer.
    const Case cases[] = {
        {4, 2, FX_PIXFMT_RGB32, 720, 720, &g_mixer_mmxext_dual}, {4, 1, FX_PIXFMT_RGB32, 720, 720, &g_mixer_mmxext},
        {1, 2, FX_PIXFMT_RGB32, 720, 720, &g_mixer_mmx_dual},    {1, 1, FX_PIXFMT_RGB32, 720, 720, &g_mixer_mmx},
        {0, 2, FX_PIXFMT_RGB32, 720, 720, &g_mixer_plain},       {4, 2, FX_PIXFMT_RGB24, 720, 720, &g_mixer_mmxext_dual},
        {4, 2, FX_PIXFMT_RGB24, 718, 718, &g_mixer_plain},       {4, 2, FX_PIXFMT_YUV422, 722, 722, &g_mixer_plain},
        {4, 2, FX_PIXFMT_YUV422, 720, 719, &g_mixer_plain},      {4, 2, FX_PIXFMT_RGB32, 719, 719, &g_mixer_plain},
        {4, 2, FX_PIXFMT_GRAY8, 720, 720, &g_mixer_plain},
    };
    for (const Case& c : cases) {
        // The processor level and count are pinned per case, so each row of the table sees only
        // its own settings.
        PinCpu(c.level, c.count);
        FxFrameSet set;
        set.out.format = c.format;
        set.out.width = c.width;
        FxFrameDesc matte;
        matte.format = FX_PIXFMT_RGB32;
        matte.width = c.matte_width;
        EXPECT_EQ(FxFindMixer(&set, &matte, nullptr), c.want)
            << "level " << c.level << " count " << c.count << " format " << c.format << " width " << c.width;
    }
    // Null arguments are tested with the last case's pin still in place, a level of 4 and a count
    // of 2.
    EXPECT_EQ(FxFindMixer(nullptr, nullptr, nullptr), &g_mixer_mmxext_dual);
    UnpinCpu();
}

}  // namespace
}  // namespace zn::runtime
