// The scene of Rotating Shapes built inside the test: which matte cuts the cards (the
// library's shape or the ring pattern) for good and hostile libraries, what the scene is
// made of, and a Prepare that fails when neither gives a matte.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/RotatingShapes/CFxAlphaImageTexture.h"
#include "effects/RotatingShapes/CFxBlendFactorMaterial.h"
#include "effects/RotatingShapes/CFxPictureTexture.h"
#include "effects/RotatingShapes/CFxRotatingShapes.h"
#include "effects/RotatingShapes/tests/Trans16Fixture.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/FxErrors.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLightNode.h"

namespace {

using namespace trans16_testing;

// The driver with a ring pattern that is not there: neither matte can be had.
class NoRingsDriver : public CFxRotatingShapes {
public:
    NoRingsDriver() { m_rings_bitmap = 9999; }
};

class Trans16SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_client.ClearError();
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", m_dest.Path().string());
        CFxRotatingShapes().InitParams(&m_params.header, nullptr);
    }
    void WriteLibrary(const std::string& bytes) { WriteFile(LibraryIn(m_dest.Path()), bytes); }
    int Build(const FxVideoFormat& format = Format(720, 576, 4.0f / 3)) {
        m_driver = std::make_unique<CFxRotatingShapes>();
        return m_driver->BuildScene(&format, &m_params.header);
    }
    // The group of shape A, shape B and the whole card.
    CFxGroupNode* Shapes() const {
        auto* scene = static_cast<CFxGroupNode*>(m_driver->GetScene());
        for (int i = 0; i < scene->GetChildCount(); ++i) {
            auto* group = dynamic_cast<CFxGroupNode*>(scene->GetChild(i));
            if (group && group->GetChildCount() == 3)
                return group;
        }
        return nullptr;
    }
    CFxTexture* Matte(int card) const {
        auto* grid = static_cast<CFxGridSurface*>(Shapes()->GetChild(card));
        return grid->GetMaterial()->GetTexture(1);
    }
    bool RingPattern() const {
        auto* a = dynamic_cast<CFxAlphaImageTexture*>(Matte(0));
        auto* b = dynamic_cast<CFxAlphaImageTexture*>(Matte(1));
        return a && b && a->GetWidth() == 512 && a->GetHeight() == 512 && a->GetInvert() == 0 && b->GetInvert() == 1;
    }

    TestClient m_client;
    zn::testing::ScopedTempDir m_dest;
    FxRotatingShapesParams m_params;
    std::unique_ptr<CFxRotatingShapes> m_driver;
};

TEST_F(Trans16SceneTest, TheLibrarysShapeCutsTheCards) {
    WriteLibrary(Image(SplitLibrary()));
    ASSERT_EQ(Build(), 1);
    auto* a = dynamic_cast<CFxPictureTexture*>(Matte(0));
    auto* b = dynamic_cast<CFxPictureTexture*>(Matte(1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetWidth(), 64);
    EXPECT_EQ(a->GetInvert(), 0u);
    EXPECT_EQ(b->GetInvert(), 1u);
    EXPECT_EQ(a->GetLinear(), 0u);
    // Both cards cut, a blend factor of one half on each face.
    for (int card : {0, 1}) {
        auto* grid = static_cast<CFxGridSurface*>(Shapes()->GetChild(card));
        auto* front = dynamic_cast<CFxBlendFactorMaterial*>(grid->GetMaterial());
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->GetTextureCount(), 2);
        EXPECT_FLOAT_EQ(front->GetBlendInput()->Evaluate(0.5f), 0.5f);
        // The shapes show only while the transition runs, the whole card only at its ends.
        EXPECT_EQ(grid->GetOpacity()->Evaluate(0.0f), 0.0f);
        EXPECT_EQ(grid->GetOpacity()->Evaluate(0.5f), 1.0f);
        EXPECT_EQ(grid->GetOpacity()->Evaluate(1.0f), 0.0f);
    }
    CFxTransformNode* whole = Shapes()->GetChild(2);
    EXPECT_EQ(whole->GetOpacity()->Evaluate(0.0f), 1.0f);
    EXPECT_EQ(whole->GetOpacity()->Evaluate(0.5f), 0.0f);
    EXPECT_EQ(whole->GetOpacity()->Evaluate(1.0f), 1.0f);
}

