/*
 * Tests how the stage sizes, fills and frees textures. CreateTexture rounds the requested picture
 * up to powers of two and reports the picture's texture coordinates. UploadTexture copies RGB32,
 * RGB24 and YUV 4:2:2 frames into video textures, either whole or every second pixel and row,
 * depending on the Init mode. Bitmap textures are filled from a system copy. MakeFrame supplies
 * patterned source frames, and Texels reads a texture back for comparison. A test may call Init
 * again to switch modes partway through.
 */
#include <cstring>
#include <vector>

#include "fxcore/FxTexCoordRect.h"
#include "platform/gdi/Gdi.h"
#include "stages/d3d7/tests/StageFixture.h"

namespace zn::stage::testing {
namespace {

struct Frame {
    std::vector<std::uint8_t> bytes;
    FxFrameDesc desc;
};

// A frame of patterned bytes; bottom_up keeps the rows in memory last row first.
Frame MakeFrame(int format, int width, int height, int bytes_per_pixel, bool bottom_up = false) {
    Frame frame;
    const int row = width * bytes_per_pixel;
    frame.bytes.resize(static_cast<std::size_t>(row) * height);
    for (std::size_t i = 0; i < frame.bytes.size(); ++i)
        frame.bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 977) & 0xFF);
    frame.desc.format = format;
    frame.desc.width = width;
    frame.desc.height = height;
    frame.desc.bpp = bytes_per_pixel * 8;
    // For bottom-up frames, pixels points at the last row in memory and the stride is negative, so
    // Row(0) walks backwards. For example, 576 rows of 2880 bytes start at offset 2880·575.
    frame.desc.stride = bottom_up ? -row : row;
    frame.desc.pixels = bottom_up ? frame.bytes.data() + static_cast<std::size_t>(row) * (height - 1)
                                  : frame.bytes.data();
    return frame;
}

// Clamps to 0..255: 300 gives 255 and -4 gives 0.
std::uint8_t Saturate(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

TEST_F(StageTest, TexturesArePowersOfTwoWithThePictureExtents) {
    ASSERT_EQ(Init(720, 576), 0);
    std::uint16_t size[2] = {300, 200};
    std::int32_t mip_levels = 4;
    FxStageTexture* texture = nullptr;
    FxTexCoordRect rect{};
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, &mip_levels, 0, &texture, &rect), 0);
    ASSERT_NE(texture, nullptr);
    // Each side rounds up to the next power of two: 300 becomes 512 and 200 becomes 256. The mip
    // level count comes back as 0 even though 4 were requested.
    EXPECT_EQ(size[0], 512);
    EXPECT_EQ(size[1], 256);
    EXPECT_EQ(mip_levels, 0);
    EXPECT_FLOAT_EQ(rect.corner[0].u, 0.0f);
    // The far corner is the centre of the last picture texel: (300 − 0.5)/512.
    EXPECT_FLOAT_EQ(rect.corner[3].u, 299.5f / 512);
    EXPECT_FLOAT_EQ(rect.corner[3].v, 199.5f / 256);
    EXPECT_FLOAT_EQ(rect.corner[1].v, 0.0f);
    EXPECT_FLOAT_EQ(rect.corner[2].u, 0.0f);
    EXPECT_FLOAT_EQ(rect.trailing[0], 2.0f);
    // This device repeats in coordinate units, not scaled by the texture size.
    EXPECT_FLOAT_EQ(rect.trailing[1], 256.0f);
    FxStageTexture* alpha = nullptr;
    std::uint16_t alpha_size[2] = {16, 16};
    EXPECT_EQ(m_stage->CreateTexture(alpha_size, 32, 8, nullptr, 0, &alpha, nullptr), 0);
    FxStageTexture* kept = texture;
    // Both textures are freed and both pointers are set to null.
    EXPECT_EQ(m_stage->DeleteTexture(&texture, &alpha), 0);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(alpha, nullptr);
    (void)kept;

    std::uint16_t too_wide[2] = {1100, 20};
    // Starting with a non-null value (its own address) shows that the failed create writes null.
    FxStageTexture* refused = reinterpret_cast<FxStageTexture*>(&refused);
    EXPECT_EQ(m_stage->CreateTexture(too_wide, 32, 0, nullptr, 0, &refused, nullptr), kFailed);
    EXPECT_EQ(refused, nullptr);
    std::uint16_t odd_alpha[2] = {16, 16};
    // An alpha depth of 2 is refused, while 0 and 8 are accepted above.
    EXPECT_EQ(m_stage->CreateTexture(odd_alpha, 32, 2, nullptr, 0, &refused, nullptr), kFailed);

    // Half-size modes halve the picture and shift u by a third of a texel.
    ASSERT_EQ(Init(720, 576, 2), 0);
    std::uint16_t half[2] = {720, 576};
    ASSERT_EQ(m_stage->CreateTexture(half, 32, 0, nullptr, 0, &texture, &rect), 0);
    EXPECT_EQ(half[0], 512);
    EXPECT_EQ(half[1], 512);
    EXPECT_FLOAT_EQ(rect.corner[0].u, 0.33f / 360);
    EXPECT_FLOAT_EQ(rect.corner[1].u, 0.33f / 360 + 359.5f / 512);
    EXPECT_FLOAT_EQ(rect.corner[2].v, 287.5f / 512);
    m_stage->DeleteTexture(&texture, nullptr);
}

