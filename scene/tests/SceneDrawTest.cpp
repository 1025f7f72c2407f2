/*
 * Tests of the scene's draw protocol. Each test builds a small scene of test quads, lights, groups
 * and a camera, hands it to the fixture's SceneDriver, and compares the recording stage's call log
 * with the calls the scene must send. The driver's Ready, Frame and Lost stand for the stage
 * becoming ready, a frame at a given time, and the stage going away. TakeLog empties the log, so
 * each expectation sees only the calls made since the previous one. Other tests call node methods
 * directly to check matrices and the group's child array.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxTrack.h"
#include "scene/tests/SceneTestKit.h"

namespace {

class SceneDrawTest : public SceneFixture {};

// A linear float track keyed as (value, time) pairs, `from` at t = 0 and `to` at t = 1, so Fade(1,
// 0) gives 0.5 at t = 0.5 and 0 at t = 1.
CFxFloatValue* Fade(float from, float to) { return new CFxFloatLinearTrack({{from, 0.0f}, {to, 1.0f}}); }

// Each call builds a fresh colour set, so no two materials share one; only the diffuse colour is
// set, to white.
CFxMaterialColors* Diffuse() {
    auto* colours = new CFxMaterialColors;
    colours->SetDiffuse(kFxWhite);
    return colours;
}

// Follows one scene through ready, three frames, lost and ready again, checking the exact stage
// calls at each step.
TEST_F(SceneDrawTest, ThreeFramesGiveTheExactCallLog) {
    auto* camera = new CFxCameraNode(new CFxConstVec3(0, 0, -1500), new CFxConstVec3(0, 0, 0));
    // A point light at (0, 0, -100) with no other tracks; it is logged with colour 1 1 1 and that
    // position.
    auto* bulb = new CFxLightNode(new CFxConstVec3(0, 0, -100), nullptr, nullptr,
                                  new CFxLight(FX_LIGHT_POINT, nullptr));
    // Fades out over the transition: off (not placed) at t = 1.
    auto* sun = new CFxLightNode(nullptr, nullptr, Fade(1, 0), new CFxLight(FX_LIGHT_DIRECTIONAL, nullptr));
    // A has one texture layer and sits at x = 1. Its draw logs "DrawIndexedTriangles 1 4 6": the
    // layer count, then the quad's 4 vertices and 6 indices.
    auto* a = new TestQuad("A", &m_stage, 1, new CFxMaterial(Diffuse(), new TestTexture(kFxBlendNone)),
                           new CFxConstVec3(1, 0, 0));
    // B's constant opacity of 0.5 keeps it out of the opaque pass. It asks for the translucent
    // pass, logged as SetPass 2, and is drawn there with SetOpacity 0.5.
    auto* b = new TestQuad("B", &m_stage, 0, new CFxMaterial(CFxMaterialColors::Ambient(kFxGrey)),
                           new CFxConstVec3(2, 0, 0), new CFxConstFloat(0.5f));
    auto* c = new TestQuad("C", &m_stage, 0, new CFxMaterial(Diffuse()));
    // The projector's blend of 0.5 shows as the effective opacity in "P.Project 0.5 6 -", along
    // with C's 6 indices and no second buffer. Asking for a projection adds pass 3, which runs
    // before pass 2.
    c->SetProjector(new TestProjector("P", &m_stage, 0.5f));
    auto* fading = new CFxGroupNode({c});
    // The group's opacity is 1 at t = 0, so C is drawn opaque at the origin then. At t = 1 the
    // opacity reaches 0 and the whole group, projector included, drops out.
    fading->SetOpacity(Fade(1, 0));
    SetScene(new CFxGroupNode({bulb, sun, a, b, fading}), camera);

    // Ready creates the two lights first, taking slots 0 and 1 in scene order, and then four
    // materials; the fourth has only a black emissive colour set.
    ASSERT_EQ(m_driver->Ready(), 1);
    EXPECT_EQ(TakeLog(),
              "CreateLight\n"
              "AllocLightSlot 0\n"
              "CreateLight\n"
              "AllocLightSlot 1\n"
              "CreateMaterial\n"
              "Material.SetDiffuse 1 1 1 1\n"
              "CreateMaterial\n"
              "Material.SetAmbient 0.5 0.5 0.5 1\n"
              "CreateMaterial\n"
              "Material.SetDiffuse 1 1 1 1\n"
              "CreateMaterial\n"
              "Material.SetEmissive 0 0 0 1\n");

    // At t = 0 the camera's view is set before any pass. Pass 0 applies both lights and starts
    // each mesh's frame, and pass 1 draws A and then C; B and the projection come only in the
    // passes they asked for.
    m_driver->Frame(0.0f);
    EXPECT_EQ(TakeLog(),
              "SetViewMatrix 0 0 1500\n"
              "SetPass 0\n"
              "Light.SetType 1 0 0\n"
              "Light.SetColor 1 1 1\n"
              "Light.SetPosition 0 0 -100\n"
              "LightSlot.Apply 0\n"
              "Light.SetType 3 0 0\n"
              "Light.SetColor 1 1 1\n"
              "Light.SetDirection 0 0 1\n"
              "LightSlot.Apply 1\n"
              "A.BeginFrame\n"
              "B.BeginFrame\n"
              "C.BeginFrame\n"
              "SetPass 1\n"
              "SetWorldMatrix 1 0 0\n"
              "SetTextureStageCount 1\n"
              "SetTextureBlend 0 0 0 1\n"
              "SetOpacity 1\n"
              "Material.Apply\n"
              "SetTexture 0 0\n"
              "A.MapTexCoords 0 1\n"
              "DrawIndexedTriangles 1 4 6\n"
              "SetWorldMatrix 0 0 0\n"
              "SetTextureStageCount 0\n"
              "SetTextureBlend 0 0 0 1\n"
              "SetOpacity 1\n"
              "Material.Apply\n"
              "ResetTextures 0\n"
              "DrawIndexedTriangles 0 4 6\n"
              "SetPass 3\n"
              "P.Project 0.5 6 -\n"
              "SetPass 2\n"
              "SetWorldMatrix 2 0 0\n"
              "SetTextureStageCount 0\n"
              "SetTextureBlend 0 0 0 1\n"
              "SetOpacity 0.5\n"
              "Material.Apply\n"
              "ResetTextures 0\n"
              "DrawIndexedTriangles 0 4 6\n");

    // At t = 1 the directional light and the fading group are gone; nothing asks for
    // pass 3. A's rectangle is unchanged, so its coordinates are not written again.
    const std::string at_one =
        "SetViewMatrix 0 0 1500\n"
        "SetPass 0\n"
        "Light.SetType 1 0 0\n"
        "Light.SetColor 1 1 1\n"
        "Light.SetPosition 0 0 -100\n"
        "LightSlot.Apply 0\n"
        "A.BeginFrame\n"
        "B.BeginFrame\n"
        "SetPass 1\n"
        "SetWorldMatrix 1 0 0\n"
        "SetTextureStageCount 1\n"
        "SetTextureBlend 0 0 0 1\n"
        "SetOpacity 1\n"
        "Material.Apply\n"
        "SetTexture 0 0\n"
        "DrawIndexedTriangles 1 4 6\n"
        "SetPass 2\n"
        "SetWorldMatrix 2 0 0\n"
        "SetTextureStageCount 0\n"
        "SetTextureBlend 0 0 0 1\n"
        "SetOpacity 0.5\n"
        "Material.Apply\n"
        "ResetTextures 0\n"
        "DrawIndexedTriangles 0 4 6\n";
    // The faded sun is neither set up nor applied, but its slot stays allocated: Lost still frees
    // slot 1 below.
    m_driver->Frame(1.0f);
    EXPECT_EQ(TakeLog(), at_one);

    // The same t again: no mesh starts a new frame.
    std::string repeated = at_one;
    for (const char* line : {"A.BeginFrame\n", "B.BeginFrame\n"})
        repeated.erase(repeated.find(line), std::strlen(line));
    m_driver->Frame(1.0f);
    EXPECT_EQ(TakeLog(), repeated);

    // Lost deletes both lights with their slots, then the four materials, in the order they were
    // made.
    ASSERT_EQ(m_driver->Lost(), 1);
    EXPECT_EQ(TakeLog(),
              "DeleteLight\n"
              "FreeLightSlot 0\n"
              "DeleteLight\n"
              "FreeLightSlot 1\n"
              "DeleteMaterial\n"
              "DeleteMaterial\n"
              "DeleteMaterial\n"
              "DeleteMaterial\n");
    EXPECT_EQ(m_stage.LiveMaterials(), 0);
    EXPECT_EQ(m_stage.LiveLights(), 0);
    EXPECT_EQ(m_stage.LiveLightSlots(), 0);

    // Lost twice is harmless; ready again makes everything anew.
    EXPECT_EQ(m_driver->Lost(), 1);
    EXPECT_EQ(TakeLog(), "");
    ASSERT_EQ(m_driver->Ready(), 1);
    // After Lost, all four materials and both light slots are made again.
    EXPECT_EQ(m_stage.LiveMaterials(), 4);
    EXPECT_EQ(m_stage.LiveLightSlots(), 2);
    EXPECT_EQ(m_driver->Ready(), 1);  // and twice creates nothing more
    EXPECT_EQ(m_stage.LiveMaterials(), 4);
    m_driver->Lost();
    // Nothing in the whole sequence recorded an error in the fixture's client.
    EXPECT_EQ(m_client.GetError(), 0u);
}

// The recording stage hands out eight light slots here. The ninth AllocLightSlot returns -1, Ready
// reports 0 and records FX_ERR_STAGE_RESOURCES, and the eight slots already taken stay live until
// Lost frees them.
TEST_F(SceneDrawTest, ANinthLightFailsTheReadyEvent) {
    auto* group = new CFxGroupNode;
    // The child array is sized once, so it must hold all nine before any AddChild; a full group
    // refuses further children.
    ASSERT_TRUE(group->Reserve(9));
    for (int i = 0; i < 9; ++i)
        group->AddChild(new CFxLightNode(nullptr, nullptr, nullptr, new CFxLight(FX_LIGHT_POINT, nullptr)));
    SetScene(group);
    EXPECT_EQ(m_driver->Ready(), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_STAGE_RESOURCES);
    EXPECT_EQ(m_stage.LiveLightSlots(), 8);
    EXPECT_EQ(m_stage.CountCalls("AllocLightSlot -1"), 1);
    m_driver->Lost();
    EXPECT_EQ(m_stage.LiveLightSlots(), 0);
    EXPECT_EQ(m_stage.LiveLights(), 0);
}

// An outer opacity of exactly 0 cuts off its whole subtree. There is no mesh frame start, no light
// apply, no draw and no request for pass 2 or 3, so only the switches to passes 0 and 1 and the
// requested outline pass 4 are logged.
TEST_F(SceneDrawTest, OpacityPrunesWholeSubtreesInEveryPass) {
    auto* material = new CFxMaterial(Diffuse());
    auto* hidden = new TestQuad("H", &m_stage, 0, material);
    hidden->SetProjector(new TestProjector("P", &m_stage, 1.0f));
    auto* inner = new CFxGroupNode({hidden, new CFxLightNode(nullptr, nullptr, nullptr,
                                                              new CFxLight(FX_LIGHT_POINT, nullptr))});
    auto* outer = new CFxGroupNode({inner});
    outer->SetOpacity(new CFxConstFloat(0.0f));
    SetScene(new CFxGroupNode({outer}));
    ASSERT_EQ(m_driver->Ready(), 1);
    // Drops Ready's creation calls so that the log holds only the frame.
    m_stage.ClearLog();
    m_driver->Frame(0.3f, true);
    EXPECT_EQ(TakeLog(), "SetPass 0\nSetPass 1\nSetPass 4\n");

    // A negative opacity is not 0: the mesh draws (in pass 2, being below 1).
    outer->SetOpacity(new CFxConstFloat(-1.0f));
    m_driver->Frame(0.4f);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("H.BeginFrame"), std::string::npos);
    EXPECT_NE(log.find("SetPass 2\nSetWorldMatrix"), std::string::npos);
    // The projector receives the group's -1 as its effective opacity, and the light inside the
    // group is applied again.
    EXPECT_NE(log.find("SetPass 3\nP.Project -1"), std::string::npos);
    EXPECT_NE(log.find("LightSlot.Apply 0"), std::string::npos);
    m_driver->Lost();
}

// The order track picks the drawing order each frame: a value of 0 keeps the child order and 1
// reverses it. Without a track, SetReverse does the same.
TEST_F(SceneDrawTest, GroupOrderTrackAndReverseFlagTurnTheDrawingOrder) {
    auto* material = new CFxMaterial(Diffuse());
    auto* group = new CFxGroupNode({new TestQuad("1", &m_stage, 0, material, new CFxConstVec3(1, 0, 0)),
                                    new TestQuad("2", &m_stage, 0, material, new CFxConstVec3(2, 0, 0)),
                                    new TestQuad("3", &m_stage, 0, material, new CFxConstVec3(3, 0, 0))});
    // Order value 0 until t = 0.5, then 1.
    group->SetOrderTrack(new CFxFloatStepTrack({{0.0f, 0.0f}, {1.0f, 0.5f}}));
    SetScene(group);
    ASSERT_EQ(m_driver->Ready(), 1);
    // Runs one frame and reads each quad's x back from its SetWorldMatrix line. "SetWorldMatrix "
    // is 15 characters long, so character 15 is the first digit of x, which matches the quad's
    // name.
    const auto order = [&](float t) {
        m_stage.ClearLog();
        m_driver->Frame(t);
        std::string seen;
        for (const std::string& line : m_stage.Log()) {
            if (line.rfind("SetWorldMatrix", 0) == 0)
                seen += line.substr(15, 1);
        }
        return seen;
    };
    EXPECT_EQ(order(0.2f), "123");
    // The step track reaches 1 exactly at t = 0.5, so this frame is already reversed.
    EXPECT_EQ(order(0.5f), "321");
    group->SetOrderTrack(nullptr);
    EXPECT_EQ(order(0.6f), "123");
    group->SetReverse(true);
    EXPECT_EQ(order(0.7f), "321");
    m_driver->Lost();
}

// Pass 4 builds Q's outline and hands each strip to the stage. TestQuad makes two strips of 3 and
// 2 indices, and the last number in each CaptureOutline line follows the outline kind.
TEST_F(SceneDrawTest, OutlinePassHandsEachStripToTheStage) {
    auto* quad = new TestQuad("Q", &m_stage, 1, new CFxMaterial(Diffuse(), new TestTexture(kFxBlendNone)));
    SetScene(new CFxGroupNode({quad}));
    ASSERT_EQ(m_driver->Ready(), 1);
    m_stage.ClearLog();
    m_driver->Frame(0.5f, true);
    std::string log = TakeLog();
    const std::string outline = "SetPass 4\nSetWorldMatrix 0 0 0\nQ.BuildOutline\nCaptureOutline 1 3 0\n"
                                "CaptureOutline 1 2 0\n";
    EXPECT_EQ(log.substr(log.find("SetPass 4")), outline);
    // Kind 0 builds the outline once; another kind rebuilds it every pass 4.
    m_driver->Frame(0.6f, true);
    log = TakeLog();
    EXPECT_EQ(log.find("Q.BuildOutline"), std::string::npos);
    // Kind 2 makes the next pass 4 call BuildOutline again and pass 2 with each strip.
    quad->SetOutlineKind(2);
    m_driver->Frame(0.7f, true);
    log = TakeLog();
    EXPECT_EQ(log.substr(log.find("SetPass 4")),
              "SetPass 4\nSetWorldMatrix 0 0 0\nQ.BuildOutline\nCaptureOutline 1 3 2\nCaptureOutline 1 2 2\n");
    m_driver->Lost();
}

// The texture first gives a rectangle whose corners are all NaN. NaN never compares equal to
// itself, yet Q maps coordinates only once over two frames, and once more after SetRect gives a
// real rectangle.
TEST_F(SceneDrawTest, UnchangedRectanglesAreNotWrittenAgainEvenWhenUnset) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* texture = new TestTexture(kFxBlendNone, {{{nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}}, {1, 1, 1}});
    auto* quad = new TestQuad("Q", &m_stage, 1, new CFxMaterial(Diffuse(), texture));
    SetScene(new CFxGroupNode({quad}));
    ASSERT_EQ(m_driver->Ready(), 1);
    m_driver->Frame(0.1f);
    m_driver->Frame(0.2f);
    EXPECT_EQ(m_stage.CountCalls("Q.MapTexCoords"), 1);
    texture->SetRect(FxMakeTexCoordRect(0, 0, 0.5f, 1));
    m_driver->Frame(0.3f);
    m_driver->Frame(0.4f);
    EXPECT_EQ(m_stage.CountCalls("Q.MapTexCoords"), 2);
    m_driver->Lost();
}

// The world matrix is built from axis scale, uniform scale, rotation and move, and then the parent
// matrix is applied. It is checked on one point and on a camera's view.
TEST_F(SceneDrawTest, NodeMatrixIsScaleThenRotationThenMoveThenParent) {
    auto* node = new TestQuad("N", &m_stage, 0, nullptr, new CFxConstVec3(10, 20, 30));
    node->SetRotation(new CFxConstVec3(1.5707964f, 1.5707964f, 0));
    node->SetScale(new CFxConstFloat(2.0f));
    node->SetAxisScale(new CFxConstVec3(1, 3, 1));
    SetScene(node);
    // This parent moves z by 100 and nothing else: the child's z of 30 becomes 130 below, while x
    // and y are unchanged.
    FxMatrix parent = FxMatrixFromEuler(0, 0, 0, 0, 0, 100);
    FxMatrix world;
    node->GetMatrix(&world, parent, 0.5f);
    FxVec3 out{};
    // (0, 1, 0): scaled to (0, 6, 0), about x to (0, 0, 6), about y to (6, 0, 0), moved.
    ASSERT_EQ(FxTransformPoint(&out, {0, 1, 0}, world), 0u);
    EXPECT_NEAR(out.x, 16.0f, 1e-4f);
    EXPECT_NEAR(out.y, 20.0f, 1e-4f);
    EXPECT_NEAR(out.z, 130.0f, 1e-4f);
    // A camera at (0, 0, -1500) without rotation: a pure move by (0, 0, 1500).
    FxElementRef<CFxCameraNode> camera(new CFxCameraNode(new CFxConstVec3(0, 0, -1500), nullptr));
    FxMatrix view;
    camera->GetMatrix(&view, FxIdentityMatrix(), 0.0f);
    FxMatrix expected = FxIdentityMatrix();
    // Element (3, 2) holds the z move.
    expected(3, 2) = 1500.0f;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view.m[i], expected.m[i]);
    // The eye distance equals the 1500 of that move.
    EXPECT_EQ(camera->GetEyeDistance(0.0f), 1500.0f);
}

// Reserve sizes the child array once. A nullptr in AddChildren is skipped and not counted, a child
// beyond the reserved size is refused, and a second Reserve fails. SetChildren replaces the
// children whatever their number.
TEST_F(SceneDrawTest, GroupChildArrayIsReservedOnce) {
    FxElementRef<CFxGroupNode> group(new CFxGroupNode);
    ASSERT_TRUE(group->Reserve(2));
    EXPECT_TRUE(group->AddChild(new TestQuad("1", &m_stage, 0, nullptr)));
    EXPECT_TRUE(group->AddChildren({nullptr, new TestQuad("2", &m_stage, 0, nullptr)}));
    // Full: refused, and the refused node is freed (ASan would see a leak otherwise).
    EXPECT_FALSE(group->AddChild(new TestQuad("3", &m_stage, 0, nullptr)));
    EXPECT_EQ(group->GetChildCount(), 2);
    EXPECT_FALSE(group->Reserve(5));
    EXPECT_TRUE(group->SetChildren({new TestQuad("4", &m_stage, 0, nullptr), new TestQuad("5", &m_stage, 0, nullptr),
                                    new TestQuad("6", &m_stage, 0, nullptr)}));
    EXPECT_EQ(group->GetChildCount(), 3);
    group->ReleaseChildren();
    EXPECT_EQ(group->GetChildCount(), 0);
}

}  // namespace
