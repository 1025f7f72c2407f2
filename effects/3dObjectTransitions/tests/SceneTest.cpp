// The scene of trans31 without drawing: the values derived from the frame and the
// settings, the tracks BuildScene gives the planes, the background and the projection,
// and what it does with object files that are missing, empty or hostile.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "effects/3dObjectTransitions/CFx3dObjectTransitions.h"
#include "effects/3dObjectTransitions/CFxTrackProjection.h"
#include "effects/3dObjectTransitions/Fx3dObjectSceneValues.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxFrameFormat.h"
#include "effects/testing/FxRecordImage.h"
#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxMemoryImageTexture.h"
#include "scene/CFxObjectNode.h"
#include "scene/CFxTagGroup.h"
#include "scene/CFxVideoTexture.h"
#include "scene/FxObjectTags.h"
#include "scene/testing/ObjectLibraryFixture.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace {

using namespace zn::effects::testing;

namespace fs = std::filesystem;
using zn::scene::testing::Bits;
using zn::scene::testing::Id;
using zn::scene::testing::Mesh;

// Defaults are taken from the driver type through FxDriverDefaults, so these tests follow whatever
// the driver declares.
Fx3dObjectTransitionsParams DefaultsSceneTest() { return FxDriverDefaults<Fx3dObjectTransitionsParams, CFx3dObjectTransitions>(); }

// Each case expects: the reference size of the active area, the view size of the whole frame, the
// active area's centre offset, and x640 and y480. The object position is expected to equal the
// centre offset.
struct ValuesCase {
    const char* name;
    FxVideoFormat format;
    float ref_w, ref_h, frame_w, frame_h, off_x, off_y, x640, y480;
};

TEST(Trans31SceneValues, FromTheFrameAndItsActiveArea) {
    // 16:9 at height 480 gives 480 × 16/9 = 853.333. In the underscan case, 640 × 720/648 =
    // 711.111 and 480 × 576/518 = 533.745. Off centre, the area sits 36 pixels right of centre,
    // and 36 × 711.111/720 = 35.556. It sits 29 pixels down, and 29 × 533.745/576 = 26.873,
    // negative because y points up.
    const ValuesCase cases[] = {
        {"720x576 4:3", FxFrameFormat(720, 576, 4.0f / 3), 640, 480, 640, 480, 0, 0, 640, 480},
        {"1024x576 16:9", FxFrameFormat(1024, 576, 16.0f / 9), 853.333f, 480, 853.333f, 480, 0, 0, 640, 480},
        {"1920x1080 16:9", FxFrameFormat(1920, 1080, 16.0f / 9), 853.333f, 480, 853.333f, 480, 0, 0, 640, 480},
        // An underscan area of 90 %, centred, and one moved right and down (y up: below the centre).
        {"underscan", FxFrameFormat(720, 576, 4.0f / 3, 36, 29, 648, 518), 640, 480, 711.111f, 533.745f, 0, 0, 711.111f,
         533.745f},
        {"off centre", FxFrameFormat(720, 576, 4.0f / 3, 72, 58, 648, 518), 640, 480, 711.111f, 533.745f, 35.556f, -26.873f,
         711.111f, 533.745f},
        // A damaged format entry: no active area is the whole frame, no aspect the frame's.
        {"zero area", FxFrameFormat(720, 576, 4.0f / 3, 10, 10, 0, 0), 640, 480, 640, 480, 0, 0, 640, 480},
        {"zero aspect", FxFrameFormat(640, 480, 0.0f), 640, 480, 640, 480, 0, 0, 640, 480},
    };
    const Fx3dObjectTransitionsParams p = DefaultsSceneTest();
    for (const ValuesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Fx3dObjectSceneValues v = FxComputeSceneValues(c.format, p);
        EXPECT_NEAR(v.units.active.x, c.ref_w, 0.01f);
        EXPECT_NEAR(v.units.active.y, c.ref_h, 0.01f);
        EXPECT_NEAR(v.units.view.x, c.frame_w, 0.01f);
        EXPECT_NEAR(v.units.view.y, c.frame_h, 0.01f);
        EXPECT_NEAR(v.units.centre.x, c.off_x, 0.01f);
        EXPECT_NEAR(v.units.centre.y, c.off_y, 0.01f);
        EXPECT_NEAR(v.x640, c.x640, 0.01f);
        EXPECT_NEAR(v.y480, c.y480, 0.01f);
        EXPECT_NEAR(v.object_x, c.off_x, 0.01f);
        EXPECT_NEAR(v.object_y, c.off_y, 0.01f);
        // The zero-area and zero-aspect cases must not divide down to a non-finite view.
        EXPECT_TRUE(std::isfinite(v.units.view.x) && std::isfinite(v.units.view.y));
    }
}