TEST_F(StageTest, VideoTextureFromRgb32FrameHoldsItsPixels) {
    ASSERT_EQ(Init(720, 576), 0);
    for (bool bottom_up : {false, true}) {
        SCOPED_TRACE(bottom_up ? "bottom-up" : "top-down");
        std::uint16_t size[2] = {720, 576};
        FxStageTexture* texture = nullptr;
        // Passing 1 here makes a video texture. Its 720 width rounds up to 1024.
        ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 1, &texture, nullptr), 0);
        ASSERT_EQ(size[0], 1024);
        const Frame frame = MakeFrame(FX_PIXFMT_RGB32, 720, 576, 4, bottom_up);
        ASSERT_EQ(m_stage->UploadTexture(texture, &frame.desc), 0);
        const std::vector<std::uint32_t> texels = Texels(texture);
        ASSERT_EQ(texels.size(), 1024u * 1024u);
        int mismatches = 0;
        for (int y = 0; y < 576; ++y)
            mismatches += std::memcmp(&texels[y * 1024], frame.desc.Row(y), 720 * 4) != 0;
        EXPECT_EQ(mismatches, 0);
        m_stage->DeleteTexture(&texture, nullptr);
    }
}

TEST_F(StageTest, VideoTextureFromYuvFieldTakesEverySecondPixelAndRow) {
    ASSERT_EQ(Init(720, 576, 2), 0);
    std::uint16_t size[2] = {720, 576};
    FxStageTexture* texture = nullptr;
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 1, &texture, nullptr), 0);
    const Frame frame = MakeFrame(FX_PIXFMT_YUV422, 720, 576, 2);
    ASSERT_EQ(m_stage->UploadTexture(texture, &frame.desc), 0);
    const std::vector<std::uint32_t> texels = Texels(texture);
    ASSERT_EQ(texels.size(), 512u * 512u);

    // This is a fixed-point product. For c = 10 and factor 22458: 4·10·22458 = 898320, and 898320
    // >> 16 = 13.
    auto term = [](int c, int factor) { return (4 * c * factor) >> 16; };
    int mismatches = 0;
    for (int y = 0; y < 288; ++y) {
        for (int x = 0; x < 360; ++x) {
            // Texel x is the first pixel of pair x of source row 2y, with that pair's chroma.
            const std::uint8_t* pair = frame.desc.Row(2 * y) + 4 * x;
            // A pair is Y0 U Y1 V. The texel takes Y0 and the pair's chroma, and Y1 is skipped.
            const int luma = pair[0], u = pair[1] - 128, v = pair[3] - 128;
            const std::uint8_t r = Saturate(luma + term(v, 22458));
            const std::uint8_t g = Saturate(luma + term(u, -5511) + term(v, -11438));
            const std::uint8_t b = Saturate(luma + term(u, 28384));
            // B is the low byte, then G, then R. The top byte repeats R.
            const std::uint32_t expected = b | (g << 8) | (r << 16) | (static_cast<std::uint32_t>(r) << 24);
            mismatches += texels[y * 512 + x] != expected;
        }
    }
    EXPECT_EQ(mismatches, 0);

    // Grey (U = V = 128) gives B = G = R = A = Y.
    Frame grey = MakeFrame(FX_PIXFMT_YUV422, 8, 4, 2);
    // Every second byte is a chroma byte. Setting it to 128 makes u and v zero, so every term
    // drops out.
    for (std::size_t i = 0; i < grey.bytes.size(); i += 2)
        grey.bytes[i + 1] = 128;
    // An 8×4 frame is accepted into the 512×512 texture; frames smaller than the texture are fine.
    ASSERT_EQ(m_stage->UploadTexture(texture, &grey.desc), 0);
    const std::uint32_t y0 = grey.bytes[0];
    EXPECT_EQ(Texels(texture)[0], y0 | (y0 << 8) | (y0 << 16) | (y0 << 24));
    m_stage->DeleteTexture(&texture, nullptr);
}

