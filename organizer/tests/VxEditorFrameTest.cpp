// Preview frames from the editor's frame callback: which frame of which clip is asked,
// and what a frame that cannot be read gives.

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <tuple>
#include <vector>

#include "organizer/CVxInstance.h"
#include "organizer/tests/HostbridgeKit.h"
#include "runtime/Zrl.h"

namespace zn::organizer::testing {
namespace {

// Stands in for the host's clip source: every call is logged as (which, index, op) so a test can
// compare the whole sequence, and a frame request is answered with dib unless give_null is set.
struct FakeClips {
    std::vector<std::tuple<int, int, int>> calls;  // which, index, op
    std::vector<std::uint8_t> dib;
    bool give_null = false;

    // The cookie is the FakeClips the fixture stores in the record, so each call lands in that
    // object's log; any operation other than a frame request gets null back.
    static void* Callback(int which, void* cookie, int index, int op) {
        auto* self = static_cast<FakeClips*>(cookie);
        self->calls.emplace_back(which, index, op);
        if (op != VX_CALLBACK_FRAME)
            return nullptr;
        return self->give_null ? nullptr : self->dib.data();
    }
};

// A packed DIB of one colour (blue, green, red).
std::vector<std::uint8_t> SolidDib(int width, int height, int bits, std::uint32_t bgr,
                                   std::uint32_t compression = 0) {
    // Rows are padded to four bytes: 10 pixels at 24 bits is 30 bytes, stored as 32; a negative
    // width counts as 0.
    const int row = ((bits / 8) * std::max(width, 0) + 3) & ~3;
    // The header keeps the stated height, but at most 64 rows are allocated and filled, plus 64
    // spare bytes, so a 4 by 9000 bitmap costs little memory.
    std::vector<std::uint8_t> dib(40 + static_cast<std::size_t>(row) * std::max(std::min(height, 64), 0) + 64, 0);
    VxBitmapHeader header{};
    header.size = 40;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bit_count = static_cast<std::uint16_t>(bits);
    header.compression = compression;
    std::memcpy(dib.data(), &header, sizeof(header));
    // Only 24 and 32 bits get pixels; each takes the low three bytes of bgr, which on a
    // little-endian machine lays 0x102030 down as 30 20 10, the bytes the preview check expects.
    if (bits == 24 || bits == 32)
        for (int y = 0; y < std::min(height, 64); ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(dib.data() + 40 + y * row + x * (bits / 8), &bgr, 3);
    return dib;
}

// A tightly packed 32-bit destination whose desc points at its own pixels; every byte starts at
// 0x5A, so any pixel the draw leaves alone shows in a comparison.
struct Rgb32Frame {
    Rgb32Frame(int w, int h) : pixels(static_cast<std::size_t>(w) * h * 4, 0x5A) {
        desc.format = FX_PIXFMT_RGB32;
        desc.width = w;
        desc.height = h;
        desc.stride = 4 * w;
        desc.bpp = 32;
        desc.pixels = pixels.data();
    }
    std::vector<std::uint8_t> pixels;
    FxFrameDesc desc;
};

class VxEditorFrameTest : public ::testing::Test {
protected:
    VxEditorFrameTest() {
        FakeEditor::Get();  // the common library's client draws the placeholders
        record.frame_count = 25;
        record.cookie = &clips;
        record.callback = &FakeClips::Callback;
    }
    FakeClips clips;
    VxConfigureRecord record{};
};

// The expected indices follow t times (count − 1), rounded, with t held to 0..1 and NaN or a count
// of 0 giving 0: 0.5 of 25 frames is 12, 9.0 gives the last frame 24, and a count of 0xFFFFFFFF
// tops out at 0x7FFFFFFE.
TEST(VxFrameIndexTest, EveryFrameCountAndProgressGivesAFrameOfTheClip) {
    const struct {
        std::uint32_t count;
        float t;
        int index;
    } cases[] = {
        {25, 0.5f, 12},           {25, 1.0f, 24},        {0, 0.5f, 0},          {1, 1.0f, 0},
        {25, NAN, 0},             {25, 9.0f, 24},        {25, -9.0f, 0},        {0x7FFFFFC0u, 1.0f, 0x7FFFFFBF},
        {0x7FFFFFC0u, 0.5f, 0x3FFFFFE0}, {0xFFFFFFFFu, 1.0f, 0x7FFFFFFE}, {0x80000000u, 0.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxFrameIndex(c.count, c.t), c.index) << c.count << " " << c.t;
}

TEST_F(VxEditorFrameTest, FrameIndexAndClipFromTheRecord) {
    // A 64 by 48 source into a 32 by 24 frame puts each 2 by 2 block on one pixel, and every block
    // here is one colour.
    clips.dib = SolidDib(64, 48, 24, 0x102030);
    Rgb32Frame frame(32, 24);
    struct Case {
        float t;
        int which;
        std::uint32_t swap;
        int clip, index;
    };
    // which 0 asks clip A and 1 clip B, swap 1 exchanges them; 0.02 gives frame 0 and 0.03 frame
    // 1, as 0.02 × 24 = 0.48 and 0.03 × 24 = 0.72 round apart.
    const Case cases[] = {{0.0f, 0, 0, VX_CLIP_A, 0},   {0.5f, 0, 0, VX_CLIP_A, 12}, {1.0f, 1, 0, VX_CLIP_B, 24},
                          {0.49f, 1, 0, VX_CLIP_B, 12}, {0.02f, 1, 0, VX_CLIP_B, 0}, {0.03f, 1, 0, VX_CLIP_B, 1},
                          {0.5f, 0, 1, VX_CLIP_B, 12},  {0.5f, 1, 1, VX_CLIP_A, 12}};
    for (const Case& c : cases) {
        record.swap = c.swap;
        clips.calls.clear();
        ASSERT_EQ(VxDrawEditorFrame(record, &frame.desc, c.t, c.which), 1);
        const std::vector<std::tuple<int, int, int>> expected = {
            {0, 0, VX_CALLBACK_OPEN}, {c.clip, c.index, VX_CALLBACK_FRAME}, {0, 0, VX_CALLBACK_CLOSE}};
        EXPECT_EQ(clips.calls, expected) << "t " << c.t << " which " << c.which << " swap " << c.swap;
    }
    // The DIB is averaged into the preview frame, opaque.
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4)
        ASSERT_EQ((std::vector<int>{frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2], frame.pixels[i + 3]}),
                  (std::vector<int>{0x30, 0x20, 0x10, 255}));
}

TEST_F(VxEditorFrameTest, UnreadableFramesGiveThePlaceholder) {
    Rgb32Frame placeholder(40, 30);
    ASSERT_EQ(FakeEditor::Get().Client().LoadPlaceholder(&placeholder.desc, FALSE), 1);
    // The reference is made opaque because each drawn frame is compared with it byte for byte.
    placeholder.desc.SetOpaqueAlpha();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> dib;
        bool null;
    };
    // Each case breaks one thing about a readable frame; the 8 and 16 bit DIBs get only a header,
    // as SolidDib writes no pixels for them.
    const Case cases[] = {
        {"null", {}, true},
        {"width 0", SolidDib(0, 10, 24, 0xFFFFFF), false},
        {"height -10", SolidDib(10, -10, 24, 0xFFFFFF), false},
        {"width 8193", SolidDib(8193, 1, 24, 0xFFFFFF), false},
        {"height 9000", SolidDib(4, 9000, 24, 0xFFFFFF), false},
        {"8 bits", SolidDib(10, 10, 8, 0xFFFFFF), false},
        {"16 bits", SolidDib(10, 10, 16, 0xFFFFFF), false},
        {"compressed", SolidDib(10, 10, 24, 0xFFFFFF, 1), false},
    };
    for (const Case& c : cases) {
        clips.dib = c.dib;
        clips.give_null = c.null;
        // A fresh frame per case, so no earlier case's pixels can make this one match.
        Rgb32Frame frame(40, 30);
        ASSERT_EQ(VxDrawEditorFrame(record, &frame.desc, 0.5f, 1), 1) << c.name;
        EXPECT_EQ(frame.pixels, placeholder.pixels) << c.name;
    }
    // Without a callback as well.
    record.callback = nullptr;
    Rgb32Frame frame(40, 30);
    ASSERT_EQ(VxDrawEditorFrame(record, &frame.desc, 0.5f, 1), 1);
    EXPECT_EQ(frame.pixels, placeholder.pixels);
}

}  // namespace
}  // namespace zn::organizer::testing