TEST(Trans31SceneValues, ScaleFadesAndBackgroundModes) {
    const FxVideoFormat format = FxFrameFormat(720, 576, 4.0f / 3);
    Fx3dObjectTransitionsParams p = DefaultsSceneTest();
    // Size 50 gives 1 and size 100 gives 2, but 25 gives 0.75, so the three pairs do not lie on
    // one line through zero.
    for (auto [size, scale] : {std::pair{25.0f, 0.75f}, {50.0f, 1.0f}, {100.0f, 2.0f}}) {
        p.object_size = size;
        EXPECT_FLOAT_EQ(FxComputeSceneValues(format, p).object_scale, scale) << size;
    }
    // With every fade off, the times are 0 and 1, so nothing fades. The ambient is 0.2 by default.
    Fx3dObjectSceneValues v = FxComputeSceneValues(format, p);
    EXPECT_FLOAT_EQ(v.ambient, 0.2f);
    EXPECT_EQ(v.a_out, 0.0f);
    EXPECT_EQ(v.obj_in, 0.0f);
    EXPECT_EQ(v.obj_out, 1.0f);
    EXPECT_EQ(v.b_in, 1.0f);

    // With the fades on and a colour background, the four times become 0.15, 0.3, 0.7 and 0.85.
    p.a_fade_out = p.obj_fade_in = p.obj_fade_out = p.b_fade_in = 1;
    p.background.contents = FX_BKG_COLOR;
    v = FxComputeSceneValues(format, p);
    EXPECT_FLOAT_EQ(v.a_out, 0.15f);
    EXPECT_FLOAT_EQ(v.obj_in, 0.3f);
    EXPECT_FLOAT_EQ(v.obj_out, 0.7f);
    EXPECT_FLOAT_EQ(v.b_in, 0.85f);
    // The background shows A (mode 3) or B (mode 4) in place of the plane.
    p.background.contents = FX_BKG_SOURCE_A;
    v = FxComputeSceneValues(format, p);
    // When the background shows A, plane A does not fade out, so a_out stays 0 while B still fades
    // in at 0.85. Showing B mirrors this on b_in.
    EXPECT_EQ(v.a_out, 0.0f);
    EXPECT_FLOAT_EQ(v.b_in, 0.85f);
    p.background.contents = FX_BKG_SOURCE_B;
    v = FxComputeSceneValues(format, p);
    EXPECT_FLOAT_EQ(v.a_out, 0.15f);
    EXPECT_EQ(v.b_in, 1.0f);
}

// A library of one group: an object information tag with the flags, one small object.
zn::tagwriter::TagFileWriter FlaggedLibrary(bool start, bool end) {
    // The object information tag has 24 zero bytes and the two flags in attributes 0 and 1. It
    // sits with a three-vertex, one-face mesh object under kFxDefaultObjectId, the group the
    // default settings choose.
    zn::tagwriter::TagFileWriter w;
    w.AddTag(Id(FX_TAG_OBJECT_INFO, 1), std::string(24, '\0'), {start ? 1u : 0u, end ? 1u : 0u, 0, 0});
    w.AddTag(Id(FX_TAG_MESH, 1), Mesh(3, 1, {0, 1, 2}), {3, 3, 1, 0});
    w.AddContainer(Id(FX_TAG_OBJECT, 1), {Id(FX_TAG_MESH, 1)});
    w.AddContainer(kFxDefaultObjectId, {Id(FX_TAG_OBJECT_INFO, 1), Id(FX_TAG_OBJECT, 1)});
    return w;
}

