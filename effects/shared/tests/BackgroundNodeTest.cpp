// The background builder by inspection of the scene it makes: colour as the clear colour,
// the fall-backs decided without touching the record, the covering size, and the
// scrolling tiles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "effects/shared/FxBackgroundNode.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxRenderDriver.h"
#include "effects/shared/tests/SharedTestClient.h"

namespace {

// Compares each component to within 1e-3, which leaves room for float rounding in products such as
// -f * w or 0.997 * h.
void ExpectVec3(const FxVec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_NEAR(v.z, z, 1e-3f);
}

// Each test gets a fresh fixture: a harness built from the shared library in the distribution
// folder, a record reset to its defaults, a test driver, and a group with one reserved child slot
// that the builder adds its node to.
class BackgroundNodeTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so m_harness exists before the body calls DestDir,
    // and m_format is set before any test runs.
    BackgroundNodeTest() : m_harness(zn::testing::DistDir() / "Orvanta.so") {
        FxBackgroundSetDefaults(&m_bkg);
        // The default picture (320 x 240) inside the harness's installation folder.
        const std::filesystem::path folder = m_harness.DestDir() / "Artwork" / "Backgrounds";
        // The folders are created first because copy_file does not create missing parent
        // directories and would throw without them.
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(zn::testing::DistDir() / "Artwork" / "Backgrounds" / "default.bmp",
                                   folder / "default.bmp");
        m_driver.Assign(new SharedTestDriver);
        m_group.Assign(new CFxGroupNode);
        m_group->Reserve(1);
    }

    // The depth 5.0 passed here is the z that every built node's position is checked against. A
    // null format falls back to the fixture's 640 x 480 format. The record is copied first so the
    // byte comparison can show the builder only read it.
    CFxTransformNode* Build(float width, float height, const FxVideoFormat* format = nullptr) {
        const FxBackground before = m_bkg;
        CFxTransformNode* node = FxBuildBackgroundNode(m_driver.Get(), format ? format : &m_format, m_group.Get(),
                                                       &m_bkg, 5.0f, width, height, nullptr, nullptr, nullptr);
        EXPECT_EQ(std::memcmp(&before, &m_bkg, sizeof before), 0) << "the record is only read";
        return node;
    }
    // Only grid surfaces carry a size. A group node makes dynamic_cast return null, which records
    // a failure and yields a zero vector rather than crashing.
    FxVec2 SizeOf(CFxTransformNode* node) {
        auto* surface = dynamic_cast<CFxGridSurface*>(node);
        EXPECT_NE(surface, nullptr);
        return surface ? surface->GetSize()->Evaluate(0.0f) : FxVec2{0.0f, 0.0f};
    }

    zn::testing::FxHostHarness m_harness;
    SharedTestClient m_client;
    FxElementRef<CFxRenderDriver> m_driver;
    FxElementRef<CFxGroupNode> m_group;
    FxBackground m_bkg;
    FxVideoFormat m_format = zn::testing::FxHostHarness::Format(640, 480, FX_PIXFMT_RGB32);
};

// In every case the builder returns null, adds no child, and sets the driver's clear colour from
// the record. Green is never set by this test, so the 0.1 it expects comes from
// FxBackgroundSetDefaults.
TEST_F(BackgroundNodeTest, ColourAndEveryFallBackClearWithTheColour) {
    const struct {
        const char* name;
        std::uint32_t contents;
        const char* bitmap;
    } cases[] = {
        {"colour", FX_BKG_COLOR, nullptr},
        {"missing bitmap", FX_BKG_BITMAP, "./Artwork/Backgrounds/missing.bmp"},
        {"not a picture", FX_BKG_BITMAP, "./Artwork"},
        {"AVI", FX_BKG_AVI, nullptr},
        {"unknown", 9, nullptr},
    };
    // The cases share one record, so a case without a bitmap keeps the previous case's path, and
    // only contents decides whether that path is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_bkg.contents = c.contents;
        if (c.bitmap)
            std::strcpy(m_bkg.bitmap, c.bitmap);
        m_bkg.color[0] = 0.25f;
        m_bkg.color[3] = 0.5f;
        // The clear colour is reset to null so that the non-null check below proves this build set
        // it, not an earlier case.
        m_driver->SetClearColor(nullptr);
        EXPECT_EQ(Build(640, 480), nullptr);
        EXPECT_EQ(m_group->GetChildCount(), 0);
        ASSERT_NE(m_driver->GetClearColor(), nullptr);
        const FxColor clear = m_driver->GetClearColor()->Evaluate(0.0f);
        EXPECT_EQ(clear.r, 0.25f);
        EXPECT_EQ(clear.g, 0.1f);
        EXPECT_EQ(clear.a, 0.5f);
    }
}

