// The page family's scene frame: view units, camera, projection, lighting, ring, backdrop
// and the back-side rule, read from the built elements.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxPageFrame.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/tests/SharedTestClient.h"
#include "scene/CFxLightNode.h"

namespace {

// Builds a format with pixel aspect fixed at 1. Sizes and the active rectangle (x, y, width,
// height, in source pixels) are narrowed to 16 bits, so arguments must fit in 0..65535.
FxVideoFormat FormatPageFrame(int w, int h, float aspect, int ax, int ay, int aw, int ah) {
    FxVideoFormat f{};
    f.width = static_cast<std::uint16_t>(w);
    f.height = static_cast<std::uint16_t>(h);
    f.active_x = static_cast<std::uint16_t>(ax);
    f.active_y = static_cast<std::uint16_t>(ay);
    f.active_width = static_cast<std::uint16_t>(aw);
    f.active_height = static_cast<std::uint16_t>(ah);
    f.display_aspect = aspect;
    f.pixel_aspect = 1.0f;
    return f;
}

// Tolerance is 1e-3 per component. `what` tags each failure so the loop shows which of view,
// active or centre differs.
void ExpectVec2(const FxVec2& got, float x, float y, const char* what) {
    EXPECT_NEAR(got.x, x, 1e-3f) << what;
    EXPECT_NEAR(got.y, y, 1e-3f) << what;
}

void ExpectVec3(const FxVec3& got, float x, float y, float z, const char* what) {
    EXPECT_NEAR(got.x, x, 1e-3f) << what;
    EXPECT_NEAR(got.y, y, 1e-3f) << what;
    EXPECT_NEAR(got.z, z, 1e-3f) << what;
}

// Expected frame for one format. view is the whole picture in view units, active is the visible
// window, and centre is that window's offset from the frame centre.
struct FrameCase {
    const char* name;
    FxVideoFormat format;
    FxVec2 view, active, centre;
};

// Underscan case, worked: 480 * 4/3 = 640 view units across 720 px, so 1 px = 0.889 units
// horizontally and 480/576 = 0.833 vertically. The active 576x480 px becomes 512x400. The window
// centre sits 18 px right of the frame centre (16 units) and 24 px below it (-20 units, y up). A
// zero-width active area is expected to fall back to the whole view with no offset.
TEST(PageFrame, ViewUnitsCameraProjectionAndRing) {
    const FrameCase cases[] = {
        {"720x576 4:3", FormatPageFrame(720, 576, 4.0f / 3, 0, 0, 720, 576), {640, 480}, {640, 480}, {0, 0}},
        {"1024x576 16:9", FormatPageFrame(1024, 576, 16.0f / 9, 0, 0, 1024, 576), {853.333f, 480}, {853.333f, 480}, {0, 0}},
        // 72 px from the top, 24 from the bottom: the centre below the frame's (y up).
        {"underscan", FormatPageFrame(720, 576, 4.0f / 3, 90, 72, 576, 480), {640, 480}, {512, 400}, {16, -20}},
        {"zero active area", FormatPageFrame(720, 576, 4.0f / 3, 90, 72, 0, 480), {640, 480}, {640, 480}, {0, 0}},
    };
    SharedTestClient client;
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh driver and frame per case, so the camera and projection checked below come only
        // from this case's build.
        SharedTestDriver driver;
        FxPageFrame frame;
        FxBuildPageFrame(&frame, &driver, c.format);
        ExpectVec2(frame.units.view, c.view.x, c.view.y, "V");
        ExpectVec2(frame.units.active, c.active.x, c.active.y, "S");
        ExpectVec2(frame.units.centre, c.centre.x, c.centre.y, "C");

        // The camera is expected at z = -1500 for every format, the same eye distance the
        // reference projection is built with.
        ExpectVec3(driver.GetView()->GetPosition()->Evaluate(0.0f), 0, 0, -1500, "camera");
        auto* projection = static_cast<CFxProjection*>(driver.GetProjection());
        // With no options, the build is expected to match a projection of height 480, eye 1500,
        // near 500 and far 3010. The other test passes far_plane 2020 and expects 2020 instead.
        const CFxProjection want(c.view.x, 480.0f, 1500.0f, 500.0f, 3010.0f);
        // Relative tolerance (1e-5 of the entry) plus 1e-7 absolute, so entries that should be
        // zero still compare.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection->GetMatrix().m[i], want.GetMatrix().m[i], 1e-5f * std::abs(want.GetMatrix().m[i]) + 1e-7f) << i;

        FxElementRef<CFxQuadGridSurface> ring(FxBuildPageRing(frame, FxPageColours(kFxWhite)));
        // At t 0 the ring's inner window is the active area at its offset centre. From t 0.3 on,
        // the window is expected to match the ring's outer size at the origin.
        ExpectVec2(ring->GetSize()->Evaluate(0.0f), c.view.x, c.view.y, "ring outer");
        ExpectVec2(ring->GetWindowSize()->Evaluate(0.0f), c.active.x, c.active.y, "window t 0");
        ExpectVec2(ring->GetWindowCentre()->Evaluate(0.0f), c.centre.x, c.centre.y, "centre t 0");
        for (float t : {0.3f, 0.6f, 1.0f}) {
            ExpectVec2(ring->GetWindowSize()->Evaluate(t), c.view.x, c.view.y, "window closed");
            ExpectVec2(ring->GetWindowCentre()->Evaluate(t), 0, 0, "centre closed");
        }
        EXPECT_FALSE(ring->HasBack());
    }
}