void WriteFileSceneTest(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ImageSceneTest(const zn::tagwriter::TagFileWriter& w) {
    const zn::Result<std::string> image = w.Build();
    // If Build fails, the error is reported as a non-fatal failure and an empty string is
    // returned, which is written as an empty file.
    EXPECT_TRUE(image) << image.Err().text;
    return image ? image.Value() : std::string();
}

// These are offsets into the root's children after any lights, in the order BuildScene adds them.
enum { kHolder, kPlaneA, kPlaneB, kFrames, kBackground };

class TestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        // Seven characters plus the terminator make the returned length of 8.
        std::strcpy(buffer, "Trans31");
        return 8;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

class Trans31SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The error is cleared first, so an error recorded by an earlier test cannot satisfy an
        // error check here. The library is then written with both flags set.
        m_client.ClearError();
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", m_dest.Path().string());
        WriteLibrary(FlaggedLibrary(true, true));
        m_params = DefaultsSceneTest();
    }
    void WriteLibrary(const zn::tagwriter::TagFileWriter& w) { WriteFileSceneTest(Library(), ImageSceneTest(w)); }
    fs::path Library() const { return m_dest.Path() / "Artwork" / "Objects" / "3dObjectTransitions.KWO"; }

    int Build(const FxVideoFormat& format = FxFrameFormat(720, 576, 4.0f / 3)) {
        // Each build gets a new driver, so no scene carries over from the previous build. Callers
        // treat a return of 1 as built and 0 as not built.
        m_driver = std::make_unique<CFx3dObjectTransitions>();
        return m_driver->BuildScene(&format, &m_params.header);
    }
    // The root's children after the lights: object holder, plane A, plane B, frames, background.
    CFxTransformNode* Child(int i) const {
        auto* root = static_cast<CFxGroupNode*>(m_driver->GetScene());
        // The fixed five children come last. For example, with two custom lights and 7 children,
        // lights is 2 and Child(kHolder) is child 2.
        const int lights = root->GetChildCount() - 5;
        return root->GetChild(lights + i);
    }
    float Opacity(int child, float t) const { return Child(child)->GetOpacity()->Evaluate(t); }
    CFxTrackProjection* Projection() const { return static_cast<CFxTrackProjection*>(m_driver->GetProjection()); }

    // The object's first object node.
    CFxObjectNode* FirstObject() const {
        auto* object = static_cast<CFxGroupNode*>(static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0));
        // The holder's first child is the object group. A group with no children, or a first child
        // that is not an object node, gives null.
        return object->GetChildCount() ? dynamic_cast<CFxObjectNode*>(object->GetChild(0)) : nullptr;
    }

    TestClient m_client;
    zn::testing::ScopedTempDir m_dest;
    Fx3dObjectTransitionsParams m_params;
    std::unique_ptr<CFx3dObjectTransitions> m_driver;
};


TEST_F(Trans31SceneTest, DefaultSettingsDrawNoPlaneAndNoBackground) {
    ASSERT_EQ(Build(), 1);
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
        // With the default settings, the planes and the background have zero opacity at every
        // sampled time.
        EXPECT_EQ(Opacity(kPlaneA, t), 0.0f);
        EXPECT_EQ(Opacity(kPlaneB, t), 0.0f);
        EXPECT_EQ(Opacity(kBackground, t), 0.0f);
    }
    // The object and both picture frames (start and end flags) are there.
    auto* object = static_cast<CFxGroupNode*>(static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0));
    EXPECT_EQ(object->GetChildCount(), 1);
    // Both flags are set in the fixture library, so there are two picture frames.
    EXPECT_EQ(static_cast<CFxGroupNode*>(Child(kFrames))->GetChildCount(), 2);
    EXPECT_FLOAT_EQ(m_driver->GetAmbient()->Evaluate(0.0f).r, 0.2f);
    const FxColor clear = m_driver->GetClearColor()->Evaluate(0.0f);
    EXPECT_FLOAT_EQ(clear.r, m_params.background.color[0]);
}