TEST_F(StageTest, FieldRowsOfRgbFramesAndUploadsOfTheOtherField) {
    ASSERT_EQ(Init(128, 96, 3), 0);
    std::uint16_t size[2] = {128, 96};
    FxStageTexture* texture = nullptr;
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 1, &texture, nullptr), 0);
    // In this mode the requested 128 width is halved to 64.
    ASSERT_EQ(size[0], 64);
    const Frame rgb24 = MakeFrame(FX_PIXFMT_RGB24, 128, 96, 3);
    ASSERT_EQ(m_stage->UploadTexture(texture, &rgb24.desc), 0);
    std::vector<std::uint32_t> texels = Texels(texture);
    const std::uint8_t* pixel = rgb24.desc.Row(2 * 5) + 3 * 2 * 7;
    // Texel (7, 5) comes from source row 10, pixel 14. Only the low 24 bits are compared, against
    // the three RGB24 bytes.
    EXPECT_EQ(texels[5 * 64 + 7] & 0xFFFFFF, pixel[0] | (pixel[1] << 8) | (pixel[2] << 16));
    m_stage->DeleteTexture(&texture, nullptr);

    // Mode 2 with field rendering: a frame of the other field is not uploaded.
    ASSERT_EQ(Init(128, 96, 2), 0);
    size[0] = 128;
    size[1] = 96;
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 1, &texture, nullptr), 0);
    // first and second differ only in their last argument.
    const FxVideoFormat first = Format(128, 96, 2, 0x10000);
    const FxVideoFormat second = Format(128, 96, 2, 0x20000);
    ASSERT_EQ(m_stage->BeginFrame(&first), 0);
    ASSERT_EQ(m_stage->EndFrame(), 0);
    EXPECT_TRUE(m_stage->FieldRendering());
    ASSERT_EQ(m_stage->BeginFrame(&second), 0);
    ASSERT_EQ(m_stage->EndFrame(), 0);
    const Frame rgb32 = MakeFrame(FX_PIXFMT_RGB32, 128, 96, 4);
    // After a frame of `second`, the upload still returns 0 but writes nothing, so the texel stays
    // 0. After a frame of `first`, it is written.
    ASSERT_EQ(m_stage->UploadTexture(texture, &rgb32.desc), 0);
    texels = Texels(texture);
    EXPECT_EQ(texels[0], 0u);
    ASSERT_EQ(m_stage->BeginFrame(&first), 0);
    ASSERT_EQ(m_stage->EndFrame(), 0);
    ASSERT_EQ(m_stage->UploadTexture(texture, &rgb32.desc), 0);
    std::uint32_t first_pixel;
    std::memcpy(&first_pixel, rgb32.desc.pixels, 4);
    EXPECT_EQ(Texels(texture)[0], first_pixel);
    m_stage->DeleteTexture(&texture, nullptr);
}

