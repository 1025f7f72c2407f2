// The flat object-library fixture loaded by the scene's loaders and drawn through the
// real stage into a 64 x 48 RGB32 frame, against a model of the picture computed from the
// fixture's own numbers (emissive colours, a linearly filtered picture).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fxcore/FxElementRef.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxTagGroup.h"
#include "scene/FxDrawContext.h"
#include "scene/FxMath.h"
#include "scene/testing/ObjectLibraryFixture.h"
#include "stages/d3d7/tests/StageFixture.h"
#include "stages/d3d7/tests/StageRenderKit.h"

namespace zn::stage::testing {
namespace {

namespace fixture = zn::scene::testing;

constexpr int kWidth = 64, kHeight = 48;
constexpr int kTolerance = 2;  // per channel; emissive 0.25 and 0.5 fall between two byte values
constexpr Bgra kBackground{96, 96, 96, 255};

// What a pixel of the model holds: a colour, or "don't care" near an edge.
struct ExpectedStageObjectSceneTest {
    bool compare;
    Bgra colour;
};

Bgra FromArgb(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb >> 16), 255};
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); }

// Rectangle of a fixture quad moved by the group's position, in the stage's pixel
// coordinates (identity view and projection: x -1..1 spans the width, y 1..-1 the height;
// pixel (i, j) is sampled at (i, j), pixel centres on whole numbers as in Direct3D).
struct PixelRect {
    float left, top, right, bottom;
    bool Inside(float x, float y, float margin) const {
        return x > left + margin && x < right - margin && y > top + margin && y < bottom - margin;
    }
};

PixelRect ToPixels(const float (&quad)[4]) {
    const float x0 = quad[0] + fixture::kFlatOffset[0], y0 = quad[1] + fixture::kFlatOffset[1];
    const float x1 = quad[2] + fixture::kFlatOffset[0], y1 = quad[3] + fixture::kFlatOffset[1];
    return {(x0 + 1) * kWidth / 2, (1 - y1) * kHeight / 2, (x1 + 1) * kWidth / 2, (1 - y0) * kHeight / 2};
}

// The 8 x 8 picture sampled linearly at texel coordinates (tx, ty) from its top-left
// corner (texel centres at half-texels), clamped to the picture.
Bgra SamplePicture(float tx, float ty) {
    auto texel = [](int x, int y) {
        x = std::clamp(x, 0, 7);
        y = std::clamp(y, 0, 7);
        return FromArgb(fixture::kFlatQuarters[(y / 4) * 2 + x / 4]);
    };
    const float ax = tx - 0.5f, ay = ty - 0.5f;
    const int x0 = static_cast<int>(std::floor(ax)), y0 = static_cast<int>(std::floor(ay));
    const float fx = ax - x0, fy = ay - y0;
    const Bgra c00 = texel(x0, y0), c10 = texel(x0 + 1, y0), c01 = texel(x0, y0 + 1), c11 = texel(x0 + 1, y0 + 1);
    auto mix = [&](std::uint8_t Bgra::*channel) {
        const float top = c00.*channel + (c10.*channel - c00.*channel) * fx;
        const float bottom = c01.*channel + (c11.*channel - c01.*channel) * fx;
        return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
    };
    return {mix(&Bgra::b), mix(&Bgra::g), mix(&Bgra::r), 255};
}

// The picture's u, v 0..1 cover texels 0 .. 8 - texel_offset (the stage keeps linear
// filtering off the far edges). Pixels within 1 px of a quad's edge are not compared
// (rasterisation rules, and the texture's address mode at the picture's edges).
ExpectedStageObjectSceneTest ModelStageObjectSceneTest(int px, int py, float texel_offset) {
    const float x = static_cast<float>(px), y = static_cast<float>(py);
    const PixelRect picture = ToPixels(fixture::kFlatPictureQuad);
    const PixelRect plain = ToPixels(fixture::kFlatPlainQuad);
    for (const PixelRect& r : {picture, plain})
        if (r.Inside(x, y, -1.0f) && !r.Inside(x, y, 1.0f))
            return {false, {}};
    if (picture.Inside(x, y, 0)) {
        const float span = 8.0f - texel_offset;
        return {true, SamplePicture((x - picture.left) / (picture.right - picture.left) * span,
                                    (y - picture.top) / (picture.bottom - picture.top) * span)};
    }
    if (plain.Inside(x, y, 0))
        return {true, {Byte(fixture::kFlatPlainColour[2]), Byte(fixture::kFlatPlainColour[1]),
                       Byte(fixture::kFlatPlainColour[0]), 255}};
    return {true, kBackground};
}