TEST_F(Trans31SceneTest, PlaneAFadesOutOverItsTime) {
    m_params.a_fade_out = 1;
    m_params.background.contents = FX_BKG_COLOR;
    ASSERT_EQ(Build(), 1);
    EXPECT_FLOAT_EQ(Opacity(kPlaneA, 0.0f), 1.0f);
    // 0.075 is half of the 0.15 fade, so the opacity has fallen to 0.5.
    EXPECT_NEAR(Opacity(kPlaneA, 0.075f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Opacity(kPlaneA, 0.15f), 0.0f);
    EXPECT_FLOAT_EQ(Opacity(kPlaneA, 0.5f), 0.0f);
    EXPECT_EQ(Opacity(kPlaneB, 0.9f), 0.0f);
}

TEST_F(Trans31SceneTest, BackgroundOpacityFollowsTheObjectFades) {
    struct Case {
        std::uint32_t fade_in, fade_out;
        float expected[6];  // at t = 0, 0.2, 0.5, 0.775, 0.85, 1
    };
    // 0.2 is a third of the way from a_out 0.15 to obj_in 0.3, which gives 2/3. 0.775 is half way
    // from obj_out 0.7 to b_in 0.85, which gives 0.5.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0, 0, 0}},
        {0, 1, {0, 0, 0, 0.5f, 1, 1}},
        {1, 0, {1, 2.0f / 3, 0, 0, 0, 0}},
        {1, 1, {1, 2.0f / 3, 0, 0.5f, 1, 1}},
    };
    const float times[6] = {0.0f, 0.2f, 0.5f, 0.775f, 0.85f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in " << c.fade_in << " out " << c.fade_out);
        m_params.a_fade_out = m_params.b_fade_in = 1;
        m_params.obj_fade_in = c.fade_in;
        m_params.obj_fade_out = c.fade_out;
        m_params.background.contents = FX_BKG_COLOR;
        ASSERT_EQ(Build(), 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(Opacity(kBackground, times[i]), c.expected[i], 1e-5f) << times[i];
        // Plane B is still clear at its fade-in time of 0.85 and fully shown at 1.
        EXPECT_NEAR(Opacity(kPlaneB, 0.85f), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(Opacity(kPlaneB, 1.0f), 1.0f);
    }
}

// At 16:9, a start or end flag puts the 640 reference width on that end of the size track, with
// the frame's 853.333 in between. "No AR Correction" keeps 640 throughout.
TEST_F(Trans31SceneTest, ProjectionFollowsTheSizeTrack) {
    // 16:9, where the 4:3 reference (640 wide) and the frame (853.33 wide) differ.
    const FxVideoFormat format = FxFrameFormat(1024, 576, 16.0f / 9);
    constexpr float kRef = 640.0f, kFrame = 853.333f;
    struct Case {
        const char* name;
        bool no_ar, start, end;
        float width[5];  // at t = 0, 0.05, 0.5, 0.95, 1
    };
    const Case cases[] = {
        {"No AR Correction", true, true, true, {kRef, kRef, kRef, kRef, kRef}},
        {"no flag", false, false, false, {kFrame, kFrame, kFrame, kFrame, kFrame}},
        {"start", false, true, false, {kRef, (kRef + kFrame) / 2, kFrame, kFrame, kFrame}},
        {"end", false, false, true, {kFrame, kFrame, kFrame, (kRef + kFrame) / 2, kRef}},
        {"both", false, true, true, {kRef, (kRef + kFrame) / 2, kFrame, (kRef + kFrame) / 2, kRef}},
    };
    const float times[5] = {0.0f, 0.05f, 0.5f, 0.95f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLibrary(FlaggedLibrary(c.start, c.end));
        m_params.no_ar_correction = c.no_ar ? 1 : 0;
        ASSERT_EQ(Build(format), 1);
        for (int i = 0; i < 5; ++i) {
            const FxMatrix& m = Projection()->MatrixAt(times[i]);
            // The x scale is 2 × 1500 / width: 4.6875 at 640 and 3.5156 at 853.333. The y scale of
            // 2 × 1500 / 480 = 6.25 does not depend on the flags.
            EXPECT_NEAR(m(0, 0), 2.0f * 1500.0f / c.width[i], 1e-3f) << times[i];
            EXPECT_NEAR(m(1, 1), 2.0f * 1500.0f / 480.0f, 1e-3f);
            // These terms have the form f/(f−n) and −n·f/(f−n), with n = 500 and f = 7510, and w
            // takes z, as in a left-handed perspective matrix.
            EXPECT_NEAR(m(2, 2), 7510.0f / 7010.0f, 1e-5f);
            EXPECT_NEAR(m(3, 2), -500.0f * 7510.0f / 7010.0f, 1e-2f);
            EXPECT_EQ(m(2, 3), 1.0f);
            EXPECT_EQ(m(3, 3), 0.0f);
        }
        // One picture frame is built per flag set in the library.
        EXPECT_EQ(static_cast<CFxGroupNode*>(Child(kFrames))->GetChildCount(), (c.start ? 1 : 0) + (c.end ? 1 : 0));
    }
}

TEST_F(Trans31SceneTest, ObjectFilesThatDoNotOpenOrHoldNoGroup) {
    // The library missing: nothing is built.
    fs::remove(Library());
    // Without the library, BuildScene returns 0 and there is no scene to walk.
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(m_driver->GetScene(), nullptr);

    // A custom file that does not open.
    WriteLibrary(FlaggedLibrary(true, true));
    m_params.use_custom_object = 1;
    std::snprintf(m_params.custom_object, sizeof m_params.custom_object, "%s",
                  (m_dest.Path() / "missing.x3d").c_str());
    EXPECT_EQ(Build(), 0);

    // A custom file without a group: an empty object, the rest of the scene.
    zn::tagwriter::TagFileWriter no_group;
    no_group.AddTag(Id(FX_TAG_MESH, 1), Mesh(3, 1, {0, 1, 2}), {3, 3, 1, 0});
    WriteFileSceneTest(m_dest.Path() / "empty.x3d", ImageSceneTest(no_group));
    std::snprintf(m_params.custom_object, sizeof m_params.custom_object, "%s", "./empty.x3d");
    // A file that opens but holds no group still builds. The object is empty, but the projection
    // and the rest of the scene are there.
    ASSERT_EQ(Build(), 1);
    auto* object = static_cast<CFxGroupNode*>(static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0));
    EXPECT_EQ(object->GetChildCount(), 0);
    EXPECT_NE(m_driver->GetProjection(), nullptr);

    // A library without the chosen group: the same, with the error recorded.
    m_params.use_custom_object = 0;
    // The fixture library has no group with index 0x77.
    m_params.object_id = FxMakeTagId(FX_TAG_GROUP, 0x77);
    ASSERT_EQ(Build(), 1);
    object = static_cast<CFxGroupNode*>(static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0));
    EXPECT_EQ(object->GetChildCount(), 0);
    // A missing library group is recorded as FX_ERR_X3D_LOAD on the client, while the build still
    // succeeds.
    EXPECT_EQ(m_client.GetError(), FX_ERR_X3D_LOAD);
}

