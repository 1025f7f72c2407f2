/*
 * Tests CFxSharedTexture's conversion of bitmaps into 32-bit top-down pictures with an alpha
 * channel, for each source depth and both row orders. It also checks that shared texture nodes of
 * one scene use one texture registered with their driver across stage lost and ready events, and
 * that a texture kept past its driver drops its owner. A last test checks that the common
 * library's ramp bitmaps load as 8-bit grey pictures of known shape. MakeBitmap builds the 2 x 2
 * inputs and AlphaAt reads the results. LoadGrey copies a loaded bitmap into rows ordered top
 * first and checks its palette.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/shared/CFxSharedTexture.h"
#include "scene/CFxRenderDriver.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxConstValues.h"
#include "effects/shared/tests/SharedTestClient.h"

namespace {

// A 2 x 2 DIB section of the given depth: `top` fills the picture's top row, `bottom`
// its bottom row (bytes per pixel, or the first byte of the row for 1 bit).
HBITMAP MakeBitmap(int bits, bool top_down, const std::vector<std::uint8_t>& top,
                   const std::vector<std::uint8_t>& bottom) {
    // The 256 palette entries follow the header, so the struct can be passed as a BITMAPINFO with
    // a colour table at every depth tested.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 2;
    // A negative height asks for a top-down DIB, so memory row 0 is the top row.
    info.h.biHeight = top_down ? -2 : 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = static_cast<WORD>(bits);
    info.h.biCompression = BI_RGB;
    // Palette entry i is the grey (i, i, i), so an 8-bit index equals its grey level.
    for (int i = 0; i < 256; ++i)
        info.colours[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
    DIBSECTION section{};
    GetObject(bitmap, sizeof(section), &section);
    auto* rows = static_cast<std::uint8_t*>(pixels);
    // Rows are padded to 4 bytes: two 24-bit pixels take 6 bytes but sit 8 bytes apart, and a
    // 1-bit row sits 4 bytes apart. Only the given bytes are copied into each row.
    const int stride = section.dsBm.bmWidthBytes;
    // Memory row 0 is the top row of a top-down picture and the bottom row otherwise.
    std::memcpy(rows, (top_down ? top : bottom).data(), (top_down ? top : bottom).size());
    std::memcpy(rows + stride, (top_down ? bottom : top).data(), (top_down ? bottom : top).size());
    return bitmap;
}

// Alpha of the converted picture at (x, y), y = 0 the top row.
int AlphaAt(HBITMAP bitmap, int x, int y) {
    DIBSECTION section{};
    GetObject(bitmap, sizeof(section), &section);
    // The checks on depth and negative height make y an index into memory rows; byte 3 of each
    // 4-byte pixel is the alpha.
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    EXPECT_LT(section.dsBmih.biHeight, 0);
    return static_cast<const std::uint8_t*>(section.dsBm.bmBits)[y * section.dsBm.bmWidthBytes + 4 * x + 3];
}

TEST(AlphaDibTest, ConvertsEachDepthInBothRowOrders) {
    // top and bottom are raw row bytes as MakeBitmap takes them; invert, threshold and
    // source_alpha are used as flags.
    struct Case {
        const char* name;
        int bits;
        std::vector<std::uint8_t> top, bottom;
        std::uint32_t invert, threshold, source_alpha;
        int top_alpha, bottom_alpha;  // -1: left unconverted
    };
    // The expected values trace the rules. In "24 bit grey", (30 + 60 + 90) / 3 = 60. The
    // threshold cuts between 127 and 128 for one channel, and between a sum of 383 and 384 for
    // three. Inverting gives 255 - 128 = 127 and 255 - 10 = 245. Without source alpha, byte 3 (9
    // or 200) is ignored. For 1 bit, 0x80 sets the left pixel of the top row and 0x40 only the
    // right pixel of the bottom row, so at x = 0 a set bit gives 0 and a clear bit 255.
    const Case cases[] = {
        {"8 bit grey", 8, {128, 128}, {10, 10}, 0, 0, 0, 128, 10},
        {"8 bit threshold", 8, {128, 128}, {127, 127}, 0, 1, 0, 255, 0},
        {"8 bit inverted", 8, {128, 128}, {10, 10}, 1, 0, 0, 127, 245},
        {"8 bit inverted threshold", 8, {128, 128}, {127, 127}, 1, 1, 0, 0, 255},
        {"24 bit grey", 24, {128, 128, 128, 128, 128, 128}, {30, 60, 90, 30, 60, 90}, 0, 0, 0, 128, 60},
        {"24 bit threshold at 384", 24, {128, 128, 128, 128, 128, 128}, {127, 128, 128, 127, 128, 128}, 0, 1, 0,
         255, 0},
        {"32 bit colour", 32, {128, 128, 128, 9, 128, 128, 128, 9}, {0, 0, 0, 200, 0, 0, 0, 200}, 0, 0, 0, 128, 0},
        {"32 bit source alpha", 32, {128, 128, 128, 9, 128, 128, 128, 9}, {0, 0, 0, 200, 0, 0, 0, 200}, 0, 0, 1, 9,
         200},
        {"32 bit source alpha threshold inverted", 32, {0, 0, 0, 9, 0, 0, 0, 9}, {0, 0, 0, 200, 0, 0, 0, 200}, 1, 1,
         1, 255, 0},
        {"1 bit", 1, {0x80}, {0x40}, 0, 0, 0, 0, 255},
        {"1 bit inverted", 1, {0x80}, {0x40}, 1, 0, 0, 255, 0},
        {"4 bit left as loaded", 4, {0x11}, {0x22}, 0, 0, 0, -1, -1},
        {"16 bit left as loaded", 16, {1, 2, 3, 4}, {5, 6, 7, 8}, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        // Each case runs in both row orders, and the result must come out top-down in both.
        for (bool top_down : {false, true}) {
            FxElementRef<CFxSharedTexture> texture(new CFxSharedTexture);
            texture->SetInvert(c.invert);
            texture->SetAlphaRule(c.threshold ? FxAlphaRule::kThreshold : FxAlphaRule::kValue);
            texture->SetSourceAlpha(c.source_alpha);
            HBITMAP source = MakeBitmap(c.bits, top_down, c.top, c.bottom);
            HBITMAP result = texture->ConvertBitmap(source);
            // A negative expected alpha means the depth is declined: the same handle comes back
            // and the alpha format stays 0.
            if (c.top_alpha < 0) {
                EXPECT_EQ(result, source) << c.name;
                EXPECT_EQ(texture->GetAlphaFormat(), 0) << c.name;
            } else {
                EXPECT_NE(result, source) << c.name;
                EXPECT_EQ(texture->GetAlphaFormat(), 8) << c.name;
                EXPECT_EQ(AlphaAt(result, 0, 0), c.top_alpha) << c.name << (top_down ? " top-down" : " bottom-up");
                EXPECT_EQ(AlphaAt(result, 0, 1), c.bottom_alpha) << c.name << (top_down ? " top-down" : " bottom-up");
            }
            DeleteObject(result);
        }
    }
}

class SharedTextureTest : public ::testing::Test {
protected:
    // The harness is loaded from the dist directory and given the recording stage, so LiveTextures
    // counts what the nodes create. The client's error is cleared before each test.
    SharedTextureTest() : m_harness(zn::testing::DistDir() / "Orvanta.so") {
        m_harness.SetStage(&m_stage);
        m_client.ClearError();
    }
    // The stage, the 64 x 48 RGB32 format and the driver become the argument of
    // FX_EVENT_STAGE_READY.
    FxStageReadyArgs Ready(CFxRenderDriver* driver) { return {&m_stage, &m_format, driver}; }
    static CFxSharedTextureNode* NewNode() {
        return new CFxSharedTextureNode(nullptr, nullptr, new CFxConstVec2(0.2f, 0.2f));
    }

    zn::testing::FxHostHarness m_harness;
    SharedTestClient m_client;
    CFxRecordingStage m_stage;
    FxVideoFormat m_format = zn::testing::FxHostHarness::Format(64, 48, FX_PIXFMT_RGB32);
};

TEST_F(SharedTextureTest, NodesOfOneSceneShareOneTexture) {
    auto* driver = new SharedTestDriver;
    FxElementRef<CFxRenderDriver> held_driver(driver);
    FxElementRef<CFxSharedTextureNode> first(NewNode()), second(NewNode());
    FxStageReadyArgs ready = Ready(driver);
    ASSERT_EQ(first->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    ASSERT_EQ(second->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    // Two ready nodes on one driver add one resource entry and get one texture, which holds a
    // reference from each node.
    EXPECT_EQ(driver->GetResources().GetCount(), 1);
    ASSERT_EQ(first->GetRampSlot(), 0);
    CFxTexture* texture = first->GetTexture(0);
    EXPECT_EQ(second->GetTexture(0), texture);
    EXPECT_EQ(texture->m_ref_count, 2);
    EXPECT_EQ(texture->GetBitsPerPixel(), 32);
    EXPECT_EQ(texture->GetAlphaFormat(), 8);
    FxTextureInfo info;
    first->GetTextureInfo(&info);
    EXPECT_EQ(info.edge_layer, 0);
    EXPECT_EQ(info.layer_count, 1);

    // Lost and ready again: same slot, one entry.
    first->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    second->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    EXPECT_EQ(first->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    EXPECT_EQ(first->GetRampSlot(), 0);
    EXPECT_EQ(driver->GetResources().GetCount(), 1);
    // Both nodes are lost before release, so the checks below see only what releasing the nodes
    // does.
    first->Notify(FX_EVENT_STAGE_LOST, &m_stage);

    // The entry stays while either node holds it and goes with the last one, leaving no live
    // texture on the stage.
    first.Reset();
    EXPECT_EQ(driver->GetResources().GetCount(), 1);
    second.Reset();
    EXPECT_EQ(driver->GetResources().GetCount(), 0);
    EXPECT_EQ(m_stage.LiveTextures(), 0);
}

TEST_F(SharedTextureTest, TextureOutlivesItsDriver) {
    auto* driver = new SharedTestDriver;
    FxElementRef<CFxRenderDriver> held_driver(driver);
    FxElementRef<CFxSharedTextureNode> node(NewNode());
    FxStageReadyArgs ready = Ready(driver);
    node->Notify(FX_EVENT_STAGE_READY, &ready);
    node->Notify(FX_EVENT_STAGE_LOST, &m_stage);
    // The test's own reference keeps the texture alive after the node and the driver are released.
    FxElementRef<CFxTexture> texture(node->GetTexture(0));
    node.Reset();
    held_driver.Reset();  // the registry goes first; the texture must not touch it
    // Once the driver is gone, the texture reports no owner.
    EXPECT_EQ(static_cast<CFxSharedTexture*>(texture.Get())->GetOwner(), nullptr);
}

// The ramp bitmaps of the common library as they load.
struct Grey {
    int width, height;
    std::vector<std::uint8_t> pixels;  // top row first
    bool grey_palette;
    // Row-major lookup with y = 0 the top row; valid only after LoadGrey has set the width.
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Grey LoadGrey(CFxCommonClient& client, int id) {
    Grey out{};
    HBITMAP bitmap = client.LoadBitmap(id);
    EXPECT_NE(bitmap, nullptr) << id;
    // A bitmap that fails to load leaves width and height 0, so the callers' size assertions fail
    // before any At call.
    if (!bitmap)
        return out;
    DIBSECTION section{};
    GetObject(bitmap, sizeof(section), &section);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 8) << id;
    out.width = section.dsBm.bmWidth;
    out.height = std::abs(section.dsBm.bmHeight);
    // A positive biHeight means bottom-up storage, so for a height of 128, picture row 0 is read
    // from memory row 127.
    const bool bottom_up = section.dsBmih.biHeight > 0;
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    for (int y = 0; y < out.height; ++y) {
        const int row = bottom_up ? out.height - 1 - y : y;
        const auto* src = bits + static_cast<std::size_t>(row) * section.dsBm.bmWidthBytes;
        out.pixels.insert(out.pixels.end(), src, src + out.width);
    }
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBColorTable reads the bitmap selected into the DC. The old object is put back before
    // the DC and the bitmap are deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD palette[256];
    const UINT count = GetDIBColorTable(dc, 0, 256, palette);
    // The palette counts as grey only if it has all 256 entries and entry i is (i, i, i).
    out.grey_palette = count == 256;
    for (UINT i = 0; i < count; ++i)
        out.grey_palette = out.grey_palette && palette[i].rgbRed == i && palette[i].rgbGreen == i && palette[i].rgbBlue == i;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return out;
}

TEST_F(SharedTextureTest, RampBitmapsOfTheCommonLibrary) {
    const Grey ramp2d = LoadGrey(m_client, kFxRamp2DBitmap);
    ASSERT_EQ(ramp2d.width, 256);
    ASSERT_EQ(ramp2d.height, 256);
    EXPECT_TRUE(ramp2d.grey_palette);
    // Pairs of x and level on the bottom row, y = 255, each allowed to be off by 2.
    const int expected[][2] = {{0, 0}, {64, 75}, {128, 142}, {192, 202}, {255, 255}};
    for (const auto& e : expected)
        EXPECT_NEAR(ramp2d.At(e[0], 255), e[1], 2) << "x = " << e[0];
    // Row 0 and column 0 must be black, and levels must never fall along either axis. ASSERT stops
    // at the first break, so one bad ramp does not flood the output.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(ramp2d.At(0, i), 0);
        EXPECT_EQ(ramp2d.At(i, 0), 0);
        for (int j = 1; j < 256; ++j) {
            ASSERT_LE(ramp2d.At(j - 1, i), ramp2d.At(j, i)) << j << " " << i;
            ASSERT_LE(ramp2d.At(i, j - 1), ramp2d.At(i, j)) << i << " " << j;
        }
    }

    const Grey ramp1d = LoadGrey(m_client, kFxRamp1DBitmap);
    ASSERT_EQ(ramp1d.width, 32);
    ASSERT_EQ(ramp1d.height, 128);
    EXPECT_TRUE(ramp1d.grey_palette);
    EXPECT_EQ(ramp1d.At(0, 0), 0);
    EXPECT_EQ(ramp1d.At(0, 127), 254);
    // Each row of the 1D ramp is one flat level; only column 0 is compared against.
    for (int y = 0; y < 128; ++y) {
        for (int x = 1; x < 32; ++x)
            ASSERT_EQ(ramp1d.At(x, y), ramp1d.At(0, y)) << y;
    }
}

}  // namespace