TEST_F(Trans16SceneTest, HostileLibrariesGiveTheRingPattern) {
    const std::string good = Image(SplitLibrary());
    auto one_tag = [](std::uint32_t id, std::string data, std::array<std::uint32_t, 4> attributes) {
        zn::tagwriter::TagFileWriter w;
        w.AddTag(id, std::move(data), attributes);
        return Image(w);
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t shape_id;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), kFxDefaultShapeId},
        {"cut in the header", good.substr(0, 10), kFxDefaultShapeId},
        {"side 0", one_tag(kFxDefaultShapeId, SplitRows(64, 48), {0, 48, 0, 0}), kFxDefaultShapeId},
        {"side 100000", one_tag(kFxDefaultShapeId, SplitRows(64, 48), {100000, 48, 0, 0}), kFxDefaultShapeId},
        {"height 100000", one_tag(kFxDefaultShapeId, SplitRows(64, 48), {64, 100000, 0, 0}), kFxDefaultShapeId},
        {"short data", one_tag(kFxDefaultShapeId, std::string(100, '\x7F'), {64, 48, 0, 0}), kFxDefaultShapeId},
        {"an id of another type", one_tag(0x0010044F, SplitRows(64, 48), {64, 48, 0, 0}), 0x0010044F},
        {"no shape -1", good, 0xFFFFFFFF},
        {"an id the library lacks", good, 0x000F0123},
        {"not a tagged file", std::string(4096, 'A'), kFxDefaultShapeId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLibrary(c.bytes);
        m_params.shape_id = c.shape_id;
        ASSERT_EQ(Build(), 1);
        EXPECT_TRUE(RingPattern());
    }
    // Without a library at all.
    std::filesystem::remove(LibraryIn(m_dest.Path()));
    m_params.shape_id = kFxDefaultShapeId;
    ASSERT_EQ(Build(), 1);
    EXPECT_TRUE(RingPattern());
}

// The light turns with LightPos by at most 72 degrees: at the pad's edges it still lights
// the cards' faces from the front.
TEST_F(Trans16SceneTest, TheLightTurnsSeventyTwoDegreesAtThePadsEdges) {
    WriteLibrary(Image(SplitLibrary()));
    constexpr float kRange = 1.2566371f;
    struct Case {
        float x, y, rot_x, rot_y;
    };
    for (const Case& c : {Case{1.0f, 0.5f, 0.0f, -kRange}, Case{0.0f, 0.5f, 0.0f, kRange},
                          Case{0.5f, 1.0f, kRange, 0.0f}, Case{0.5f, 0.0f, -kRange, 0.0f},
                          Case{0.5f, 0.5f, 0.0f, 0.0f}}) {
        m_params.light.position[0] = c.x;
        m_params.light.position[1] = c.y;
        ASSERT_EQ(Build(), 1);
        auto* scene = static_cast<CFxGroupNode*>(m_driver->GetScene());
        CFxLightNode* light = nullptr;
        for (int i = 0; i < scene->GetChildCount() && !light; ++i)
            light = dynamic_cast<CFxLightNode*>(scene->GetChild(i));
        ASSERT_NE(light, nullptr);
        const FxVec3 rotation = light->GetRotation()->Evaluate(0.5f);
        EXPECT_NEAR(rotation.x, c.rot_x, 1e-5f) << c.x << ", " << c.y;
        EXPECT_NEAR(rotation.y, c.rot_y, 1e-5f) << c.x << ", " << c.y;
    }
}

// Inside the test with the real common library and stage: a Prepare whose driver has
// neither matte fails as a whole.
TEST(Trans16Prepare, FailsWhenNeitherMatteCanBeHad) {
    zn::testing::FxHostHarness harness(zn::testing::DistDir() / "Orvanta.so");
    std::filesystem::create_directory_symlink(zn::testing::DistDir() / "Stages", harness.DestDir() / "Stages");
    TestClient client;
    auto* effect = new CFxEffectOf<NoRingsDriver>(nullptr);
    std::vector<std::uint8_t> block = zn::testing::FxHostHarness::DefaultSettings(effect);
    const FxVideoFormat format = Format(720, 576, 4.0f / 3);
    EXPECT_EQ(effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(block.data())), FX_ERR_FAILED);
    effect->Destroy(1);
}

TEST_F(Trans16SceneTest, NeitherMatteBuildsNothingAndKeepsTheLoadError) {
    NoRingsDriver driver;
    const FxVideoFormat format = Format(720, 576, 4.0f / 3);
    EXPECT_EQ(driver.BuildScene(&format, &m_params.header), 0);
    EXPECT_EQ(driver.GetScene(), nullptr);
    EXPECT_EQ(m_client.GetError(), FX_ERR_BITMAP_LOAD);
}

}  // namespace
