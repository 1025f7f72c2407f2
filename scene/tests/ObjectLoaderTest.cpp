/*
 * Tests the object-library loader end to end: each test builds a tag file with TagFileWriter in a
 * temporary directory and then loads it, either through FxLoadObjectGroup or through the
 * lower-level tag file, stream and container calls. The checks cover the shape of the resulting
 * group tree, shared materials and pictures, id-table suppression and replacement, the error code
 * left on the client, limits on nesting, and the exact call log a recording stage sees. The
 * fixture clears the client error before each test and holds the loaded group, so tests never
 * release it themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxMemoryImageTexture.h"
#include "scene/CFxObjectNode.h"
#include "scene/CFxTagGroup.h"
#include "scene/CFxTexTransforms.h"
#include "scene/FxObjectTags.h"
#include "scene/FxTrackLoader.h"
#include "scene/FxKeys.h"
#include "scene/testing/ObjectLibraryFixture.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace {

// A minimal client for the tests to run against; its error state is what the tests read through
// GetError and reset through ClearError.
class ClientObjectLoaderTest : public CFxCommonClient {
public:
    // Copies five letters and returns 6, the count including the terminating null, so the caller's
    // buffer must hold at least six bytes.
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Scene");
        return 6;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

using namespace zn::scene::testing;

class ObjectLoaderTest : public ::testing::Test {
protected:
    // Starts every test with no error recorded, since tests compare GetError against 0 or
    // FX_ERR_X3D_LOAD right after a load.
    ObjectLoaderTest() { m_client.ClearError(); }

    // A failed write is only a non-fatal expectation carrying the writer's error text; the path is
    // still returned, so the later load fails and reports too.
    std::string Write(const zn::tagwriter::TagFileWriter& writer, const char* name = "Objects.KWO") {
        const auto path = m_dir.Path() / name;
        const zn::Result<void> written = writer.Write(path);
        EXPECT_TRUE(written) << written.Err().text;
        return path.string();
    }

    // Loads the group with this id; the group is owned by the test.
    CFxTagGroup* Load(const std::string& path, DWORD id = kTop, CFxIdTable* table = nullptr) {
        // The group from the load, or null, is given to m_group, so it lives as long as the
        // fixture and callers get a pointer they do not own.
        CFxTagGroup* group = FxLoadObjectGroup(path.c_str(), id, table, nullptr);
        m_group.Assign(group);
        return group;
    }

    // Scratch directory that every written library goes into; names are given per test.
    zn::testing::ScopedTempDir m_dir;
    ClientObjectLoaderTest m_client;
    // Holds the most recent loaded group; tests that load twice reuse it.
    FxElementRef<CFxTagGroup> m_group;
};

TEST_F(ObjectLoaderTest, LibraryLoadsIntoTheExpectedScene) {
    CFxTagGroup* group = Load(Write(Library()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(m_client.GetError(), 0u);
    // Objects 1 and 2, the nested group and the light node; the unknown container and the
    // object information are passed over.
    ASSERT_EQ(group->GetChildCount(), 4);
    // The position track gives (1, 2, 3) at t = 0.7, and the light and world matrices in the
    // drawing test use the same values.
    const FxVec3 position = group->GetPosition()->Evaluate(0.7f);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    // The opacity track gives 0.25 at t = 0.25, and the drawing test relies on 0.5 at t = 0.5.
    EXPECT_FLOAT_EQ(group->GetOpacity()->Evaluate(0.25f), 0.25f);

    auto* object1 = dynamic_cast<CFxObjectNode*>(group->GetChild(0));
    auto* object2 = dynamic_cast<CFxObjectNode*>(group->GetChild(1));
    ASSERT_TRUE(object1 && object2);
    // Two objects naming one material share it, with its picture and transform.
    ASSERT_NE(object1->GetMaterial(), nullptr);
    EXPECT_EQ(object1->GetMaterial(), object2->GetMaterial());
    CFxMaterial* material = object1->GetMaterial();
    auto* picture = dynamic_cast<CFxMemoryImageTexture*>(material->GetTexture(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 2);
    EXPECT_NE(material->GetColors(), nullptr);
    EXPECT_NEAR(object1->GetRotation()->Evaluate(1.0f).z, 0.0f, 2.0f);  // a slerp track is there

    // Child order follows the top container, so the nested group is third and the light fourth.
    auto* nested = dynamic_cast<CFxTagGroup*>(group->GetChild(2));
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->GetChildCount(), 2);
    // Both materials of the nested objects name the "none" transform: neither has one.
    for (int i = 0; i < 2; ++i) {
        auto* object = dynamic_cast<CFxObjectNode*>(nested->GetChild(i));
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->GetMaterial(), nullptr);
        EXPECT_EQ(object->GetMaterial()->GetTexture(0), nullptr);
    }

    auto* light = dynamic_cast<CFxLightNode*>(group->GetChild(3));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetLight()->GetKind(), FX_LIGHT_SPOT);
}

// Suppressing the light drops it, which leaves three children, and the nested group's slot at
// index 2 holds the caller's node in place of a loaded one.
TEST_F(ObjectLoaderTest, IdTableSuppressesAndReplaces) {
    const std::string path = Write(Library());
    CFxIdTable table;
    FxElementRef<CFxGroupNode> stand_in(new CFxGroupNode);
    table.Add(kLightNode, FxSuppressedEntry());
    // The cast selects the node form of Add rather than the suppression entry.
    table.Add(kNested, static_cast<CFxTransformNode*>(stand_in.Get()));
    CFxTagGroup* group = Load(path, kTop, &table);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 3);  // no light
    EXPECT_EQ(group->GetChild(2), stand_in.Get());
}

TEST_F(ObjectLoaderTest, TrackTagKinds) {
    zn::tagwriter::TagFileWriter w;
    // A constant track carries its value in the attribute as float bits and has no data.
    w.AddTag(Id(FX_TAG_OPACITY, 1), "", {FX_TRACK_CONSTANT, Bits(0.5f)});
    // Keys read as value then time, so at t = 2.5 the step track holds the key at time 2, whose
    // value is 5; the attribute's 9 is ignored in favour of the three whole keys.
    w.AddTag(Id(FX_TAG_OPACITY, 2), Bytes(std::vector<FxFloatKey>{{0, 0}, {1, 1}, {5, 2}}), {FX_TRACK_STEP, 9});
    w.AddTag(Id(FX_TAG_OPACITY, 3), "", {FX_TRACK_SLERP, 0});  // not a kind of 1-float tracks
    const std::string path = Write(w, "Tracks.KWO");
    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1);
    auto load = [&](DWORD id) {
        CFxTagStream tag;
        // Each lambda call opens a fresh stream on the shared file; the file must stay open until
        // the last load.
        EXPECT_EQ(tag.Open(&file, file.FindEntry(0, id), FALSE), 1);
        return FxLoadFloatTrack(&tag);
    };
    FxElementRef<CFxFloatValue> constant(load(Id(FX_TAG_OPACITY, 1)));
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->Evaluate(0.9f), 0.5f);
    // The count is the number of whole keys in the data (3), not the attribute (9).
    FxElementRef<CFxFloatValue> step(load(Id(FX_TAG_OPACITY, 2)));
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Evaluate(2.5f), 5.0f);
    // A kind that does not apply to one-float tracks gives null rather than a track.
    EXPECT_EQ(load(Id(FX_TAG_OPACITY, 3)), nullptr);
    file.Release();
}

TEST_F(ObjectLoaderTest, DamagedLibrariesLoadNothing) {
    struct Case {
        const char* name;
        Damage damage;
    };
    for (const Case& c : {Case{"index past the vertices", Damage::IndexPastVertices},
                          Case{"short mesh data", Damage::ShortMesh},
                          Case{"short spline arrays", Damage::ShortSplineTrack},
                          Case{"short colours", Damage::ShortColors},
                          Case{"picture beyond the limit", Damage::ImageTooLarge},
                          Case{"nine pairs per vertex", Damage::TooManyPairs},
                          Case{"indices not in triangles", Damage::IndicesNotTriangles}}) {
        // Cleared on each pass so one case's error cannot satisfy the next case's check.
        m_client.ClearError();
        EXPECT_EQ(Load(Write(Library(c.damage))), nullptr) << c.name;
        EXPECT_EQ(m_client.GetError(), FX_ERR_X3D_LOAD) << c.name;
    }

    // The same checks through LoadTag on a group the caller holds: it stays empty.
    CFxTagFile file;
    ASSERT_EQ(file.Open(Write(Library(Damage::IndexPastVertices)).c_str(), FALSE), 1);
    {
        CFxTagContainer container;
        ASSERT_EQ(container.Open(&file, file.FindEntry(0, kTop), FALSE), 1);
        FxElementRef<CFxTagGroup> group(new CFxTagGroup);
        // LoadTag returns 0 on the damaged data and leaves the group as it was made, with no
        // children and no position track.
        EXPECT_EQ(group->LoadTag(nullptr, &container, nullptr, 0), 0);
        EXPECT_EQ(group->GetChildCount(), 0);
        EXPECT_EQ(group->GetPosition(), nullptr);
    }
    // Released after the inner block, so the container and group go before the file they read.
    file.Release();
}

TEST_F(ObjectLoaderTest, AnObjectKeepsItsFirstMaterialWhichTheNextObjectShares) {
    // Object 1 names two materials; object 2 names the first again.
    zn::tagwriter::TagFileWriter w;
    w.AddTag(kMesh1, Mesh(3, 0, {0, 1, 2}), {3, 3, 0});
    w.AddTag(kMesh2, Mesh(3, 0, {0, 1, 2}), {3, 3, 0});
    w.AddContainer(kMaterial, {});
    w.AddContainer(kPlainMaterial, {});
    // The second material is dropped for object 1, and object 2 finds the first in the shared set
    // by its id.
    w.AddContainer(kObject1, {kMesh1, kMaterial, kPlainMaterial});
    w.AddContainer(kObject2, {kMesh2, kMaterial});
    w.AddContainer(kTop, {kObject1, kObject2});
    CFxTagGroup* group = Load(Write(w, "TwoMaterials.KWO"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2);
    auto* first = static_cast<CFxObjectNode*>(group->GetChild(0));
    auto* second = static_cast<CFxObjectNode*>(group->GetChild(1));
    ASSERT_NE(first->GetMaterial(), nullptr);
    EXPECT_EQ(first->GetMaterial(), second->GetMaterial());
}

TEST_F(ObjectLoaderTest, GroupNestingIsBounded) {
    // A group holding itself: the file is refused when it opens.
    {
        zn::tagwriter::TagFileWriter w;
        w.AddContainer(kTop, {kTop});
        // Build succeeding shows the writer accepts a self-reference; the refusal checked next is
        // the loader's.
        const zn::Result<std::string> image = w.Build();
        ASSERT_TRUE(image) << image.Err().text;
        {
            m_client.ClearError();
            EXPECT_EQ(Load(Write(w, "Self.KWO")), nullptr);
            EXPECT_EQ(m_client.GetError(), FX_ERR_X3D_LOAD);
        }
    }
    // Nested deeper than the limit.
    {
        zn::tagwriter::TagFileWriter w;
        // The chain runs from level 1 to kFxMaxGroupDepth + 2. Loading from level 3 leaves exactly
        // kFxMaxGroupDepth levels, which loads, while loading from level 1 goes past it.
        const int levels = kFxMaxGroupDepth + 2;
        for (int i = 1; i <= levels; ++i)
            w.AddContainer(Id(FX_TAG_GROUP, static_cast<WORD>(i)),
                           i < levels ? std::vector<std::uint32_t>{Id(FX_TAG_GROUP, static_cast<WORD>(i + 1))}
                                      : std::vector<std::uint32_t>{});
        m_client.ClearError();
        EXPECT_EQ(Load(Write(w, "Deep.KWO"), Id(FX_TAG_GROUP, 1)), nullptr);
        EXPECT_EQ(m_client.GetError(), FX_ERR_X3D_LOAD);
        // Within the limit it loads.
        m_client.ClearError();
        // Written again under the same name with the same writer, so the content matches the first
        // file.
        EXPECT_NE(Load(Write(w, "Deep.KWO"), Id(FX_TAG_GROUP, 3)), nullptr);
    }
    // Each level names the next twice: 2^20 groups from a file of 21.
    {
        zn::tagwriter::TagFileWriter w;
        for (WORD i = 1; i <= 21; ++i) {
            const DWORD next = Id(FX_TAG_GROUP, static_cast<WORD>(i + 1));
            // Level 21 is empty and ends the chain; each earlier level names the next one twice.
            w.AddContainer(Id(FX_TAG_GROUP, i), i < 21 ? std::vector<std::uint32_t>{next, next}
                                                      : std::vector<std::uint32_t>{});
        }
        const zn::Result<std::string> image = w.Build();
        ASSERT_TRUE(image) << image.Err().text;
        {
            m_client.ClearError();
            const std::string path = Write(w, "Wide.KWO");
            EXPECT_EQ(Load(path, Id(FX_TAG_GROUP, 1)), nullptr);
            EXPECT_EQ(m_client.GetError(), FX_ERR_X3D_LOAD);
            // From level 10 down it is 2^11 groups: that loads.
            m_client.ClearError();
            CFxTagGroup* group = Load(path, Id(FX_TAG_GROUP, 10));
            ASSERT_NE(group, nullptr);
            // Level 10's two children are the two references to level 11.
            EXPECT_EQ(group->GetChildCount(), 2);
        }
    }
}

}  // namespace

namespace {

TEST_F(ObjectLoaderTest, LibraryDrawsOnTheRecordingStage) {
    CFxTagGroup* group = Load(Write(Library()));
    ASSERT_NE(group, nullptr);
    CFxRecordingStage stage;
    FxVideoFormat format{};
    format.width = 64;
    format.height = 48;
    format.pixel_aspect = 1.0f;
    // Ready creates the stage-side materials, picture and light, and must come before any frame or
    // draw.
    FxStageReadyArgs ready{&stage, &format, nullptr};
    ASSERT_EQ(group->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    std::uint32_t requests = 0;
    // The frame fills requests with the passes that nodes ask for; the driver loop below reads
    // them.
    FxDrawContext context{0.5f, 0, nullptr, FX_PASS_SETUP, &stage, nullptr, 0.0f, &requests};
    group->Notify(FX_EVENT_FRAME, &context);
    // The driver's pass order: the translucent pass only when a node asked for it (the
    // group's opacity track is at 0.5).
    for (const std::uint32_t pass : {FX_PASS_SETUP, FX_PASS_OPAQUE, FX_PASS_PROJECTED, FX_PASS_TRANSLUCENT}) {
        if ((pass == FX_PASS_PROJECTED && !(requests & kFxRequestProjected)) ||
            (pass == FX_PASS_TRANSLUCENT && !(requests & kFxRequestTranslucent)))
            continue;
        context.pass = pass;
        stage.SetPass(pass);
        // Each pass starts from the identity matrix and full opacity; the group applies its own
        // tracks.
        group->Draw(context, FxIdentityMatrix(), 1.0f);
    }
    // Losing the stage must free every texture, material and light created at Ready, which the
    // three live counts confirm.
    group->Notify(FX_EVENT_STAGE_LOST, &stage);
    EXPECT_EQ(stage.LiveTextures(), 0);
    EXPECT_EQ(stage.LiveMaterials(), 0);
    EXPECT_EQ(stage.LiveLights(), 0);
    // Ready: the shared material's colours and its one picture (made once for both
    // objects), the white ambient-only colours of the two materials without colour tags,
    // the spot light. Frame at t = 0.5: the light is placed in pass 0; every mesh is
    // translucent at the group's opacity 0.5, so all four draw in pass 2 (object 1 with
    // its texture layer, object 2 with the texture bound but no pairs, the nested
    // objects untextured). Lost frees all of it.
    const std::vector<std::string> expected = {
        "CreateMaterial",
        "Material.SetAmbient 0.5 0.5 0.5 0.5",
        "Material.SetDiffuse 0.5 0.5 0.5 0.5",
        "Material.SetSpecular 0.5 0.5 0.5 0.5",
        "Material.SetEmissive 0.5 0.5 0.5 0.5",
        "Material.SetPower 20 0 0 0",
        "CreateTextureFromBitmap 1 2 2x2 32 0",
        "CopyTexture 1 2",
        "CreateMaterial",
        "Material.SetAmbient 1 1 1 1",
        "CreateMaterial",
        "Material.SetAmbient 1 1 1 1",
        "CreateLight",
        "Light.SetSpotCone 10 20 1",
        "AllocLightSlot 0",
        "SetPass 0",
        "Light.SetType 2 0 0",
        "Light.SetColor 1 0.5 0.25",
        "Light.SetPosition 1 2 3",
        "Light.SetDirection 0 0 1",
        "LightSlot.Apply 0",
        "SetPass 1",
        "SetPass 2",
        "SetWorldMatrix 1 2 3",
        "SetTextureStageCount 1",
        "SetTextureBlend 0 0 0 1",
        "SetOpacity 0.5",
        "Material.Apply",
        "RestoreTexture 2",
        "SetTextureFilter 0 1 0",
        "SetTexture 0 2",
        "DrawIndexedTriangles 1 4 6",
        "SetWorldMatrix 1 2 3",
        "SetTextureStageCount 1",
        "SetTextureBlend 0 0 0 1",
        "SetOpacity 0.5",
        "Material.Apply",
        "RestoreTexture 2",
        "SetTextureFilter 0 1 0",
        "SetTexture 0 2",
        "DrawIndexedTriangles 0 3 3",
        "SetWorldMatrix 1 2 3",
        "SetTextureStageCount 0",
        "SetTextureBlend 0 0 0 1",
        "SetOpacity 0.5",
        "Material.Apply",
        "ResetTextures 0",
        "DrawIndexedTriangles 0 3 3",
        "SetWorldMatrix 1 2 3",
        "SetTextureStageCount 0",
        "SetTextureBlend 0 0 0 1",
        "SetOpacity 0.5",
        "Material.Apply",
        "ResetTextures 0",
        "DrawIndexedTriangles 0 3 3",
        "DeleteMaterial",
        "DeleteTexture 2 1",
        "DeleteMaterial",
        "DeleteMaterial",
        "DeleteLight",
        "FreeLightSlot 0",
    };
    // The whole log must match in order, so any change in the Ready creation order, the pass order
    // or the child order fails here.
    EXPECT_EQ(stage.Log(), expected);
}

}  // namespace