TEST(PageFrame, LightingAndBackdrop) {
    SharedTestClient client;
    const FxVideoFormat format = FormatPageFrame(720, 576, 4.0f / 3, 0, 0, 720, 576);
    struct Case {
        FxPageLighting lighting;
        int children;           // the light node
        bool ambient;
        float ambient_level;
    };
    // kSwitchOn expects one light node among the scene's children and ambient green 0. kSwitchOff
    // expects no light node and ambient 1. kByEffect expects the driver to get no ambient at all.
    const Case cases[] = {{FxPageLighting::kSwitchOn, 1, true, 0.0f},
                          {FxPageLighting::kSwitchOff, 0, true, 1.0f},
                          {FxPageLighting::kByEffect, 0, false, 0.0f}};
    for (const Case& c : cases) {
        SharedTestDriver driver;
        FxPageFrame frame;
        // children = 4 does not add children: the expected count afterwards is only 0 or 1,
        // depending on the lighting.
        FxBuildPageFrame(&frame, &driver, format, {.far_plane = 2020.0f, .children = 4, .lighting = c.lighting});
        ASSERT_EQ(frame.scene, driver.GetScene());
        ASSERT_EQ(frame.scene->GetChildCount(), c.children);
        if (c.children) {
            EXPECT_NE(dynamic_cast<CFxLightNode*>(frame.scene->GetChild(0)), nullptr);
        }
        ASSERT_EQ(driver.GetAmbient() != nullptr, c.ambient);
        if (c.ambient) {
            // Only the green channel is checked, with exact equality, at t 0.5.
            EXPECT_EQ(driver.GetAmbient()->Evaluate(0.5f).g, c.ambient_level);
        }
        const CFxProjection want(640.0f, 480.0f, 1500.0f, 500.0f, 2020.0f);
        // memcmp requires the matrix to be bit-identical to one built directly with far 2020,
        // stricter than the tolerance used in the first test.
        EXPECT_EQ(std::memcmp(&static_cast<CFxProjection*>(driver.GetProjection())->GetMatrix(), &want.GetMatrix(),
                              sizeof(FxMatrix)),
                  0);
    }

    SharedTestDriver driver;
    FxPageFrame frame;
    FxBuildPageFrame(&frame, &driver, format);
    struct Backdrop {
        float z, scale;
    };
    // Whatever the depth and scale, the backdrop keeps the 640x480 view size and carries the
    // frame's b texture.
    for (const Backdrop& b : {Backdrop{1500.0f, 2.0f}, Backdrop{510.0f, 1.34f}}) {
        FxElementRef<CFxGridSurface> backdrop(FxBuildPageBackdrop(frame, b.z, b.scale));
        ExpectVec3(backdrop->GetPosition()->Evaluate(0.0f), 0, 0, b.z, "backdrop");
        EXPECT_FLOAT_EQ(backdrop->GetScale()->Evaluate(0.0f), b.scale);
        ExpectVec2(backdrop->GetSize()->Evaluate(0.0f), 640, 480, "backdrop size");
        EXPECT_EQ(backdrop->GetMaterial()->GetTexture(0), frame.b.Get());
    }
}

TEST(PageFrame, BackSideRuleSaysWhatItChose) {
    SharedTestClient client;
    SharedTestDriver driver;
    FxPageFrame frame;
    FxBuildPageFrame(&frame, &driver, FormatPageFrame(720, 576, 4.0f / 3, 0, 0, 720, 576));
    struct Case {
        const char* name;
        std::uint32_t select;
        const char* path;
        FxPageBack shown;
        CFxTexture* texture;
    };
    // select 0 shows texture a and select 1 texture b. select 2 takes a bitmap, and an empty or
    // unreadable path is expected to leave the back untextured. select 3 is a plain colour.
    const Case cases[] = {
        {"front video", 0, "", FxPageBack::kFrontVideo, frame.a.Get()},
        {"back video", 1, "", FxPageBack::kBackVideo, frame.b.Get()},
        {"empty path", 2, "", FxPageBack::kUntextured, nullptr},
        {"missing bitmap", 2, "/nonexistent/folder/back.bmp", FxPageBack::kUntextured, nullptr},
        {"colour", 3, "", FxPageBack::kUntextured, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero-initialised, so bitmap and colour bytes are defined before the copy and the byte
        // comparison at the end.
        FxBackSideParams back{};
        back.select = c.select;
        std::strcpy(back.bitmap, c.path);
        // Red stays 0 and green is 1. FxPageBackColour is expected to return this colour (r 0)
        // only for select 3, and r 1 for every other case.
        back.color[1] = back.color[3] = 1.0f;
        // Snapshot of the parameters, to prove below that the rule leaves its input byte-for-byte
        // untouched.
        const FxBackSideParams before = back;
        const FxPageBackTexture got = FxPageBackSideRule(back, frame);
        EXPECT_EQ(got.shown, c.shown);
        EXPECT_EQ(got.texture, c.texture);
        // The videos are cropped to the active area; an untextured back has no transform.
        EXPECT_EQ(dynamic_cast<CFxTexTransformCrop*>(got.transform) != nullptr, c.texture != nullptr);
        // Hands the returned transform to a reference, so each case releases what the rule
        // created.
        FxElementRef<CFxTexTransform> drop(got.transform);
        EXPECT_EQ(std::memcmp(&back, &before, sizeof back), 0);
        const FxColor colour = FxPageBackColour(back);
        EXPECT_EQ(colour.r, c.select == 3 ? 0.0f : 1.0f);
        EXPECT_EQ(colour.g, 1.0f);
    }
}

}  // namespace