void SavePpm(const OwnedDesc& frame, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << frame.desc.width << " " << frame.desc.height << "\n255\n";
    for (int y = 0; y < frame.desc.height; ++y)
        for (int x = 0; x < frame.desc.width; ++x) {
            const Bgra p = frame.At(x, y);
            out.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
        }
}

class StageObjectSceneTest : public StageTest {
protected:
    void TearDown() override {
        if (m_group) {
            m_group->Notify(FX_EVENT_STAGE_LOST, m_stage.get());
            m_group.Assign(nullptr);
        }
        StageTest::TearDown();
    }

    // One frame of the render driver's protocol at t over a cleared target.
    void DrawFrame(float t) {
        ASSERT_EQ(m_stage->BeginFrame(nullptr), 0);
        m_stage->SetAntialiasing(0, 0);
        std::uint32_t requests = 0;
        FxDrawContext context{t, 0, nullptr, FX_PASS_SETUP, m_stage.get(), nullptr, 0.0f, &requests};
        m_group->Notify(FX_EVENT_FRAME, &context);
        for (const std::uint32_t pass : {FX_PASS_SETUP, FX_PASS_OPAQUE, FX_PASS_PROJECTED, FX_PASS_TRANSLUCENT}) {
            if ((pass == FX_PASS_PROJECTED && !(requests & kFxRequestProjected)) ||
                (pass == FX_PASS_TRANSLUCENT && !(requests & kFxRequestTranslucent)))
                continue;
            context.pass = pass;
            m_stage->SetPass(pass);
            if (pass == FX_PASS_OPAQUE) {
                PlainTransforms(*m_stage);
                m_stage->SetAmbientColor(0, 0, 0, 1);
                m_stage->Clear(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1.0f);
            }
            m_group->Draw(context, FxIdentityMatrix(), 1.0f);
        }
        ASSERT_EQ(m_stage->EndFrame(), 0);
    }

    FxElementRef<CFxTagGroup> m_group;
};

TEST_F(StageObjectSceneTest, FlatLibraryMatchesItsModel) {
    zn::testing::ScopedTempDir dir;
    const auto path = dir.Path() / "Flat.KWO";
    const zn::Result<void> written = fixture::FlatLibrary().Write(path);
    ASSERT_TRUE(written) << written.Err().text;
    m_group.Assign(FxLoadObjectGroup(path.string().c_str(), fixture::kTop, nullptr, nullptr));
    ASSERT_TRUE(m_group);

    ASSERT_EQ(Init(kWidth, kHeight, FX_STAGE_MODE_FULL), 0);
    const FxVideoFormat format = Format(kWidth, kHeight, FX_STAGE_MODE_FULL);
    FxStageReadyArgs ready{m_stage.get(), &format, nullptr};
    ASSERT_EQ(m_group->Notify(FX_EVENT_STAGE_READY, &ready), 1);
    DrawFrame(0.5f);
    OwnedDesc frame(FX_PIXFMT_RGB32, kWidth, kHeight);
    ASSERT_EQ(m_stage->Download(&frame.desc), 0);

    int compared = 0, wrong = 0;
    std::string first_wrong;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const ExpectedStageObjectSceneTest e = ModelStageObjectSceneTest(x, y, m_stage->TexelOffset());
            if (!e.compare)
                continue;
            ++compared;
            const Bgra a = frame.At(x, y);
            if (std::abs(a.r - e.colour.r) > kTolerance || std::abs(a.g - e.colour.g) > kTolerance ||
                std::abs(a.b - e.colour.b) > kTolerance) {
                if (wrong++ == 0)
                    first_wrong = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.r) + " " +
                                  std::to_string(a.g) + " " + std::to_string(a.b) + " expected " +
                                  std::to_string(e.colour.r) + " " + std::to_string(e.colour.g) + " " +
                                  std::to_string(e.colour.b);
            }
        }
    // The edge bands leave most of the frame to compare.
    EXPECT_GT(compared, kWidth * kHeight * 2 / 3);
    if (wrong > 0) {
        const char* build = std::getenv("ZN_BINARY_DIR");
        const std::filesystem::path saved =
            std::filesystem::path(build ? build : ".") / "test-output" / "StageObjectScene.actual.ppm";
        SavePpm(frame, saved);
        ADD_FAILURE() << wrong << " pixels beyond " << kTolerance << " (first " << first_wrong
                      << "); actual picture saved as " << saved;
    }
}

}  // namespace
}  // namespace zn::stage::testing