// The user's lights replace the object's own: both light records that are on stand before
// the object holder, where the settings put them, and the file's light node is gone.
TEST_F(Trans31SceneTest, CustomLightsReplaceTheObjectsLights) {
    WriteLibrary(zn::scene::testing::Library());
    m_params.object_id = zn::scene::testing::kTop;
    const auto object_lights = [this] {
        auto* object = static_cast<CFxGroupNode*>(static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0));
        int lights = 0;
        for (int i = 0; i < object->GetChildCount(); ++i)
            lights += dynamic_cast<CFxLightNode*>(object->GetChild(i)) != nullptr;
        return lights;
    };
    ASSERT_EQ(Build(), 1);
    // Without custom lights the root holds only the fixed five children, and the object keeps the
    // one light node of its file.
    EXPECT_EQ(static_cast<CFxGroupNode*>(m_driver->GetScene())->GetChildCount(), 5);
    EXPECT_EQ(object_lights(), 1);

    m_params.use_custom_lights = 1;
    m_params.lights[1].on = 1;
    m_params.lights[1].x = 0.25f;
    m_params.lights[1].y = 0.5f;
    m_params.lights[1].depth = 50.0f;
    ASSERT_EQ(Build(), 1);
    auto* root = static_cast<CFxGroupNode*>(m_driver->GetScene());
    // Light 0 is on by default and light 1 is switched on here, so two lights come before the five
    // fixed children.
    ASSERT_EQ(root->GetChildCount(), 7);
    EXPECT_EQ(object_lights(), 0);
    const FxVec3 first = root->GetChild(0)->GetPosition()->Evaluate(0.0f);
    // x and y are taken about the centre, as (x − 0.5) · 640 and (y − 0.5) · 480. So light 1 at
    // 0.25, 0.5 lands at −160, 0. Its depth of 50 gives a z of 320 before the 1500 is added.
    EXPECT_FLOAT_EQ(first.x, 0.25f * 640.0f);
    EXPECT_FLOAT_EQ(first.y, 0.25f * 480.0f);
    EXPECT_FLOAT_EQ(first.z, -640.0f + 1500.0f);
    const FxVec3 second = root->GetChild(1)->GetPosition()->Evaluate(0.0f);
    EXPECT_FLOAT_EQ(second.x, -0.25f * 640.0f);
    EXPECT_FLOAT_EQ(second.y, 0.0f);
    EXPECT_FLOAT_EQ(second.z, 320.0f + 1500.0f);

    // Light 1 off: one light.
    m_params.lights[0].on = 0;
    // With light 0 off, only light 1 is added, giving 6 children.
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(static_cast<CFxGroupNode*>(m_driver->GetScene())->GetChildCount(), 6);
}

