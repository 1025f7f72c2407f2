/*
 * Unit tests for the shared effect elements, run against a recording stage whose log lines are
 * compared with expected strings. The fixture owns the client, the stage and a request counter.
 * Ready takes a reference on each element and sends it the stage-ready event; the destructor sends
 * stage-lost to each of those elements, releases it, and checks that no material is still live on
 * the stage. Small test subclasses (a marked texture, counting and failing quad meshes, a counting
 * value, a probe node) make visible what the elements do inside. Each test builds elements from
 * constant or linear-track inputs, drives them with Context(t), and checks matrices, texture
 * coordinates, opacities and log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/shared/CFxComposedTransform.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxQuadMesh.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/CFxTimedElement.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/CFxVectorSum.h"
#include "effects/shared/FxQuadUv.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "effects/shared/tests/SharedTestClient.h"

namespace {

// A texture that binds nothing and hands out a rectangle the test chooses, so a log
// line tells which texture was selected.
class MarkedTexture : public CFxTexture {
public:
    MarkedTexture(float mark, std::uint32_t flags = kFxBlendNone) : m_flags(flags) { SetMark(mark); }
    int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) override {
        // The mark shows up in the stage log: mark 1 logs "SetTextureStageCount 101" and mark 2
        // logs 102. The integer cast truncates, so marks 0.25 and 0.5 both log 100 and only whole
        // marks can be told apart this way.
        context.stage->SetTextureStageCount(100 + static_cast<std::uint32_t>(m_rect.corner[0].u));
        (void)texture_stage;
        *out = m_rect;
        return 1;
    }
    std::uint32_t GetFlags() override { return m_flags; }
    // The quad-mesh test reads this rectangle back: with mark 0.25, corner 0 has u = 0.25 and
    // corner 1 has u = 1.25.
    void SetMark(float mark) { m_rect = FxMakeTexCoordRect(mark, 0, 1, 1); }

private:
    std::uint32_t m_flags;
    FxTexCoordRect m_rect;
};

// Keeps the log lines that start with prefix, in log order. rfind(prefix, 0) == 0 is a starts-with
// test, so "SetTextureStageCount 1" also matches 101 and 102.
std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : log) {
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    }
    return out;
}

class SharedElementsTest : public ::testing::Test {
protected:
    // Each test starts with no stored error. The quad-mesh test later reads the error a failed
    // stage-ready leaves.
    SharedElementsTest() { m_client.ClearError(); }
    // The stage's objects go with the stage: every element made ready hears it is lost.
    ~SharedElementsTest() override {
        for (CFxSceneElement* element : m_ready) {
            element->Notify(FX_EVENT_STAGE_LOST, &m_stage);
            FxReleaseRef(element);
        }
        // Each material created on stage-ready must be released by the stage-lost events sent
        // above.
        EXPECT_EQ(m_stage.LiveMaterials(), 0);
    }
    // Time t, the projected pass, the recording stage and the shared request counter; the other
    // fields are zero or null.
    FxDrawContext Context(float t) { return {t, 0, nullptr, FX_PASS_PROJECTED, &m_stage, nullptr, 0.0f, &m_requests}; }
    int Ready(CFxSceneElement* element) {
        // The reference is taken before Notify, so an element whose stage-ready fails still gets
        // stage-lost and is released in the destructor.
        m_ready.push_back(FxAssignRef<CFxSceneElement>(nullptr, element));
        FxStageReadyArgs args{&m_stage, nullptr, nullptr};
        // In these tests this returns 1 on success and 0 when buffer creation fails.
        return element->Notify(FX_EVENT_STAGE_READY, &args);
    }

    SharedTestClient m_client;
    CFxRecordingStage m_stage;
    std::uint32_t m_requests = 0;
    std::vector<CFxSceneElement*> m_ready;
};

TEST_F(SharedElementsTest, ProjectionMatrixAndRefusedShapes) {
    // As the expectations read the arguments: width 640, height 480, eye distance 1500, near 500,
    // far 4510.
    FxElementRef<CFxProjection> projection(new CFxProjection(640, 480, 1500, 500, 4510));
    const FxMatrix& m = projection->GetMatrix();
    EXPECT_FLOAT_EQ(m(0, 0), 2 * 1500.0f / 640);
    EXPECT_FLOAT_EQ(m(1, 1), 2 * 1500.0f / 480);
    // 4010 is far minus near (4510 - 500), so m(2,2) = far / (far - near) and m(3,2) = -near * far
    // / (far - near).
    EXPECT_FLOAT_EQ(m(2, 2), 4510.0f / 4010);
    EXPECT_EQ(m(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(m(3, 2), -500.0f * 4510 / 4010);
    EXPECT_EQ(m(3, 3), 0.0f);
    // A point at the eye distance and half the width to the side lands on the view's edge.
    const float x = 320, z = 0, eye = 1500;
    // 320 * 4.6875 / (1500 * 1) = 1, so x = 320 at eye distance maps to the clip edge.
    EXPECT_FLOAT_EQ(x * m(0, 0) / ((z + eye) * m(2, 3)), 1.0f);
    // Apply returns 0 on success and logs the two scale terms 4.6875 and 6.25.
    EXPECT_EQ(projection->Apply(&m_stage, 0.3f), 0);
    EXPECT_EQ(m_stage.TakeLog(), std::vector<std::string>{"SetProjectionMatrix 4.6875 6.25"});

    // Each row breaks one shape rule: zero width, negative height, zero eye distance, far equal to
    // near, and a NaN eye distance.
    const float bad[][5] = {{0, 480, 1500, 500, 4510}, {640, -1, 1500, 500, 4510}, {640, 480, 0, 500, 4510},
                            {640, 480, 1500, 500, 500}, {640, 480, NAN, 500, 4510}};
    for (const auto& b : bad) {
        FxElementRef<CFxProjection> refused(new CFxProjection(b[0], b[1], b[2], b[3], b[4]));
        EXPECT_EQ(refused->Apply(&m_stage, 0.0f), static_cast<int>(FX_ERR_FAILED));
    }
    // Refused projections return FX_ERR_FAILED and put nothing on the stage.
    EXPECT_TRUE(m_stage.TakeLog().empty());
}

TEST_F(SharedElementsTest, TextureCoordinateModifiers) {
    // The trailing three values must pass through every modifier unchanged; the quarter turn below
    // checks the third one.
    const FxTexCoordRect in{{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}}, {1.5f, 2.0f, 3.0f}};
    auto map = [&](CFxTexTransform* transform, const FxTexCoordRect& rect) {
        FxElementRef<CFxTexTransform> held(transform);
        FxTexCoordRect out;
        held->Map(&out, 0.5f, rect);
        return out;
    };
    auto same = [](const FxTexCoordRect& a, const FxTexCoordRect& b) { return FxSameTexCoordRect(a, b); };
    // Two half turns, and three quarter turns after one, both give the input back. A count of 4 is
    // also the identity, so the count acts modulo 4.
    EXPECT_TRUE(same(map(new FxQuadUvRotate(2), map(new FxQuadUvRotate(2), in)), in));
    EXPECT_TRUE(same(map(new FxQuadUvRotate(3), map(new FxQuadUvRotate(1), in)), in));
    EXPECT_TRUE(same(map(new FxQuadUvRotate(4), in), in));
    // Mirroring both axes is the same as a half turn.
    EXPECT_TRUE(same(map(new FxQuadUvFlip(FxMirror::kMirror, FxMirror::kMirror), in), map(new FxQuadUvRotate(2), in)));
    const FxTexCoordRect turned = map(new FxQuadUvRotate(1), in);
    // A quarter turn moves corner 1's coordinates into corner 0.
    EXPECT_EQ(turned.corner[0].u, in.corner[1].u);
    EXPECT_EQ(turned.corner[0].v, in.corner[1].v);
    EXPECT_EQ(turned.trailing[2], 3.0f);
    const FxTexCoordRect mirrored = map(new FxQuadUvFlip(FxMirror::kMirror, FxMirror::kNone), in);
    // Mirroring in u only: corner 0 takes corner 1's u of 0.75, and corner 2's v stays 1.0.
    EXPECT_EQ(mirrored.corner[0].u, 0.75f);
    EXPECT_EQ(mirrored.corner[2].v, 1.0f);

    // A window with origin (0, 0) and size (1, 1) leaves the rectangle as it is.
    EXPECT_TRUE(same(map(new FxQuadUvWindow(new CFxConstVec2(0, 0), new CFxConstVec2(1, 1)), in), in));
    // Origin (0.25, 0.5), size (0.5, 0.25), from the bottom left.
    const FxTexCoordRect window = map(new FxQuadUvWindow(new CFxConstVec2(0.25f, 0.5f), new CFxConstVec2(0.5f, 0.25f)), in);
    // u spans 0.25..0.75 (width 0.5), so the left edge is 0.25 + 0.25 * 0.5 = 0.375 and the right
    // edge is 0.25 + 0.75 * 0.5 = 0.625. v counts from the bottom (v = 1.0), so the bottom edge is
    // 1.0 - 0.5 * 0.5 = 0.75 and the top edge is 1.0 - 0.75 * 0.5 = 0.625.
    EXPECT_EQ(window.corner[0].u, 0.375f);
    EXPECT_EQ(window.corner[3].u, 0.625f);
    EXPECT_EQ(window.corner[2].v, 0.75f);
    EXPECT_EQ(window.corner[0].v, 0.625f);
}

TEST_F(SharedElementsTest, TwoSidedMaterialChoosesItsFace) {
    struct Case {
        const char* name;
        float curve;
        bool back_texture;
        std::vector<std::string> selected;  // what the face binds to stage 0
    };
    // A face curve below 0.5 selects the front and 0.5 or more selects the back. Without a back
    // texture, the back face resets stage 0 instead.
    const Case cases[] = {
        {"below half: front", 0.49f, true, {"SetTextureStageCount 101"}},
        {"exactly half: back", 0.5f, true, {"SetTextureStageCount 102"}},
        {"front only, back face unbinds stage 0", 0.7f, false, {"ResetTextures 0"}},
    };
    for (const Case& c : cases) {
        FxElementRef<CFxTwoSidedMaterial> material(new CFxTwoSidedMaterial(
            new CFxConstFloat(c.curve), CFxMaterialColors::Emissive(kFxWhite), new MarkedTexture(1),
            c.back_texture ? new MarkedTexture(2) : nullptr, nullptr, nullptr));
        FxTextureInfo info;
        // Texture info stays at one layer with no edge layer, whichever face is chosen.
        material->GetTextureInfo(&info);
        EXPECT_EQ(info.layer_count, 1) << c.name;
        EXPECT_EQ(info.edge_layer, -1);
        m_stage.ClearLog();
        FxTexCoordRect rect;
        material->Apply(Context(0.25f), 0, 1.0f, &rect);
        auto log = m_stage.TakeLog();
        // The prefix catches the material's own "SetTextureStageCount 1" and the marked textures'
        // 101 and 102; any ResetTextures line is appended after them.
        auto bound = Matching(log, "SetTextureStageCount 1");
        auto reset = Matching(log, "ResetTextures");
        bound.insert(bound.end(), reset.begin(), reset.end());
        // The first line is the material's own stage count (one stage).
        EXPECT_EQ(log.front(), "SetTextureStageCount 1") << c.name;
        // Dropping the first match (the material's own count) leaves only the face's selection.
        EXPECT_EQ(std::vector<std::string>(bound.begin() + 1, bound.end()), c.selected) << c.name;
    }
    // Without a face curve the front shows (no crash).
    FxElementRef<CFxTwoSidedMaterial> no_curve(
        new CFxTwoSidedMaterial(nullptr, nullptr, new MarkedTexture(1), new MarkedTexture(2), nullptr, nullptr));
    FxTexCoordRect rect;
    // With null curve and null colours, the rectangle comes from the front texture, mark 1.
    no_curve->Apply(Context(0.9f), 0, 1.0f, &rect);
    EXPECT_EQ(rect.corner[0].u, 1.0f);
}

TEST_F(SharedElementsTest, SoftShadowRingsHalveOpacityAndStepDeeper) {
    // Four vertices of six floats each (24-byte stride) and two triangles.
    float vertices[4 * 6] = {};
    std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    FxMeshBuffers mesh{};
    mesh.vertex_count = 4;
    mesh.index_count = 6;
    mesh.stride = 24;
    mesh.vertices = vertices;
    mesh.indices = indices;
    struct Case {
        int rings;
        float opacity;
        int draws;
    };
    // Zero rings draw once. Two rings draw 9 times: the centre, then four offsets of ±5 and four
    // of ±10. Opacity halves per ring (0.8, 0.4, 0.2), and opacity 0 draws nothing.
    for (const Case& c : {Case{0, 0.8f, 1}, Case{2, 0.8f, 9}, Case{2, 0.0f, 0}}) {
        FxElementRef<CFxSoftShadowProjector> shadow(
            new CFxSoftShadowProjector(new CFxMaterial(CFxMaterialColors::Emissive(kFxBlack))));
        // Two arguments: the ring count and a spacing of 5 units, which sets the world offsets
        // checked below.
        shadow->SetRings(c.rings, 5.0f);
        shadow->SetBlend(1.0f);
        ASSERT_EQ(Ready(shadow.Get()), 1);
        EXPECT_EQ(shadow->Query(), 0);  // no texture layers
        shadow->Begin(0.5f, FxIdentityMatrix(), c.opacity);
        m_stage.ClearLog();
        shadow->Project(Context(0.5f), &mesh, nullptr);
        const auto log = m_stage.TakeLog();
        EXPECT_EQ(static_cast<int>(Matching(log, "DrawIndexedTriangles").size()), c.draws) << c.rings;
        if (c.rings == 2 && c.opacity > 0) {
            EXPECT_EQ(Matching(log, "SetOpacity"),
                      (std::vector<std::string>{"SetOpacity 0.8", "SetOpacity 0.4", "SetOpacity 0.2"}));
            const auto worlds = Matching(log, "SetWorldMatrix");
            ASSERT_EQ(worlds.size(), 9u);
            // Draw i after the first steps deeper, to z = 0.1 * (i + 1): 0.2 for i = 1, 0.6 for i
            // = 5, 0.9 for i = 8.
            EXPECT_EQ(worlds[0], "SetWorldMatrix 0 0 0");
            EXPECT_EQ(worlds[1], "SetWorldMatrix 5 5 0.2");
            EXPECT_EQ(worlds[2], "SetWorldMatrix -5 5 0.3");
            EXPECT_EQ(worlds[5], "SetWorldMatrix 10 10 0.6");
            EXPECT_EQ(worlds[8], "SetWorldMatrix 10 -10 0.9");
        }
    }
}

// Counts how often the texture coordinates are written.
class CountingQuadMesh : public CFxQuadMesh {
public:
    using CFxQuadMesh::CFxQuadMesh;
    // Counts each call, then writes through the base class so the vertex data stays correct.
    void SetTexCoords(float* first, std::uint32_t stride, const FxTexCoordPair& c0, const FxTexCoordPair& c1,
                      const FxTexCoordPair& c2, const FxTexCoordPair& c3) override {
        ++writes;
        CFxQuadMesh::SetTexCoords(first, stride, c0, c1, c2, c3);
    }
    int writes = 0;
};

class FailingQuadMesh : public CFxQuadMesh {
public:
    using CFxQuadMesh::CFxQuadMesh;
    // Reporting failed buffer creation makes stage-ready return 0 and leaves FX_ERR_NO_MEMORY on
    // the client.
    int CreateBuffers() override { return 0; }
};

TEST_F(SharedElementsTest, QuadMeshDrawsItsOwnRectangle) {
    // No textures: stride 24, drawn with 0 layers, both windings.
    FxElementRef<CFxQuadMesh> plain(new CFxQuadMesh(new CFxMaterial(CFxMaterialColors::Emissive(kFxBlack))));
    // A 4 x 2 rectangle centred on the origin gives corners at ±2, ±1, listed from top left
    // clockwise. The sixth float of each vertex is -1.
    plain->SetRectSize(4, 2);
    ASSERT_EQ(Ready(plain.Get()), 1);
    // Six floats with no texture. With one textured layer the stride is 32 (eight floats), and u,
    // v sit at floats 6 and 7.
    EXPECT_EQ(plain->GetStride(), 24u);
    const float* v = plain->GetVertices();
    const float expected[4][3] = {{-2, 1, 0}, {2, 1, 0}, {2, -1, 0}, {-2, -1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[6 * i], expected[i][0]);
        EXPECT_EQ(v[6 * i + 1], expected[i][1]);
        EXPECT_EQ(v[6 * i + 5], -1.0f);
    }
    plain->Begin(0.5f, FxIdentityMatrix(), 0.0f);
    m_stage.ClearLog();
    plain->Project(Context(0.5f), nullptr, nullptr);
    // Opacity 0 from Begin means nothing is drawn.
    EXPECT_TRUE(m_stage.TakeLog().empty());
    plain->Begin(0.5f, FxIdentityMatrix(), 1.0f);
    plain->Project(Context(0.5f), nullptr, nullptr);
    EXPECT_EQ(Matching(m_stage.TakeLog(), "DrawIndexedTriangles"),
              std::vector<std::string>{"DrawIndexedTriangles 0 4 12"});

    // One textured layer: coordinates written only when the rectangle changes.
    auto* texture = new MarkedTexture(0.25f);
    FxElementRef<CountingQuadMesh> textured(
        new CountingQuadMesh(new CFxMaterial(CFxMaterialColors::Emissive(kFxBlack), texture)));
    // A 10 x 10 size puts vertex 0 at x = -5.
    textured->SetSizeInput(new CFxConstVec2(10, 10));
    ASSERT_EQ(Ready(textured.Get()), 1);
    EXPECT_EQ(textured->GetStride(), 32u);
    textured->Begin(0.1f, FxIdentityMatrix(), 1.0f);
    for (float t : {0.1f, 0.2f, 0.3f})
        textured->Project(Context(t), nullptr, nullptr);
    // Three frames with an unchanged rectangle write the coordinates only once.
    EXPECT_EQ(textured->writes, 1);
    EXPECT_EQ(textured->GetVertices()[0], -5.0f);
    EXPECT_EQ(textured->GetVertices()[6], 0.25f);   // vertex 0 takes corner 0
    // Eight floats per vertex, so index 8 + 6 is vertex 1's u.
    EXPECT_EQ(textured->GetVertices()[8 + 6], 1.25f);  // vertex 1 takes corner 1
    // A new mark gives a new rectangle, so the next Project writes the coordinates again.
    texture->SetMark(0.5f);
    textured->Project(Context(0.4f), nullptr, nullptr);
    EXPECT_EQ(textured->writes, 2);
    EXPECT_EQ(textured->GetVertices()[6], 0.5f);

    FxElementRef<FailingQuadMesh> failing(new FailingQuadMesh(new CFxMaterial(nullptr)));
    EXPECT_EQ(Ready(failing.Get()), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_NO_MEMORY);
}

// A value source that counts its evaluations.
class CountingDepth : public CFxFloatValue {
public:
    float Evaluate(float t) override {
        ++calls;
        // Returns 10 before t = 0.5 and 20 from t = 0.5 on.
        return t < 0.5f ? 10.0f : 20.0f;
    }
    int calls = 0;
};

TEST_F(SharedElementsTest, ComposedTransformRebuildsOnlyOnChange) {
    auto* depth = new CountingDepth;
    FxElementRef<CFxComposedTransform> transform(
        new CFxComposedTransform(depth, new CFxConstVec3(0, 100, -500), nullptr, new CFxConstFloat(2.0f)));
    FxMatrix out;
    const FxMatrix world = FxIdentityMatrix();
    transform->Evaluate(&out, world, 0.1f);
    const float first = out(0, 0);
    EXPECT_EQ(transform->PlaneDepth(), 10.0f);
    transform->Evaluate(&out, world, 0.1f);
    EXPECT_EQ(depth->calls, 1);  // same t: cached
    // A new t evaluates depth again (call 2), but the value is still 10, so the matrix is
    // unchanged. t = 0.7 then gives call 3 and depth 20.
    transform->Evaluate(&out, world, 0.2f);
    EXPECT_EQ(out(0, 0), first);
    transform->Evaluate(&out, world, 0.7f);
    EXPECT_EQ(transform->PlaneDepth(), 20.0f);
    EXPECT_EQ(depth->calls, 3);
    // The reference: the plain projector matrix with the same values and scale.
    FxElementRef<CFxProjectorMatrix> reference(new CFxProjectorMatrix(20, 0, 100, -500, 0, 0));
    reference->SetScale(2.0f);
    FxMatrix want;
    reference->Evaluate(&want, world, 0.7f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(out.m[i], want.m[i]) << i;
    // The frame event drops the cache, so the same t evaluates depth a fourth time.
    transform->Notify(FX_EVENT_FRAME, nullptr);
    transform->Evaluate(&out, world, 0.7f);
    EXPECT_EQ(depth->calls, 4);
}

TEST_F(SharedElementsTest, VectorSumSetsTheStageMaterial) {
    FxColorInputs inputs;
    inputs.ambient = new CFxConstColor(0.5f, 0.5f, 0.5f);
    inputs.diffuse = new CFxConstColor(0.75f, 0.25f, 0.0f);
    inputs.emissive = new CFxConstColor(0.0f, 0.0f, 0.25f, 0.5f);
    inputs.power = new CFxConstFloat(8.0f);
    // Ambient, diffuse and emissive add per channel: red 0.5 + 0.75 + 0 = 1.25 is logged as 1,
    // green 0.5 + 0.25 + 0 = 0.75, blue 0.5 + 0 + 0.25 = 0.75. Power is not logged in this mode.
    FxElementRef<CFxVectorSum> sum(new CFxVectorSum(FxColorCombine::kSumToAmbient, inputs));
    ASSERT_EQ(Ready(sum.Get()), 1);
    m_stage.ClearLog();
    sum->Apply(Context(0.5f));
    sum->Apply(Context(0.5f));  // same t: only applied again
    EXPECT_EQ(m_stage.TakeLog(), (std::vector<std::string>{"Material.SetAmbient 1 0.75 0.75 1", "Material.Apply",
                                                           "Material.Apply"}));

    FxColorInputs separate;
    separate.specular = new CFxConstColor(0.25f, 0.5f, 1.0f);
    separate.power = new CFxConstFloat(8.0f);
    // Separate mode logs only the inputs that are set: specular with alpha 1, and the power.
    FxElementRef<CFxVectorSum> parts(new CFxVectorSum(FxColorCombine::kSeparate, separate));
    ASSERT_EQ(Ready(parts.Get()), 1);
    m_stage.ClearLog();
    parts->Apply(Context(0.25f));
    EXPECT_EQ(m_stage.TakeLog(), (std::vector<std::string>{"Material.SetSpecular 0.25 0.5 1 1",
                                                           "Material.SetPower 8 0 0 0", "Material.Apply"}));
}

// Records the time and opacity it is drawn with.
class ProbeNode : public CFxTransformNode {
public:
    // All four transform inputs are null; Draw is overridden, so the probe only records.
    ProbeNode() : CFxTransformNode(nullptr, nullptr, nullptr, nullptr) {}
    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override {
        times.push_back(context.t);
        opacities.push_back(opacity);
        // The timed element's position of 7 lands in row 3, column 0 of the parent matrix.
        last_x = parent(3, 0);
    }
    std::vector<float> times, opacities;
    float last_x = 0.0f;
};

TEST_F(SharedElementsTest, TimedElementRunsItsChildOnItsOwnClock) {
    auto* probe = new ProbeNode;
    const FxFloatKey position_keys[] = {{0.0f, 0.0f}, {100.0f, 1.0f}};
    // Keys are value then time: 0 at t 0, rising to 100 at t 1. hold_x keeps the track for the
    // second element.
    auto* x_track = new CFxFloatLinearTrack(2, position_keys);
    FxElementRef<CFxFloatLinearTrack> hold_x(x_track);
    // Position (7, 0, 0), opacity 0.5, the probe as child, and a constant clock of 0, so the child
    // is drawn at t 0 whatever the caller's time.
    FxElementRef<CFxTimedElement> frozen(new CFxTimedElement(new CFxConstVec3(7, 0, 0), nullptr, nullptr,
                                                             new CFxConstFloat(0.5f), probe,
                                                             new CFxConstFloat(0.0f)));
    for (float t : {0.0f, 0.4f, 1.0f}) {
        FxDrawContext context = Context(t);
        frozen->Draw(context, FxIdentityMatrix(), 1.0f);
        // Draw receives the context by const reference, and the caller's own time stays unchanged.
        EXPECT_EQ(context.t, t);  // the caller's time is kept
    }
    EXPECT_EQ(probe->times, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(probe->opacities, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(probe->last_x, 7.0f);

    auto* hidden_probe = new ProbeNode;
    FxElementRef<CFxTimedElement> hidden(
        new CFxTimedElement(nullptr, nullptr, nullptr, new CFxConstFloat(0.0f), hidden_probe, x_track));
    hidden->Draw(Context(0.5f), FxIdentityMatrix(), 1.0f);
    EXPECT_TRUE(hidden_probe->times.empty());
}

}  // namespace
