/*
 * Tests of texture sources against a recording stage. The sources covered are a video texture fed
 * from the host's frame set, pictures from bitmaps, files and resources, pictures stored in tag
 * files, the colour-key filter, and AVI clips. TextureStage rounds each texture up to a power of
 * two, returns the used part as the rectangle, and keeps each upload's first pixel, so tests can
 * tell which frame or field went up. TextureTest ties it to a host harness and a 64 x 48 RGB32
 * format with a pixel aspect of 2, and the aspects below are multiplied by that 2. AviTextureTest
 * makes its clips once per suite in a shared temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxElementRef.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/vfw/tests/AviClips.h"
#include "scene/CFxAviTexture.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxMemoryImageTexture.h"
#include "scene/CFxRenderDriver.h"
#include "scene/CFxVideoTexture.h"
#include "scene/FxColorKey.h"
#include "scene/FxObjectTags.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace {

// The client that errors from the texture code land in; tests check it through GetError.
class ClientTextureSourceTest : public CFxCommonClient {
public:
    // Copies the name together with its terminator, 6 bytes.
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Scene");
        return 6;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

// The recording stage, filling texture rectangles the way a stage does (the used part
// of a power-of-two texture) and keeping what each upload delivered.
class TextureStage : public CFxRecordingStage {
public:
    // One upload: the frame description as passed, and the bytes of the pixel its pointer starts
    // at.
    struct Upload {
        FxFrameDesc frame;
        std::vector<std::uint8_t> first_pixel;
    };

    // Fails with FX_ERR_FAILED while fail_create is set. Otherwise it rounds the caller's size up
    // in place and fills the rectangle itself, passing no rectangle to the base. A 64 x 48 request
    // becomes 64 x 64, with a rectangle reaching 0.75 in v.
    int CreateTexture(std::uint16_t size[2], std::uint32_t bits, std::uint32_t alpha, std::int32_t* mip,
                      std::int32_t target, FxStageTexture** out, FxTexCoordRect* rect) override {
        if (fail_create)
            return static_cast<int>(FX_ERR_FAILED);
        const std::uint16_t requested[2] = {size[0], size[1]};
        size[0] = PowerOfTwo(size[0]);
        size[1] = PowerOfTwo(size[1]);
        if (rect)
            *rect = Extents(requested, size);
        return CFxRecordingStage::CreateTexture(size, bits, alpha, mip, target, out, nullptr);
    }
    // The same rounding for textures made from a bitmap: a 48 x 24 picture gets a 64 x 32 texture
    // and a rectangle reaching 0.75 in both directions.
    int CreateTextureFromBitmap(std::uint16_t size[2], std::uint32_t bits, std::uint32_t alpha, HBITMAP bitmap,
                                FxStageTexture** copy, FxStageTexture** texture, FxTexCoordRect* rect) override {
        const std::uint16_t requested[2] = {size[0], size[1]};
        size[0] = PowerOfTwo(size[0]);
        size[1] = PowerOfTwo(size[1]);
        if (rect)
            *rect = Extents(requested, size);
        return CFxRecordingStage::CreateTextureFromBitmap(size, bits, alpha, bitmap, copy, texture, nullptr);
    }
    int UploadTexture(FxStageTexture* texture, const FxFrameDesc* frame) override {
        // Only the first pixel is kept: bpp / 8 bytes, which is 4 for 32-bit frames.
        const int bytes = frame->bpp / 8;
        uploads.push_back({*frame, std::vector<std::uint8_t>(frame->pixels, frame->pixels + bytes)});
        return CFxRecordingStage::UploadTexture(texture, frame);
    }

    bool fail_create = false;
    std::vector<Upload> uploads;

private:
    // Returns the smallest power of two not below n: 48 gives 64, and 0 or 1 give 1.
    static std::uint16_t PowerOfTwo(std::uint16_t n) {
        std::uint16_t p = 1;
        while (p < n)
            p = static_cast<std::uint16_t>(p * 2);
        return p;
    }
    // Returns the used fraction in u and v, plus the rounded texture's width over height: 1 for 64
    // x 64, 2 for 64 x 32.
    static FxTexCoordRect Extents(const std::uint16_t requested[2], const std::uint16_t size[2]) {
        return FxMakeTexCoordRect(0, 0, static_cast<float>(requested[0]) / size[0],
                                  static_cast<float>(requested[1]) / size[1],
                                  static_cast<float>(size[0]) / size[1]);
    }
};

// A render driver with no effect info or parameters, whose BuildScene succeeds without building
// anything; that is enough for Open to attach it to the harness's stage.
class TestDriver : public CFxRenderDriver {
public:
    int GetInfo(FxEffectInfo*) override { return 0; }
    std::uint32_t GetParamSize() override { return 0; }
    void InitParams(FxEffectParams*, std::uint32_t*) override {}
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 0; }
    int BuildScene(const FxVideoFormat*, const FxEffectParams*) override { return 1; }
};

class TextureTest : public ::testing::Test {
protected:
    // A subclass can swap in another common library. The stage is set on the harness before any
    // driver opens, and the pixel aspect of 2 is what ready events pass on.
    explicit TextureTest(const std::filesystem::path& common = zn::testing::FakeCommonLibraryPath())
        : m_harness(common), m_format(zn::testing::FxHostHarness::Format(64, 48, FX_PIXFMT_RGB32)) {
        m_harness.SetStage(&m_stage);
        m_format.pixel_aspect = 2.0f;
        m_client.ClearError();
    }

    FxStageReadyArgs Ready(CFxRenderDriver* driver = nullptr) { return {&m_stage, &m_format, driver}; }
    // Contexts carry the fixture's frame set, which is where video textures find frames a and b.
    FxDrawContext Context(float t, std::uint32_t flags = 0) {
        return {t, flags, nullptr, FX_PASS_OPAQUE, &m_stage, &m_frames, 0.0f, &m_requests};
    }
    std::vector<std::string> Log() { return m_stage.TakeLog(); }

    zn::testing::FxHostHarness m_harness;
    ClientTextureSourceTest m_client;
    TextureStage m_stage;
    FxVideoFormat m_format;
    FxFrameSet m_frames{};
    std::uint32_t m_requests = 0;
};

// ---- video ----

TEST_F(TextureTest, VideoUploadsOncePerFrameAndOnlyWhenUsed) {
    // One texture is created however many ready events arrive, there is at most one upload per
    // frame and only when Select asks for it, and the filter follows the selecting context's
    // flags.
    TestDriver driver;
    ASSERT_EQ(driver.Open(&m_format), 1);
    ASSERT_EQ(driver.GetStage(), &m_stage);
    zn::testing::OwnedFrame a(64, 48, FX_PIXFMT_RGB32), b(64, 48, FX_PIXFMT_RGB32);
    m_frames.a = a.Desc();
    m_frames.b = b.Desc();
    // A 64 x 48 video rounds up to a 64 x 64 texture.
    FxElementRef<CFxVideoTexture> video(new CFxVideoTexture(&driver, {64, 48}, 32, 1, 0));
    video->SetLinear(1);
    m_stage.ClearLog();

    FxStageReadyArgs ready = Ready(&driver);
    ASSERT_EQ(video->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    // No second CreateTexture appears in the log below.
    EXPECT_EQ(video->Notify(FX_EVENT_STAGE_READY, &ready), 1);  // already created: nothing
    // One picture line: the 48 used rows of a 64-row texture.
    EXPECT_FLOAT_EQ(video->GetFieldOffset(), (48.0f / 64.0f) / 48.0f);
    EXPECT_FLOAT_EQ(video->GetRect().trailing[0], 1.0f * 2.0f);  // times the pixel aspect
    FxTexCoordRect rect{};
    FxDrawContext frame0 = Context(0.0f);
    video->Notify(FX_EVENT_FRAME, &frame0);
    // Selecting for stages 0 and 1 in the same frame uploads once, then sets each stage's filter
    // and field texture.
    video->Select(&rect, frame0, 0);
    video->Select(&rect, frame0, 1);
    FxDrawContext frame1 = Context(0.5f, FX_RENDER_NO_AA_FRAME);
    video->Notify(FX_EVENT_FRAME, &frame1);  // not drawn in this frame: no upload
    FxDrawContext frame2 = Context(0.6f);
    video->Notify(FX_EVENT_FRAME, &frame2);
    // This select comes after frame2's event but uses frame1's context, whose no-antialiasing flag
    // gives filter 0; the upload follows the second prefetch.
    video->Select(&rect, frame1, 0);
    video->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    // The second lost finds nothing left, so only one DeleteTexture is logged.
    video->Notify(FX_EVENT_STAGE_LOST, &m_stage);

    char b_pixels[32];
    std::snprintf(b_pixels, sizeof(b_pixels), "%p", static_cast<void*>(b.Desc().pixels));
    const std::string field = std::to_string(video->GetFieldOffset());
    const std::vector<std::string> expected = {
        "CreateTexture 1 64x64 32 0 1",
        std::string("PrefetchTexture 1 ") + b_pixels,
        std::string("UploadTexture 1 ") + b_pixels,
        "SetTextureFilter 0 1 0",
        "SetFieldTexture 0 1 0.015625",
        "SetTextureFilter 1 1 0",
        "SetFieldTexture 1 1 0.015625",
        std::string("PrefetchTexture 1 ") + b_pixels,
        std::string("PrefetchTexture 1 ") + b_pixels,
        std::string("UploadTexture 1 ") + b_pixels,
        "SetTextureFilter 0 0 0",  // a frame without antialiasing samples points
        "SetFieldTexture 0 1 0.015625",
        "DeleteTexture 1 0",
    };
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(m_stage.LiveTextures(), 0);

    // After Lost the texture is gone, so this ready tries to create it again and fails, returning
    // 0 and recording FX_ERR_TEXTURE_CREATE.
    m_stage.fail_create = true;
    EXPECT_EQ(video->Notify(FX_EVENT_STAGE_READY, &ready), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_TEXTURE_CREATE);
    driver.Close();
}

// ---- still pictures ----

HBITMAP MakeDib(int width, int height, int bits, std::uint32_t pixel) {
    // Builds a DIB section that is top-down because of the negative height; only a 32-bit section
    // is filled, with every pixel set to `pixel`.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, static_cast<WORD>(bits), BI_RGB,
                                      0, 0, 0, 0, 0};
    void* data = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    if (bitmap && bits == 32) {
        auto* p = static_cast<std::uint32_t*>(data);
        // The count is formed as a long, so width times height is not multiplied in int.
        for (long i = 0; i < static_cast<long>(width) * height; ++i)
            p[i] = pixel;
    }
    return bitmap;
}

// In these cases a picture at most 1024 wide comes back as the same bitmap. Wider ones are scaled
// to width 1024 keeping the ratio (3000 x 100 becomes 1024 x 34), or are refused with
// FX_ERR_IMAGE_TOO_BIG recorded.
TEST_F(TextureTest, LimitSizeScalesLargePicturesDown) {
    struct Case {
        int width, height;
        int out_width, out_height;  // 0: the picture is lost
        bool same;
    };
    for (const Case c : {Case{1024, 1024, 1024, 1024, true}, Case{300, 20, 300, 20, true},
                         Case{2048, 1024, 1024, 512, false}, Case{3000, 100, 1024, 34, false},
                         Case{1500, 20, 0, 0, false}, Case{20000, 10, 0, 0, false}}) {
        // Each case starts with no error, so the checks see only that case's error.
        m_client.ClearError();
        FxElementRef<CFxImageTexture> image(new CFxImageTexture);
        HBITMAP bitmap = MakeDib(c.width, c.height, 32, 0xFF336699u);
        ASSERT_NE(bitmap, nullptr);
        HBITMAP limited = image->LimitSize(bitmap);
        if (c.out_width == 0) {
            EXPECT_EQ(limited, nullptr) << c.width << "x" << c.height;
            EXPECT_EQ(m_client.GetError(), FX_ERR_IMAGE_TOO_BIG);
            continue;
        }
        ASSERT_NE(limited, nullptr) << c.width << "x" << c.height;
        // Whether the same handle comes back tells a kept picture from a scaled one.
        EXPECT_EQ(limited == bitmap, c.same);
        DIBSECTION dib{};
        ASSERT_EQ(GetObject(limited, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
        EXPECT_EQ(dib.dsBm.bmWidth, c.out_width);
        EXPECT_EQ(std::abs(dib.dsBm.bmHeight), c.out_height);
        EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
        // The colour survives in the low 24 bits; the top byte is not compared.
        EXPECT_EQ(static_cast<const std::uint32_t*>(dib.dsBm.bmBits)[0] & 0xFFFFFF, 0x336699u);
        EXPECT_EQ(m_client.GetError(), 0u);
        DeleteObject(limited);
    }
}

// A 24-bit bottom-up .bmp file.
void WriteBmp(const std::filesystem::path& path, int width, int height) {
    // BMP rows are padded to a multiple of 4 bytes: 48 pixels of 3 bytes give 144, while a width
    // of 5 would give 16.
    const int stride = (width * 3 + 3) & ~3;
    // Pixel data starts after the 14-byte file header and the 40-byte info header, 54 bytes in.
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(54 + stride * height), 0, 0, 54};
    // A positive height makes the file bottom-up.
    BITMAPINFOHEADER info{40, width, height, 1, 24, BI_RGB, static_cast<DWORD>(stride * height), 0, 0, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    const std::vector<char> row(static_cast<std::size_t>(stride), 0x40);
    for (int y = 0; y < height; ++y)
        out.write(row.data(), stride);
}

class ImageFileTest : public TextureTest {
protected:
    // Uses the distribution's common library in place of the fake one, so that image loading
    // through its FXSLoadImage entry is available.
    ImageFileTest() : TextureTest(zn::testing::DistDir() / "Orvanta.so") {}
};

TEST_F(ImageFileTest, PictureFromFileIsCopiedIntoItsTexture) {
    ASSERT_NE(m_client.GetEntryPoints().FXSLoadImage, nullptr);
    WriteBmp(m_harness.DestDir() / "pic.bmp", 48, 24);
    FxElementRef<CFxImageTexture> image(new CFxImageTexture);
    ASSERT_EQ(image->Load("./pic.bmp", 0), 1);
    EXPECT_EQ(image->GetWidth(), 48);
    EXPECT_EQ(image->GetHeight(), 24);
    EXPECT_EQ(image->GetFlags(), 16u);
    FxStageReadyArgs ready = Ready();
    // The first ready makes a 64 x 32 texture from the bitmap plus a copy into a second texture;
    // the first lost deletes both.
    ASSERT_EQ(image->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    // The picture's 48 / 24 = 2, times the pixel aspect of 2.
    EXPECT_FLOAT_EQ(image->GetAspect(), 2.0f * 2.0f);
    image->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    ASSERT_EQ(image->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    EXPECT_FLOAT_EQ(image->GetAspect(), 2.0f * 2.0f);  // not compounded by a second ready
    FxTexCoordRect rect{};
    // Select logs a RestoreTexture of texture 4 before setting stage 1's filter and binding
    // texture 4.
    image->Select(&rect, Context(0.3f), 1);
    image->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    const std::vector<std::string> expected = {
        "CreateTextureFromBitmap 1 2 64x32 32 0", "CopyTexture 1 2", "DeleteTexture 2 1",
        "CreateTextureFromBitmap 3 4 64x32 32 0", "CopyTexture 3 4", "RestoreTexture 4",
        "SetTextureFilter 1 1 0", "SetTexture 1 4", "DeleteTexture 4 3",
    };
    EXPECT_EQ(Log(), expected);
    // The rectangle covers the 48 used columns of the 64.
    EXPECT_FLOAT_EQ(rect.corner[3].u, 48.0f / 64.0f);

    // Tiled to the frame: the picture repeats as often as the 64 x 48 frame holds it.
    image->SetTilingToFrame();
    // Tiling changes the flags from 16 to 32 and shows in the rectangle built at the next ready.
    EXPECT_EQ(image->GetFlags(), 32u);
    ASSERT_EQ(image->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    EXPECT_FLOAT_EQ(image->GetRect().corner[3].u, 48.0f / 64.0f * (64.0f / 64.0f));
    EXPECT_FLOAT_EQ(image->GetRect().corner[3].v, 24.0f / 32.0f * (48.0f / 32.0f));
    EXPECT_FLOAT_EQ(image->GetRect().corner[0].v, 0.0f);
    image->Notify(FX_EVENT_STAGE_LOST, &m_stage);

    FxElementRef<CFxImageTexture> missing(new CFxImageTexture);
    EXPECT_EQ(missing->Load("./missing.bmp", 0), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_BITMAP_LOAD);
    // With no bitmap loaded there is nothing to make a texture from, so ready reports 0.
    EXPECT_EQ(missing->Notify(FX_EVENT_STAGE_READY, &ready), 0);  // nothing to make a texture from
}

TEST_F(TextureTest, PictureFromTheCommonLibrarysResources) {
    // Bitmap 370 is not the test program's own: the common library's is used.
    FxElementRef<CFxImageTexture> image(new CFxImageTexture);
    ASSERT_EQ(image->Load(MAKEINTRESOURCE(370), 0), 1);
    EXPECT_GT(image->GetWidth(), 0);
    // With no ready event, no pixel aspect is applied, so the aspect is just width over height.
    EXPECT_FLOAT_EQ(image->GetAspect(), static_cast<float>(image->GetWidth()) / image->GetHeight());
    FxElementRef<CFxImageTexture> missing(new CFxImageTexture);
    // An absent resource fails like a missing file, with FX_ERR_BITMAP_LOAD.
    EXPECT_EQ(missing->Load(MAKEINTRESOURCE(9999), 0), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_BITMAP_LOAD);
}

// ---- pictures from object files ----

TEST_F(TextureTest, MemoryImageReadsItsTag) {
    // Writes a tag file with three image tags, one good and two whose size does not fit the data,
    // and reads each one through a tag stream.
    zn::testing::ScopedTempDir dir;
    zn::tagwriter::TagFileWriter writer;
    std::string pixels;
    for (std::uint32_t i = 0; i < 6; ++i) {
        // Six 32-bit pixels, each with top byte 0x80 and all three low bytes equal to i.
        const std::uint32_t pixel = 0x80000000u | (i * 0x10101u);
        pixels.append(reinterpret_cast<const char*>(&pixel), 4);
    }
    const DWORD good = FxMakeTagId(FX_TAG_IMAGE, 1), short_data = FxMakeTagId(FX_TAG_IMAGE, 2),
                huge = FxMakeTagId(FX_TAG_IMAGE, 3);
    // The good tag describes 3 x 2 = 6 pixels, matching the data; 3 x 3 needs 9 pixels and 5000 x
    // 1 needs 5000, more than the 6 stored.
    writer.AddTag(good, pixels, {3, 2, 8, 0});
    writer.AddTag(short_data, pixels, {3, 3, 0, 0});
    writer.AddTag(huge, pixels, {5000, 1, 0, 0});
    const zn::Result<void> written = writer.Write(dir.Path() / "images.KWO");
    ASSERT_TRUE(written) << written.Err().text;
    CFxTagFile file;
    ASSERT_EQ(file.Open((dir.Path() / "images.KWO").c_str(), FALSE), 1);

    CFxTagStream tag;
    ASSERT_EQ(tag.Open(&file, file.FindEntry(0, good), FALSE), 1);
    // The texture reads the tag while it is constructed; Commit comes only afterwards.
    FxElementRef<CFxMemoryImageTexture> image(new CFxMemoryImageTexture(&tag));
    tag.Commit();
    ASSERT_TRUE(image->IsLoaded());
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(image->GetAlphaFormat(), 8);
    EXPECT_EQ(image->GetFlags(), 18u);
    // Width over height, 3 / 2.
    EXPECT_FLOAT_EQ(image->GetAspect(), 1.5f);
    DIBSECTION dib{};
    ASSERT_EQ(GetObject(image->GetBitmap(), sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_LT(dib.dsBmih.biHeight, 0);  // top-down, rows as stored
    // Rows are kept in stored order, so the bitmap's bytes equal the tag data.
    EXPECT_EQ(std::memcmp(dib.dsBm.bmBits, pixels.data(), pixels.size()), 0);

    // Both bad tags leave the texture unloaded and record FX_ERR_BITMAP_LOAD.
    for (const DWORD bad : {short_data, huge}) {
        m_client.ClearError();
        CFxTagStream bad_tag;
        ASSERT_EQ(bad_tag.Open(&file, file.FindEntry(0, bad), FALSE), 1);
        FxElementRef<CFxMemoryImageTexture> none(new CFxMemoryImageTexture(&bad_tag));
        bad_tag.Commit();
        EXPECT_FALSE(none->IsLoaded());
        EXPECT_EQ(m_client.GetError(), FX_ERR_BITMAP_LOAD);
    }
    file.Release();
}

// ---- colour key ----

TEST(ColorKey, KeyColourIsTransparentWithinTheTolerances) {
    // Each case gives a source colour, the invert flag, and the alpha it must get; the colour
    // channels pass through unchanged.
    struct Case {
        std::uint8_t b, g, r;
        std::uint32_t invert;
        std::uint8_t alpha;
    };
    // Key grey 102 (0.4); level 10 % -> 25, spread 4 % -> 10.
    for (const Case c : {Case{102, 102, 102, 0, 0}, Case{102, 102, 102, 1, 255},
                         Case{127, 127, 127, 0, 0},    // 25 above in every channel: within the level
                         Case{128, 128, 128, 0, 255},  // 26 above
                         Case{77, 77, 77, 0, 0},       // 25 below
                         Case{102, 112, 102, 0, 0},    // spread 10: within
                         Case{102, 113, 102, 0, 255},  // spread 11
                         Case{200, 40, 90, 0, 255}, Case{200, 40, 90, 1, 0}}) {
        // The last field is the invert flag, which swaps the result: the key colour gets 255 and a
        // colour far from it gets 0.
        const FxColorKeyParams key{0.4f, 0.4f, 0.4f, 10.0f, 4.0f, c.invert};
        const std::uint8_t source[2][3] = {{c.b, c.g, c.r}, {c.b, c.g, c.r}};
        std::uint8_t out[2][4] = {};
        // Two rows, the source given bottom-up.
        FxColorKeyToAlpha(key, 1, 2, source[1], 3, -3, out[0], 4);
        // Both source rows are identical, so every output pixel must match the case.
        for (const auto& pixel : out) {
            EXPECT_EQ(pixel[0], c.b);
            EXPECT_EQ(pixel[1], c.g);
            EXPECT_EQ(pixel[2], c.r);
            EXPECT_EQ(pixel[3], c.alpha) << int(c.b) << "," << int(c.g) << "," << int(c.r) << " invert " << c.invert;
        }
    }
}

// ---- AVI clips ----

class AviTextureTest : public TextureTest {
protected:
    // The clip folder lives for the whole suite, so a clip made by one test is reused by the next.
    static void SetUpTestSuite() { s_clips = new zn::testing::ScopedTempDir; }
    static void TearDownTestSuite() {
        delete s_clips;
        s_clips = nullptr;
    }
    // A clip is made only when its file is absent; a failed make adds a failure but still returns
    // the path.
    static std::string Clip(const char* name, const zn::testing::AviClipSpec& spec) {
        const auto path = s_clips->Path() / name;
        if (!std::filesystem::exists(path) && !zn::testing::MakeAviClip(path, spec))
            ADD_FAILURE() << "ffmpeg could not make " << name;
        return path.string();
    }
    // 50 frames of 25 per second, red = 5 x frame number; green 240 in even rows and 16 in
    // odd rows, so that field uploads show which rows they start on.
    static std::string Standard() {
        zn::testing::AviClipSpec spec;
        spec.codec = "rawvideo";
        spec.green = "if(mod(Y,2),16,240)";
        return Clip("clip.avi", spec);
    }
    static inline zn::testing::ScopedTempDir* s_clips = nullptr;
};

// FieldAt maps t to one of the 100 fields. Without FX_AVI_FIELDS the field is made even, so a
// whole frame shows. Fields out of range are clamped or, with FX_AVI_WRAP, wrapped. The timing
// flag either spans the whole transition or plays 50 fields a second from the start, centre or
// end.
TEST_F(AviTextureTest, FieldSelection) {
    const std::string path = Standard();
    struct Case {
        std::uint32_t flags;
        float duration;
        float t;
        int field;
    };
    // 50 frames = 100 fields.
    const Case cases[] = {
        {FX_AVI_TIMING_WHOLE, 0.0f, 0.5f, 50},                    // frame 25
        {FX_AVI_TIMING_WHOLE, 0.0f, 0.0f, 0},
        {FX_AVI_TIMING_WHOLE, 0.0f, 1.0f, 98},                    // clamped to 99, made even: frame 49
        {FX_AVI_TIMING_WHOLE | FX_AVI_FIELDS, 0.0f, 1.0f, 99},
        {FX_AVI_TIMING_WHOLE | FX_AVI_FIELDS, 0.0f, 0.123f, 12},
        {FX_AVI_TIMING_WHOLE | FX_AVI_WRAP, 0.0f, 1.0f, 0},       // 100 wraps to 0
        {FX_AVI_TIMING_WHOLE | FX_AVI_WRAP | FX_AVI_FIELDS, 0.0f, 1.3f, 30},
        {FX_AVI_TIMING_WHOLE | FX_AVI_WRAP | FX_AVI_FIELDS, 0.0f, -0.21f, 80},  // trunc(-20.5) = -20
        {FX_AVI_TIMING_START, 1.0f, 0.5f, 24},                     // 50 fields in 1 s: 25
        {FX_AVI_TIMING_START | FX_AVI_FIELDS, 1.0f, 0.5f, 25},
        {FX_AVI_TIMING_CENTRE, 1.0f, 0.0f, 24},                    // starts at (100 - 50) / 2 = 25
        {FX_AVI_TIMING_CENTRE | FX_AVI_FIELDS, 1.0f, 0.0f, 25},
        {FX_AVI_TIMING_END | FX_AVI_FIELDS, 1.0f, 0.0f, 50},       // starts at 100 - 50
        {FX_AVI_TIMING_END | FX_AVI_FIELDS, 1.0f, 1.0f, 99},       // 100 clamped
        {FX_AVI_TIMING_START, 0.0f, 0.5f, 24},                     // duration 0 counts as 1 s
        {FX_AVI_TIMING_START, 4.0f, 1.0f, 98},                     // 200 fields wanted: clamped
        {FX_AVI_TIMING_START | FX_AVI_WRAP, 4.0f, 0.75f, 50},      // 150 wraps to 50
    };
    for (const Case& c : cases) {
        // Open reads the transition's duration from the format, so it is set before each Open.
        m_format.duration = c.duration;
        FxElementRef<CFxAviTexture> avi(new CFxAviTexture);
        ASSERT_EQ(avi->Open(&m_format, path.c_str(), c.flags, 0), 1);
        EXPECT_EQ(avi->GetFieldCount(), 100);
        EXPECT_EQ(avi->FieldAt(c.t), c.field) << std::hex << c.flags << std::dec << " t " << c.t;
    }
    FxElementRef<CFxAviTexture> still(new CFxAviTexture);
    ASSERT_EQ(still->Open(&m_format, path.c_str(), FX_AVI_TIMING_WHOLE, 0), 1);
    still->SetStill(true);
    // With whole-clip timing, t = 0.9 would give field 90; the still flag gives 50 instead.
    EXPECT_EQ(still->FieldAt(0.9f), 50);
}

// Durations and times that are huge, infinite, NaN or negative must still yield a field in 0 to 99
// for every timing and wrap combination.
TEST_F(AviTextureTest, HugeRatesAndPositionsStayWithinTheClip) {
    const std::string path = Standard();
    const float odd[] = {1e30f, INFINITY, -INFINITY, NAN, -1.0f};
    for (float duration : odd)
        for (std::uint32_t timing : {FX_AVI_TIMING_START, FX_AVI_TIMING_CENTRE, FX_AVI_TIMING_END})
            for (std::uint32_t wrap : {0u, static_cast<std::uint32_t>(FX_AVI_WRAP)}) {
                m_format.duration = duration;
                FxElementRef<CFxAviTexture> avi(new CFxAviTexture);
                ASSERT_EQ(avi->Open(&m_format, path.c_str(), timing | wrap | FX_AVI_FIELDS, 0), 1);
                for (float t : {0.0f, 0.5f, 1.0f, 1e30f, -1e30f, NAN, INFINITY}) {
                    const int field = avi->FieldAt(t);
                    EXPECT_GE(field, 0) << duration << " " << timing << " " << wrap << " t " << t;
                    EXPECT_LT(field, 100) << duration << " " << timing << " " << wrap << " t " << t;
                }
            }
}

// Frames play in order with one upload each; a second select inside the same field uploads
// nothing.
TEST_F(AviTextureTest, PlaysFrameByFrame) {
    FxElementRef<CFxAviTexture> avi(new CFxAviTexture);
    ASSERT_EQ(avi->Open(&m_format, Standard().c_str(), FX_AVI_TIMING_WHOLE, 0), 1);
    // The clip is 62 wide and 48 high, so its aspect is 62 / 48 before any ready event.
    EXPECT_FLOAT_EQ(avi->GetAspect(), 62.0f / 48.0f);
    const FxFrameDesc& frame = avi->GetUploadFrame();
    EXPECT_EQ(frame.format, FX_PIXFMT_RGB32);
    EXPECT_EQ(frame.height, 48);
    // The negative stride steps upwards through the rows.
    EXPECT_EQ(frame.stride, -62 * 4);
    FxStageReadyArgs ready = Ready();
    ASSERT_EQ(avi->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    // Ready multiplies in the pixel aspect of 2.
    EXPECT_FLOAT_EQ(avi->GetAspect(), 62.0f / 48.0f * 2.0f);
    FxTexCoordRect rect{};
    // Every frame in turn, then a repeat (no upload) and a jump back.
    std::vector<int> shown;
    for (int n = 0; n < 50; ++n) {
        // t = 2n / 100 is field 2n, which is frame n; adding 0.4 of a field stays within field 2n.
        avi->Select(&rect, Context((2.0f * n) / 100.0f), 0);
        avi->Select(&rect, Context((2.0f * n + 0.4f) / 100.0f), 0);  // same field
        shown.push_back(n);
    }
    // t = 0.2 is field 20, frame 10: going back uploads it again, making 51 uploads in all.
    avi->Select(&rect, Context(0.2f), 0);
    shown.push_back(10);
    ASSERT_EQ(m_stage.uploads.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TextureStage::Upload& upload = m_stage.uploads[i];
        EXPECT_EQ(upload.frame.width, 62);
        EXPECT_EQ(upload.frame.height, 48);
        EXPECT_EQ(upload.frame.stride, -62 * 4);
        // Top-left pixel of the picture: blue 200, green 240 (row 0), red 5 n.
        EXPECT_EQ(upload.first_pixel, (std::vector<std::uint8_t>{200, 240, static_cast<std::uint8_t>(5 * shown[i]), 255}))
            << "frame " << shown[i];
    }
    avi->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    EXPECT_EQ(m_stage.LiveTextures(), 0);
}

// In field mode each upload is one field of 24 rows taken every other row, so the stride doubles,
// into a 64 x 32 texture.
TEST_F(AviTextureTest, FieldModeUploadsEveryOtherRow) {
    FxElementRef<CFxAviTexture> avi(new CFxAviTexture);
    ASSERT_EQ(avi->Open(&m_format, Standard().c_str(), FX_AVI_TIMING_WHOLE | FX_AVI_FIELDS, 0), 1);
    FxStageReadyArgs ready = Ready();
    ASSERT_EQ(avi->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    EXPECT_EQ(m_stage.Log().front(), "CreateTexture 1 64x32 32 0 0");
    FxTexCoordRect rect{};
    avi->Select(&rect, Context(0.2f), 0);   // field 20: even, from the second row
    avi->Select(&rect, Context(0.21f), 0);  // field 21: odd, same frame, from the first row
    ASSERT_EQ(m_stage.uploads.size(), 2u);
    for (const auto& upload : m_stage.uploads) {
        EXPECT_EQ(upload.frame.height, 24);
        EXPECT_EQ(upload.frame.stride, -2 * 62 * 4);
    }
    // Field 20 starts on an odd row (green 16) and field 21 on row 0 (green 240); both belong to
    // frame 10, red 50.
    EXPECT_EQ(m_stage.uploads[0].first_pixel, (std::vector<std::uint8_t>{200, 16, 50, 255}));
    EXPECT_EQ(m_stage.uploads[1].first_pixel, (std::vector<std::uint8_t>{200, 240, 50, 255}));

    // Keyed: the blue-200 half is the key colour and becomes transparent.
    m_stage.uploads.clear();
    // The key is frame 10's even-row colour, red 50, green 240 and blue 200, with tolerances of 2
    // percent.
    avi->SetColorKey(true, FxColorKeyParams{50.0f / 255.0f, 240.0f / 255.0f, 200.0f / 255.0f, 2.0f, 2.0f, 0});
    // t = 0.31 is field 31 of frame 15, whose red of 75 differs from the key, so alpha stays 255.
    avi->Select(&rect, Context(0.31f), 0);
    ASSERT_EQ(m_stage.uploads.size(), 1u);
    // The keyed copy is uploaded with a positive stride.
    EXPECT_EQ(m_stage.uploads[0].frame.stride, 62 * 4);
    EXPECT_EQ(m_stage.uploads[0].first_pixel, (std::vector<std::uint8_t>{200, 240, 75, 255}));  // frame 15
    avi->Select(&rect, Context(0.21f), 0);  // frame 10's odd field starts on row 0: the key colour
    EXPECT_EQ(m_stage.uploads[1].first_pixel, (std::vector<std::uint8_t>{200, 240, 50, 0}));
    avi->Notify(FX_EVENT_STAGE_LOST, &m_stage);
}

// A clip of one row (4 x 1, two red frames) has no second field: field mode shows its whole
// frames, the one row each.
TEST_F(AviTextureTest, OneRowClipInFieldModeShowsWholeFrames) {
    const auto path = zn::testing::SourceDir() / "fuzz" / "regressions" / "avi_texture" / "one-row-in-field-mode.avi";
    FxElementRef<CFxAviTexture> avi(new CFxAviTexture);
    ASSERT_EQ(avi->Open(&m_format, path.c_str(), FX_AVI_TIMING_WHOLE | FX_AVI_FIELDS, 0), 1);
    const FxFrameDesc& frame = avi->GetUploadFrame();
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(frame.height, 1);
    EXPECT_EQ(avi->GetFieldCount(), 4);
    EXPECT_EQ(avi->FieldAt(0.3f), 0);  // field 1 made even: frame 0
    // t = 1 gives field 4, which is clamped to 3 and made even: field 2, frame 1.
    EXPECT_EQ(avi->FieldAt(1.0f), 2);
    FxStageReadyArgs ready = Ready();
    ASSERT_EQ(avi->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    FxTexCoordRect rect{};
    avi->Select(&rect, Context(1.0f), 0);
    ASSERT_EQ(m_stage.uploads.size(), 1u);
    EXPECT_EQ(m_stage.uploads[0].frame.height, 1);
    // The single row is pure red, with alpha 255.
    EXPECT_EQ(m_stage.uploads[0].first_pixel, (std::vector<std::uint8_t>{0, 0, 255, 255}));
    avi->Notify(FX_EVENT_STAGE_LOST, &m_stage);
}

// A clip without frames fails to open with FX_ERR_AVI_LOAD and leaves nothing to create or upload.
TEST_F(AviTextureTest, EmptyAndTruncatedClipsFailCleanly) {
    zn::testing::AviClipSpec empty_spec;
    empty_spec.frames = 0;
    const std::string empty = Clip("empty.avi", empty_spec);
    FxElementRef<CFxAviTexture> none(new CFxAviTexture);
    EXPECT_EQ(none->Open(&m_format, empty.c_str(), FX_AVI_TIMING_WHOLE | FX_AVI_WRAP, 0), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_AVI_LOAD);
    EXPECT_EQ(none->GetFieldCount(), 0);
    FxStageReadyArgs ready = Ready();
    EXPECT_EQ(none->Notify(FX_EVENT_STAGE_READY, &ready), 0);
    FxTexCoordRect rect{};
    none->Select(&rect, Context(5.0f), 0);  // no clip: binds nothing new, never loops
    EXPECT_TRUE(m_stage.uploads.empty());

    // Half the file: the whole frames before the cut play, the last one for t = 1.
    std::ifstream in(Standard(), std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto cut = s_clips->Path() / "cut.avi";
    // Writes only the first half of the standard clip's bytes as cut.avi.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    m_client.ClearError();
    FxElementRef<CFxAviTexture> avi(new CFxAviTexture);
    ASSERT_EQ(avi->Open(&m_format, cut.c_str(), FX_AVI_TIMING_WHOLE, 0), 1);
    // The field count is two per frame.
    const int frames = avi->GetFieldCount() / 2;
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 50);
    ASSERT_EQ(avi->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    avi->Select(&rect, Context(1.0f), 0);
    ASSERT_EQ(m_stage.uploads.size(), 1u);
    // At t = 1 the last whole frame, number frames - 1, is uploaded, so its red is 5 times that.
    EXPECT_EQ(m_stage.uploads[0].first_pixel[2], 5 * (frames - 1));
    // A cut file that still opens records no error.
    EXPECT_EQ(m_client.GetError(), 0u);
    avi->Notify(FX_EVENT_STAGE_LOST, &m_stage);
}

}  // namespace