// With keep_aspect 0 the picture is stretched to the frame. With 1 the 320 x 240 (4:3) picture is
// scaled until it covers the frame. For 640 x 360, matching the width gives 640 x 480, which
// covers 360. For 320 x 480, matching the height gives 640 x 480, which covers 320.
TEST_F(BackgroundNodeTest, StillPictureCoversTheFrameWithItsAspect) {
    m_bkg.contents = FX_BKG_BITMAP;
    const struct {
        std::uint32_t keep;
        float width, height;
        float built_width, built_height;
    } cases[] = {
        {0, 640, 360, 640, 360},
        {1, 640, 360, 640, 480},  // wider frame: taller picture
        {1, 320, 480, 640, 480},  // narrower frame: wider picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        m_bkg.keep_aspect = c.keep;
        // A new group per case keeps the child count at one, so GetChild(0) is this build's node.
        m_group.Assign(new CFxGroupNode);
        CFxTransformNode* node = Build(c.width, c.height);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(m_group->GetChildCount(), 1);
        EXPECT_EQ(m_group->GetChild(0), node);
        const FxVec2 size = SizeOf(node);
        EXPECT_FLOAT_EQ(size.x, c.built_width);
        EXPECT_FLOAT_EQ(size.y, c.built_height);
        ExpectVec3(node->GetPosition()->Evaluate(0.0f), 0, 0, 5);
        auto* material = static_cast<CFxGridSurface*>(node)->GetMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetTextureCount(), 1);
    }
    // A source frame takes the format's display aspect.
    m_bkg.contents = FX_BKG_SOURCE_B;
    m_bkg.keep_aspect = 1;
    m_group.Assign(new CFxGroupNode);
    FxVideoFormat wide = zn::testing::FxHostHarness::Format(720, 576, FX_PIXFMT_RGB32);
    wide.display_aspect = 16.0f / 9.0f;
    const FxVec2 size = SizeOf(Build(400, 300, &wide));
    EXPECT_FLOAT_EQ(size.x, 300.0f * 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(size.y, 300.0f);
}

TEST_F(BackgroundNodeTest, ScrollingBuildsOverlappingTilesThatLoop) {
    m_bkg.contents = FX_BKG_BITMAP;
    m_bkg.animation = 5;  // (-1, -1)
    m_bkg.speed = 50.0f;
    const float w = 640, h = 480;
    CFxTransformNode* node = Build(w, h);
    auto* outer = dynamic_cast<CFxGroupNode*>(node);
    ASSERT_NE(outer, nullptr);
    // v = 50 x 0.0025 x 4 (no duration): position = start + frac(t v) x delta.
    const float v = 0.5f;
    for (float t : {0.0f, 0.5f, 0.9f, 1.0f}) {
        const float f = t * v - std::floor(t * v);
        ExpectVec3(outer->GetPosition()->Evaluate(t), -f * w, -f * h, 5.0f);
    }
    ASSERT_EQ(outer->GetChildCount(), 1);
    auto* inner = dynamic_cast<CFxGroupNode*>(outer->GetChild(0));
    ASSERT_NE(inner, nullptr);
    // The tile block is shifted one whole frame along each axis that scrolls negatively. At f =
    // 0.5 the outer x of -320 plus this 640 puts the first tile at 320.
    ExpectVec3(inner->GetPosition()->Evaluate(0.0f), w, h, 0);
    // Tiles are spaced 0.997 of a frame apart but sized 1.003 of it (checked below), so neighbours
    // overlap by 0.006 x 640 = 3.84 pixels across.
    const float offsets[4][3] = {{0, 0, 0.75f}, {0, -0.997f * h, 0}, {-0.997f * w, 0, 2.25f}, {-0.997f * w, -0.997f * h, 1.5f}};
    ASSERT_EQ(inner->GetChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CFxTransformNode* tile = inner->GetChild(i);
        ExpectVec3(tile->GetPosition()->Evaluate(0.0f), offsets[i][0], offsets[i][1], offsets[i][2]);
        const FxVec2 size = SizeOf(tile);
        EXPECT_FLOAT_EQ(size.x, w * 1.003f);
        EXPECT_FLOAT_EQ(size.y, h * 1.003f);
    }

    // Straight directions need two tiles; the format's duration scales the speed.
    const struct {
        std::uint32_t direction;
        float dx, dy;
    } straight[] = {{0, 0, 1}, {2, 1, 0}, {4, 0, -1}, {6, -1, 0}};
    // The timed copy only changes duration, so the frame size and pixel format match the diagonal
    // case.
    FxVideoFormat timed = m_format;
    timed.duration = 2.0f;
    for (const auto& c : straight) {
        SCOPED_TRACE(c.direction);
        m_bkg.animation = c.direction;
        // A fresh group per direction keeps GetChild(0) pointing at this build's tile group.
        m_group.Assign(new CFxGroupNode);
        auto* group = dynamic_cast<CFxGroupNode*>(Build(w, h, &timed));
        ASSERT_NE(group, nullptr);
        // The cast is unchecked: it relies on the first child being the tile group, as the
        // diagonal case showed with a checked cast.
        auto* tiles = static_cast<CFxGroupNode*>(group->GetChild(0));
        EXPECT_EQ(tiles->GetChildCount(), 2);
        // With positive or zero steps the tile block starts at the origin; with a negative step it
        // starts one frame over. For example, direction 4 (0, -1) puts it at (0, 480, 0).
        ExpectVec3(tiles->GetPosition()->Evaluate(0.0f), c.dx < 0 ? w : 0, c.dy < 0 ? h : 0, 0);
        // v = 50 x 0.0025 x 2 = 0.25: at t = 1 a quarter of the way.
        ExpectVec3(group->GetPosition()->Evaluate(1.0f), 0.25f * c.dx * w, 0.25f * c.dy * h, 5.0f);
    }
}

}  // namespace