TEST_F(Trans31SceneTest, ReplacementTexturesAndTheirFailures) {
    using zn::scene::testing::kTextureA;
    WriteLibrary(zn::scene::testing::TexturesLibrary());
    m_params.object_id = zn::scene::testing::kTop;
    FxTextureSlotParams& slot = m_params.slots[0];
    slot.replace = 1;
    slot.texture_id = kTextureA;

    // A live source takes the picture's place.
    slot.source = FX_TEXSRC_VIDEO_B;
    ASSERT_EQ(Build(), 1);
    ASSERT_NE(FirstObject(), nullptr);
    // A live source replaces texture 0 of the first object with a video texture.
    EXPECT_NE(dynamic_cast<CFxVideoTexture*>(FirstObject()->GetMaterial()->GetTexture(0)), nullptr);

    // A picture or clip that does not load: its error, and the file's own picture.
    struct Case {
        FX_TEXSRC source;
        DWORD error;
    };
    for (const Case& c : {Case{FX_TEXSRC_BITMAP, FX_ERR_BITMAP_LOAD}, Case{FX_TEXSRC_AVI, FX_ERR_AVI_LOAD}}) {
        // The error is cleared for each case, so the error checked is the one from this build.
        m_client.ClearError();
        slot.source = c.source;
        std::snprintf(slot.bitmap, sizeof slot.bitmap, "%s", "./missing.bmp");
        std::snprintf(slot.avi, sizeof slot.avi, "%s", "./missing.avi");
        ASSERT_EQ(Build(), 1);
        EXPECT_EQ(m_client.GetError(), c.error);
        ASSERT_NE(FirstObject(), nullptr);
        // When the replacement fails to load, the build still succeeds, and the object keeps the
        // memory image that came from the file.
        EXPECT_NE(dynamic_cast<CFxMemoryImageTexture*>(FirstObject()->GetMaterial()->GetTexture(0)), nullptr);
    }

    // A slot without an image index replaces nothing.
    slot.source = FX_TEXSRC_VIDEO_B;
    // An image tag with index 0 matches no picture, so even a live source leaves the file's own
    // texture in place.
    slot.texture_id = FxMakeTagId(FX_TAG_IMAGE, 0);
    ASSERT_EQ(Build(), 1);
    EXPECT_NE(dynamic_cast<CFxMemoryImageTexture*>(FirstObject()->GetMaterial()->GetTexture(0)), nullptr);
}

TEST_F(Trans31SceneTest, HostileCustomFilesBuildWithoutHarm) {
    const std::string good = ImageSceneTest(zn::scene::testing::Library());
    std::vector<std::string> files;
    // The damaged files are: half a file, a header claiming 0x7FFFFFFF entries, four fixture
    // libraries each with one kind of damage, a group that contains itself, and a file of three
    // bytes.
    files.push_back(good.substr(0, good.size() / 2));  // cut short
    std::string counts = good;
    FxTagHeader header;
    std::memcpy(&header, counts.data(), sizeof header);
    header.entry_count = 0x7FFFFFFF;
    std::memcpy(counts.data(), &header, sizeof header);
    files.push_back(counts);
    for (auto damage : {zn::scene::testing::Damage::IndexPastVertices, zn::scene::testing::Damage::ShortMesh,
                        zn::scene::testing::Damage::ShortSplineTrack, zn::scene::testing::Damage::TooManyPairs})
        files.push_back(ImageSceneTest(zn::scene::testing::Library(damage)));
    zn::tagwriter::TagFileWriter looped;
    looped.AddContainer(zn::scene::testing::kTop, {zn::scene::testing::kTop});
    files.push_back(ImageSceneTest(looped));
    files.push_back(std::string(3, 'K'));
    m_params.use_custom_object = 1;
    std::snprintf(m_params.custom_object, sizeof m_params.custom_object, "%s", "./hostile.x3d");
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        WriteFileSceneTest(m_dest.Path() / "hostile.x3d", files[i]);
        // A damaged file may be refused, with a result of 0. If it builds, its object must hold
        // nothing.
        const int built = Build();
        if (built) {
            auto* object = static_cast<CFxGroupNode*>(static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0));
            EXPECT_EQ(object->GetChildCount(), 0);
        }
    }
}