TEST_F(StageTest, FramesLargerThanTheTextureAreRefused) {
    ASSERT_EQ(Init(320, 240, 1), 0);
    std::uint16_t size[2] = {200, 200};
    FxStageTexture* texture = nullptr;
    ASSERT_EQ(m_stage->CreateTexture(size, 32, 0, nullptr, 0, &texture, nullptr), 0);
    const Frame wide = MakeFrame(FX_PIXFMT_RGB32, 300, 200, 4);
    // 300 is wider than the 256 texels this 200×200 request rounds up to.
    EXPECT_EQ(m_stage->UploadTexture(texture, &wide.desc), kFailed);
    const Frame tall = MakeFrame(FX_PIXFMT_YUV422, 200, 300, 2);
    EXPECT_EQ(m_stage->UploadTexture(texture, &tall.desc), kFailed);
    Frame short_rows = MakeFrame(FX_PIXFMT_RGB32, 100, 100, 4);
    // A stride of 100 bytes is shorter than 100 pixels × 4 bytes = 400, so this frame is refused
    // too.
    short_rows.desc.stride = 100;
    EXPECT_EQ(m_stage->UploadTexture(texture, &short_rows.desc), kFailed);
    // None of the refused uploads wrote anything into the texture.
    for (std::uint32_t texel : Texels(texture))
        ASSERT_EQ(texel, 0u);
    EXPECT_EQ(m_stage->UploadTexture(texture, nullptr), kFailed);
    EXPECT_EQ(m_stage->UploadTexture(nullptr, &wide.desc), kFailed);
    m_stage->DeleteTexture(&texture, nullptr);
}

TEST_F(StageTest, BitmapTextureThroughItsSystemCopy) {
    ASSERT_EQ(Init(320, 240, 1), 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 6;
    // A negative height makes a top-down DIB, so pixels[0] is the top-left pixel, like texel 0.
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < 24; ++i)
        pixels[i] = 0x00102030u + static_cast<std::uint32_t>(i) * 0x010101u;

    std::uint16_t size[2] = {6, 4};
    FxStageTexture* copy = nullptr;
    FxStageTexture* texture = nullptr;
    FxTexCoordRect rect{};
    ASSERT_EQ(m_stage->CreateTextureFromBitmap(size, 32, 0, bitmap, &copy, &texture, &rect), 0);
    // A width of 6 rounds up to 8, and 4 stays 4. The texture only holds the picture after
    // CopyTexture copies from the system copy.
    EXPECT_EQ(size[0], 8);
    EXPECT_EQ(size[1], 4);
    ASSERT_EQ(m_stage->CopyTexture(copy, texture), 0);
    const std::vector<std::uint32_t> texels = Texels(texture);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(texels[y * 8 + x] & 0xFFFFFF, pixels[y * 6 + x]) << x << "," << y;
    EXPECT_EQ(m_stage->CopyTexture(nullptr, texture), kFailed);
    EXPECT_EQ(m_stage->RestoreTexture(texture), 0);
    EXPECT_EQ(m_stage->DeleteTexture(&copy, &texture), 0);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(texture, nullptr);
    DeleteObject(bitmap);

    // With a null bitmap the create fails and leaves texture null.
    EXPECT_EQ(m_stage->CreateTextureFromBitmap(size, 32, 0, nullptr, &copy, &texture, nullptr), kFailed);
    EXPECT_EQ(texture, nullptr);
}

}  // namespace
}  // namespace zn::stage::testing