TEST(Trans31Rows, MakeTheDefaultsFitTheRecordAndHoldHostileValues) {
    const Fx3dObjectTransitionsParams p = DefaultsSceneTest();
    // Each fault string is reported as its own non-fatal failure, so every mismatch shows at once.
    for (const std::string& fault : FxSettingRowFaults(kFx3dObjectTransitionsRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFx3dObjectTransitionsRows, p))
        ADD_FAILURE() << fault;
}

// A stored block with a NaN light colour, an object size of 1e38 and an infinite position
// (its checksum made right again) builds from held values; the block stays as it was.
TEST_F(Trans31SceneTest, HostileValuesAreHeldBeforeTheScene) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    m_params.use_custom_lights = 1;
    m_params.lights[0].color[0] = kNaN;
    m_params.lights[0].x = -kInf;
    m_params.lights[1].on = 1;
    m_params.lights[1].depth = 1e30f;
    m_params.object_size = 1e38f;
    m_params.object_x = kInf;
    m_params.object_y = -1e30f;
    m_params.ambient = kNaN;
    m_params.b_fade_in_time = -kInf;
    m_params.shadow.enable = 1;
    m_params.shadow.size = kNaN;
    m_params.background.contents = 0xFFFFFFFF;
    // A byte copy of the stored record is kept so it can be compared after the build.
    const Fx3dObjectTransitionsParams stored = m_params;

    // FxGuardedCopy returns a separate record in which each bad value comes back as the number
    // checked below. For example, an object size of 1e38 becomes 100, a fade time of −inf becomes
    // 85, and the unknown background mode becomes FX_BKG_SOURCE_A.
    const auto held = FxGuardedCopy<Fx3dObjectTransitionsParams>(&m_params.header, kFx3dObjectTransitionsRows);
    EXPECT_EQ(held.lights[0].color[0], 1.0f);
    EXPECT_EQ(held.lights[0].x, 0.75f);
    EXPECT_EQ(held.lights[1].depth, 100.0f);
    EXPECT_EQ(held.object_size, 100.0f);
    EXPECT_EQ(held.object_x, 0.5f);
    EXPECT_EQ(held.object_y, 0.0f);
    EXPECT_EQ(held.ambient, 20.0f);
    EXPECT_EQ(held.b_fade_in_time, 85.0f);
    EXPECT_EQ(held.shadow.size, 120.0f);
    EXPECT_EQ(held.background.contents, FX_BKG_SOURCE_A);

    ASSERT_EQ(Build(), 1);
    // The build must leave the caller's record byte for byte as it was, so the guarding happens on
    // a copy.
    EXPECT_EQ(std::memcmp(&m_params, &stored, sizeof stored), 0);
    auto* root = static_cast<CFxGroupNode*>(m_driver->GetScene());
    ASSERT_EQ(root->GetChildCount(), 7);
    const FxMatrix identity = FxIdentityMatrix();
    // The matrices of both lights and the object, taken at t = 0.5, must be finite after guarding.
    for (CFxTransformNode* node : {root->GetChild(0), root->GetChild(1),
                                   static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0)}) {
        FxMatrix m;
        node->GetMatrix(&m, identity, 0.5f);
        for (float e : m.m)
            EXPECT_TRUE(std::isfinite(e));
    }
    FxMatrix object;
    static_cast<CFxGroupNode*>(Child(kHolder))->GetChild(0)->GetMatrix(&object, identity, 0.5f);
    // The held size of 100 gives scale 2, the same pair as in the scale test.
    EXPECT_FLOAT_EQ(object(0, 0), 2.0f);  // size 100: twice as large
}

}  // namespace
