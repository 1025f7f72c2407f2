// The parts of Rotating Shapes without drawing: the turning paths, the shape's bits and the
// "same" rule, the enable condition, the matte's conversion and window, the shape list on
// a headless page and the blend factor the material sets before its layers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/RotatingShapes/CFxBlendFactorMaterial.h"
#include "effects/RotatingShapes/CFxEasedPath3.h"
#include "effects/RotatingShapes/CFxMaskCondition.h"
#include "effects/RotatingShapes/CFxObjectCombo.h"
#include "effects/RotatingShapes/CFxPictureTexture.h"
#include "effects/RotatingShapes/CFxRotatingShapes.h"
#include "effects/RotatingShapes/FxShapeLibrary.h"
#include "effects/RotatingShapes/FxShapeMotion.h"
#include "effects/RotatingShapes/tests/Trans16Fixture.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "platform/gdi/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/ControlTypes.h"
#include "platform/user/User.h"
#include "scene/CFxConstValues.h"
#include "ui/CFxPage.h"

namespace {

using namespace trans16_testing;

// Single-precision pi; expected angles are written as multiples of it and compared with a
// tolerance, since the float products round differently.
constexpr float kPi = 3.14159265f;

// Builds the record every test starts from: a fresh driver's InitParams fills it, with no second
// argument, so each case differs from the defaults only in the fields it sets.
FxRotatingShapesParams Defaults() {
    FxRotatingShapesParams p;
    CFxRotatingShapes driver;
    driver.InitParams(&p.header, nullptr);
    return p;
}

TEST(Trans16Rows, MakeTheDefaultsFitTheRecordAndHoldHostileValues) {
    const FxRotatingShapesParams p = Defaults();
    // Each fault string the check returns becomes one failure, so passing means the default record
    // matches the row table for its size.
    for (const std::string& fault : FxSettingRowFaults(CFxRotatingShapes::Rows(), &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(CFxRotatingShapes::Rows(), p))
        ADD_FAILURE() << fault;
    // The turn counts are held to 1..4; the orientations stay as stored.
    FxRotatingShapesParams hostile = p;
    // Out-of-range turn counts: 9 is above the 1..4 range and is clamped down to 4, while -2 is
    // below it and is raised to 1.
    hostile.rotate_a = 9.0f;
    hostile.rotate_b = -2.0f;
    // An orientation with a high word and a low word of 7 is outside 0..3, yet the guard keeps it
    // unchanged.
    hostile.frame_a_orientation = 0x10007;
    FxGuardSettings(CFxRotatingShapes::Rows(), &hostile, sizeof hostile);
    EXPECT_EQ(hostile.rotate_a, 4.0f);
    EXPECT_EQ(hostile.rotate_b, 1.0f);
    EXPECT_EQ(hostile.frame_a_orientation, 0x10007u);
}

// The x or y angle a path reaches at t = 1.
float EndAngle(const FxShapePath& path) {
    // The reference holds the path value built from the description, so the end vector can be read
    // at t = 1.
    FxElementRef<CFxVec3Value> value(FxMakeShapePath(path));
    const FxVec3 end = value->Evaluate(1.0f);
    // Orientations 0 and 1 turn about x, and 2 and 3 turn about y, so the angle is read from that
    // component.
    return path.orientation < 2 ? end.x : end.y;
}

TEST(Trans16Paths, TurnCountAndOrientationGiveTheEndAngle) {
    struct Case {
        std::uint32_t orientation;
        float turns, angle;
    };
    // The cases show n turns reaching (2n - 1) pi: 1 gives pi, 2 gives 3 pi, 4 gives 7 pi. Odd
    // orientations turn the other way, and a set high word changes nothing, because the low word
    // alone picks the axis.
    const Case cases[] = {{0, 1, kPi},      {1, 1, -kPi},     {0, 2, 3 * kPi}, {1, 2, -3 * kPi},
                          {2, 1, kPi},      {3, 1, -kPi},     {2, 2, 3 * kPi}, {3, 4, -7 * kPi},
                          {0x10000, 1, kPi}, {0x10003, 2, -3 * kPi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " turns " << c.turns);
        EXPECT_NEAR(FxShapeTurnAngle(c.orientation & 0xFFFF, c.turns), c.angle, 1e-4f);
        // Each shape on its own path ("same" 0: orientations differ): eased to the angle.
        FxRotatingShapesParams p = Defaults();
        p.frame_a_orientation = c.orientation;
        // B gets an orientation whose low word differs from A's (1 when A's is 0, otherwise 0), so
        // the two frames never agree and "same" stays false.
        p.frame_b_orientation = (c.orientation & 0xFFFF) == 0 ? 1 : 0;
        p.rotate_a = c.turns;
        const FxShapeMotion motion = FxComputeShapeMotion(p, {false, true});
        ASSERT_FALSE(motion.same);
        EXPECT_EQ(motion.a.kind, FxShapePathKind::kEased);
        EXPECT_NEAR(EndAngle(motion.a), c.angle, 1e-4f);
        // The other axis stays.
        FxElementRef<CFxVec3Value> value(FxMakeShapePath(motion.a));
        const FxVec3 end = value->Evaluate(1.0f);
        // With orientation 0 or 1 the y component must stay zero; with 2 or 3 the x component
        // must.
        EXPECT_EQ((c.orientation & 0xFFFF) < 2 ? end.y : end.x, 0.0f);
    }
    // Other orientations do not turn.
    FxRotatingShapesParams p = Defaults();
    // Orientation 7 is none of 0..3, so neither the x nor the y end angle moves.
    p.frame_a_orientation = 7;
    const FxShapeMotion motion = FxComputeShapeMotion(p, {false, false});
    EXPECT_EQ(motion.a.end.x, 0.0f);
    EXPECT_EQ(motion.a.end.y, 0.0f);
}

TEST(Trans16Paths, StopHaltsAtTheAngleAndLateWaitsThenEasesIn) {
    // One turn about x: a = pi, a' = 3 pi / 2, c = 1/3.
    const FxVec3 zero{0, 0, 0}, end{1.5f * kPi, 0, 0};
    FxElementRef<CFxEasedPathStop3> stop(new CFxEasedPathStop3(0, 100, zero, end));
    FxElementRef<CFxEasedPathLate3> late(new CFxEasedPathLate3(0, 100, zero, end));
    EXPECT_NEAR(stop->Cut(), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(stop->Evaluate(0.0f).x, 0.0f);
    EXPECT_EQ(late->Evaluate(0.0f).x, 0.0f);
    // Both paths finish at a = pi, not at the 1.5 pi of the end vector they were given.
    EXPECT_NEAR(stop->Evaluate(1.0f).x, kPi, 1e-5f);
    EXPECT_NEAR(late->Evaluate(1.0f).x, kPi, 1e-5f);
    // The ease reaches 2/3 at t = 0.6082: the stop path moves fast up to there, then
    // holds a.
    const float halt = std::acos(1.0f - 2.0f * (2.0f / 3.0f)) / kPi;
    const float before = stop->Evaluate(halt - 0.01f).x, earlier = stop->Evaluate(halt - 0.02f).x;
    EXPECT_LT(before, kPi);
    // A rise of more than 0.05 rad over 0.01 of t, just before the halt, shows the stop path is
    // still moving fast when it stops.
    EXPECT_GT(before - earlier, 0.05f) << "it halts abruptly, at speed";
    EXPECT_NEAR(stop->Evaluate(halt + 0.01f).x, kPi, 1e-5f);
    EXPECT_NEAR(stop->Evaluate(0.9f).x, kPi, 1e-5f);
    // The late path waits until the ease passes 1/3 (t = 0.3918), starts at speed and
    // eases into a.
    const float start = std::acos(1.0f - 2.0f / 3.0f) / kPi;
    EXPECT_EQ(late->Evaluate(start - 0.01f).x, 0.0f);
    EXPECT_GT(late->Evaluate(start + 0.01f).x, 0.05f) << "it starts abruptly";
    // The late path is within 0.01 of pi at t = 0.99 but still more than 0.05 short at t = 0.9, so
    // it slows as it arrives.
    EXPECT_LT(kPi - late->Evaluate(0.99f).x, 0.01f);
    EXPECT_GT(kPi - late->Evaluate(0.9f).x, 0.05f);
    // Timed beyond the transition: before from, the start; after to, where it ends.
    FxElementRef<CFxEasedPath3> eased(new CFxEasedPath3(zero, {0, 2, 0}, 0.25f, 0.5f));
    // 0.2 lies before the timed span and 0.8 after it, so they give the start (y = 0) and the end
    // (y = 2). At 0.5, y is 1, half of the way to 2.
    EXPECT_EQ(eased->Evaluate(0.2f).y, 0.0f);
    EXPECT_NEAR(eased->Evaluate(0.5f).y, 1.0f, 1e-6f);
    EXPECT_EQ(eased->Evaluate(0.8f).y, 2.0f);
}

TEST(Trans16Motion, ShapeBitsAndTheSameRule) {
    struct Case {
        const char* name;
        std::uint32_t id;     // 0: the fallback fields below
        std::uint32_t own_turns_field, same_orientation_field;
        std::uint32_t a, b, spin_a, spin_b;
        bool b8, b12, same;
    };
    // Bit 8 (0x100) sets own_turns and bit 12 (0x1000) sets own_orientation. 0x044F has neither
    // bit, 0x0150 has bit 8, 0x1050 has bit 12, and 0x1150 has both. Without an id, own_turns
    // follows a non-zero turns field and own_orientation follows a zero "same orientation" field.
    const Case cases[] = {
        {"default shape 044F", 0x000F044F, 1, 0, 0, 3, 0, 0, false, false, true},
        {"044F ignores spins", 0x000F044F, 1, 0, 0, 3, 1, 0, false, false, true},
        {"bit 8 only", 0x000F0150, 1, 0, 2, 3, 1, 0, true, false, true},
        {"bit 12, orientations differ", 0x000F1050, 1, 0, 0, 3, 0, 0, false, true, false},
        {"bit 12, orientations agree", 0x000F1050, 1, 0, 2, 2, 1, 0, false, true, true},
        {"both, spins differ", 0x000F1150, 1, 0, 1, 1, 1, 0, true, true, false},
        {"both, spins agree", 0x000F1150, 1, 0, 1, 1, 1, 1, true, true, true},
        {"fallback: set, set", 0, 1, 0, 0, 3, 0, 0, true, true, false},
        {"fallback: 32 zero", 0, 0, 0, 0, 3, 0, 0, false, true, false},
        {"fallback: 36 non-zero", 0, 5, 1, 0, 3, 0, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FxRotatingShapesParams p = Defaults();
        p.fallback_own_turns = c.own_turns_field;
        p.fallback_same_orientation = c.same_orientation_field;
        p.frame_a_orientation = c.a;
        p.frame_b_orientation = c.b;
        p.spin_a = c.spin_a;
        p.spin_b = c.spin_b;
        // An id of zero stands for a shape with no id, so the bits come from the record's fallback
        // fields instead.
        const FxShapeBits bits = c.id ? FxShapeBitsOf(c.id) : FxFallbackShapeBits(p);
        EXPECT_EQ(bits.own_turns, c.b8);
        EXPECT_EQ(bits.own_orientation, c.b12);
        const FxShapeMotion motion = FxComputeShapeMotion(p, bits);
        // Across these cases "same" holds when the orientations agree after B takes A's
        // orientation (as it does without bit 12). With both bits set, the spins must agree as
        // well; with bit 8 alone, differing spins still give "same".
        EXPECT_EQ(motion.same, c.same);
        // A "same" pair runs A on the stopping path and B on the late one; otherwise both ease on
        // their own.
        EXPECT_EQ(motion.a.kind, c.same ? FxShapePathKind::kStop : FxShapePathKind::kEased);
        EXPECT_EQ(motion.b.kind, c.same ? FxShapePathKind::kLate : FxShapePathKind::kEased);
        // Without bit 12 shape B takes A's orientation; without bit 8 nothing spins.
        EXPECT_EQ(motion.b.orientation, c.b12 ? c.b : c.a);
        // Only cases without bit 8 are checked for a zero spin, because with bit 8 the spin
        // depends on the spin fields.
        if (!c.b8) {
            EXPECT_EQ(motion.a.end.z, 0.0f);
            EXPECT_EQ(motion.b.end.z, 0.0f);
        }
    }
    // With bit 8 shape B turns its own count and spins; "same" ends at -2a'.
    FxRotatingShapesParams p = Defaults();
    p.rotate_a = 1;
    p.rotate_b = 2;
    p.spin_b = 1;
    const FxShapeMotion motion = FxComputeShapeMotion(p, {true, true});
    ASSERT_FALSE(motion.same);
    // B, with its default orientation and two turns, ends at -3 pi about y.
    EXPECT_NEAR(motion.b.end.y, -3 * kPi, 1e-4f);                // orientation 3, two turns
    // The spin end is the negated FxShapeSpinAngle of that turn angle, which for these inputs
    // comes to 4 pi.
    EXPECT_NEAR(motion.b.end.z, -FxShapeSpinAngle(-3 * kPi, true), 1e-4f);
    EXPECT_NEAR(motion.b.end.z, 4 * kPi, 1e-4f);
    // Setting B to A's orientation and spin makes the pair "same".
    p.frame_b_orientation = 0;
    p.spin_a = 1;
    const FxShapeMotion same = FxComputeShapeMotion(p, {true, true});
    ASSERT_TRUE(same.same);
    // For one turn, a' = 1.5 pi, so -2a' = -3 pi on z.
    EXPECT_NEAR(same.a.end.x, 1.5f * kPi, 1e-4f);
    EXPECT_NEAR(same.a.end.z, -3 * kPi, 1e-4f);
}

TEST(Trans16Conditions, MaskConditionOnTheShapeByte) {
    std::uint8_t bytes[40] = {};
    FxSettingsView view;
    view.base = bytes;
    struct Case {
        std::uint8_t byte, value, mask;
        int result;
    };
    // Every case fits result = ((byte & mask) == value). For example, 0x11 & 16 = 16 matches 16,
    // giving 1, and 0x10 & 16 = 16 fails value 0, giving 0.
    const Case cases[] = {{0x04, 1, 1, 0}, {0x01, 1, 1, 1}, {0x11, 1, 1, 1}, {0x11, 16, 16, 1},
                          {0x01, 16, 16, 0}, {0xFF, 0, 0, 1}, {0x10, 0, 16, 0}, {0x00, 0, 16, 1}};
    for (const Case& c : cases) {
        // The condition reads the byte at offset 29 of the settings view.
        bytes[29] = c.byte;
        CFxMaskCondition condition(29, c.value, c.mask);
        EXPECT_EQ(condition.Test(&view), c.result) << int{c.byte} << " " << int{c.value} << " " << int{c.mask};
    }
    FxSettingsView empty;
    // A view with no base gives 0, even for mask 0, which any byte would pass.
    EXPECT_EQ(CFxMaskCondition(29, 0, 0).Test(&empty), 0);
}

TEST(Trans16Mattes, ConvertBitmapPadsInvertsAndKeepsTheFirstRowOnTop) {
    zn::testing::ScopedTempDir dir;
    zn::tagwriter::TagFileWriter w;
    // 3 x 2, rows padded to 4 with a byte that must not show.
    w.AddTag(0x000F0001, std::string("\x0A\x14\x1E\x63\x28\x32\x3C\x63", 8), {3, 2, 0, 0});
    WriteFile(dir.Path() / "m.KWO", Image(w));
    CFxTagFile file;
    ASSERT_EQ(file.Open((dir.Path() / "m.KWO").c_str(), FALSE), 1);
    CFxTagStream item;
    ASSERT_EQ(item.Open(&file, file.FindEntry(0, 0x000F0001), FALSE), 1);
    const std::uint8_t rows[2][3] = {{10, 20, 30}, {40, 50, 60}};
    for (std::uint32_t invert : {0u, 1u}) {
        // The second argument selects inversion; both settings must read the same item from the
        // stream.
        FxElementRef<CFxPictureTexture> matte(new CFxPictureTexture(&item, invert));
        ASSERT_TRUE(matte->IsLoaded());
        EXPECT_EQ(matte->GetWidth(), 3);
        EXPECT_EQ(matte->GetHeight(), 2);
        EXPECT_EQ(matte->GetAlphaFormat(), 8);
        // The aspect is width over height: 3 / 2 = 1.5.
        EXPECT_FLOAT_EQ(matte->GetAspect(), 1.5f);
        EXPECT_EQ(matte->GetFlags(), 20u);
        // The matte comes only from the tag stream: loading by any name gives no bitmap.
        EXPECT_EQ(matte->LoadBitmap("anything"), nullptr);
        HBITMAP picture = matte->ConvertBitmap(nullptr);
        ASSERT_NE(picture, nullptr);
        BITMAP info{};
        ASSERT_NE(GetObject(picture, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 3);
        // The absolute value accepts a negative (top-down) height. The pixel loop still expects
        // the first stored row at the start of the bits.
        EXPECT_EQ(std::abs(info.bmHeight), 2);
        EXPECT_EQ(info.bmBitsPixel, 32);
        const auto* bits = static_cast<const std::uint8_t*>(info.bmBits);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const std::uint8_t* px = bits + y * info.bmWidthBytes + x * 4;
                SCOPED_TRACE(testing::Message() << "invert " << invert << " at " << x << ", " << y);
                // The colour channels are black and alpha carries the value. Inverted, 10 becomes
                // 245.
                EXPECT_EQ(px[0] | px[1] | px[2], 0) << "black";
                EXPECT_EQ(px[3], invert ? 255 - rows[y][x] : rows[y][x]);
            }
        DeleteObject(picture);
    }
    item.Commit();
    file.Release();
}

TEST(Trans16Mattes, WindowShowsTheMatteCentre) {
    struct Case {
        const char* name;
        float matte, display;
        bool identity;
        FxVec2 origin, size;
    };
    // The window keeps the display's shape inside the matte. A 16:9 matte at 4:3 keeps (4/3) /
    // (16/9) = 0.75 of the width, centred at (1 - 0.75) / 2 = 0.125. A square matte keeps 1 /
    // (4/3) = 0.75 of the height. An aspect of 0 falls back to the whole matte.
    const Case cases[] = {
        {"equal", 4.0f / 3, 4.0f / 3, true, {0, 0}, {1, 1}},
        {"twice as wide", 8.0f / 3, 4.0f / 3, false, {0.25f, 0}, {0.5f, 1}},
        {"16:9 matte at 4:3", 16.0f / 9, 4.0f / 3, false, {0.125f, 0}, {0.75f, 1}},
        {"square matte at 4:3", 1.0f, 4.0f / 3, false, {0, 0.125f}, {1, 0.75f}},
        {"no aspect", 0.0f, 4.0f / 3, true, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FxMatteWindow w = FxComputeMatteWindow(c.matte, c.display);
        EXPECT_EQ(w.identity, c.identity);
        EXPECT_NEAR(w.origin.x, c.origin.x, 1e-6f);
        EXPECT_NEAR(w.origin.y, c.origin.y, 1e-6f);
        EXPECT_NEAR(w.size.x, c.size.x, 1e-6f);
        EXPECT_NEAR(w.size.y, c.size.y, 1e-6f);
    }
}

TEST(Trans16Material, BlendFactorIsSetBeforeTheMaterialsLayers) {
    CFxRecordingStage stage;
    FxElementRef<CFxBlendFactorMaterial> material(
        new CFxBlendFactorMaterial(CFxMaterialColors::Ambient({1, 1, 1, 1}), new CFxTexture, new CFxTexture,
                                   nullptr, nullptr));
    EXPECT_EQ(material->GetTextureCount(), 2);
    // A constant input, so the factor is 0.5 whatever t the context carries (0.3 here).
    material->SetBlendInput(new CFxConstFloat(0.5f));
    FxDrawContext context{};
    context.t = 0.3f;
    context.stage = &stage;
    FxTexCoordRect rect{};
    material->Apply(context, 0, 1.0f, &rect);
    const std::vector<std::string> log = stage.TakeLog();
    ASSERT_FALSE(log.empty());
    // The blend factor must be the first call on the stage, ahead of the stage count the layers
    // set.
    EXPECT_EQ(log[0], "SetTextureBlend 0 24 0.5 1");
    EXPECT_NE(std::find(log.begin() + 1, log.end(), "SetTextureStageCount 2"), log.end());
    // Layer 1 and a material without an input set no factor.
    material->Apply(context, 1, 1.0f, &rect);
    for (const std::string& line : stage.TakeLog())
        EXPECT_NE(line.rfind("SetTextureBlend 0 24", 0), 0u) << line;
    // SetAll fills what it is given; a texture in a filled slot is not counted twice.
    material->SetTexture1(new CFxTexture, nullptr);
    EXPECT_EQ(material->GetTextureCount(), 2);
}

// The owner a main dialog would be: counts changes.
class SpyOwner : public CFxPageBase {
public:
    // Counts only the change command a control sends its owner; every message returns 0.
    LRESULT DialogProc(HWND, UINT message, WPARAM wparam, LPARAM) override {
        if (message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED)
            ++m_changes;
        return 0;
    }
    // The host window is what the page is created under.
    HWND GetWindow() const override { return m_host; }

    HWND m_host = nullptr;
    int m_changes = 0;
};

class Trans16ComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the product's install directory at the temporary folder, so the shape library is
        // looked up where WriteLibrary puts it.
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", m_dest.Path().string());
        m_params = Defaults();
        // The view covers the fixture's record, so the combo's writes land in m_params.
        m_view.base = reinterpret_cast<std::uint8_t*>(&m_params);
    }
    void TearDown() override {
        // The page is destroyed before its host window, and the pump then drains the messages that
        // destruction posts.
        if (m_page) {
            m_page->Destroy();
            delete m_page;
        }
        if (m_owner.m_host)
            DestroyWindow(m_owner.m_host);
        zn::user::PumpMessages();
    }
    // Three shapes named out of their ids' order, and an item of another type.
    void WriteLibrary() {
        zn::tagwriter::TagFileWriter w;
        const std::pair<std::uint32_t, const char*> shapes[] = {
            {0x000F0001, "Charlie"}, {0x000F0002, "Bravo"}, {0x000F0003, "Alpha"}};
        for (const auto& [id, name] : shapes) {
            w.AddTag(id, SplitRows(4, 2), {4, 2, 0, 0});
            // Each shape gets the same name under two language ids.
            w.AddString(id, 2052, name);
            w.AddString(id, 1033, name);
        }
        // An item of another type whose name would sort first. It must be missing from the list,
        // which shows that the type value and mask filter it out.
        w.AddTag(0x00100001, "x", {});
        w.AddString(0x00100001, 2052, "Aardvark");
        w.AddString(0x00100001, 1033, "Aardvark");
        WriteFile(LibraryIn(m_dest.Path()), Image(w));
    }
    HWND Open() {
        m_owner.m_host = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 480, 300, nullptr, nullptr,
                                        nullptr, nullptr);
        m_page = new CFxPage(IDD_TRANS16_OPTIONS, 0, &m_view);
        m_combo = new CFxObjectCombo("ShapeID", &m_owner, IDC_TRANS16_SHAPE, ZN_OFFSET(FxRotatingShapesParams, shape_id));
        m_combo->SetLibrary(kFxShapeLibraryPath, kFxShapeTypeValue, kFxShapeTypeMask);
        m_page->AddControl(m_combo);
        // The pump that follows lets the page's creation messages run, so the combo is filled
        // before the test reads it.
        HWND window = m_page->CreateModeless(m_owner.m_host, 0, 0);
        EXPECT_NE(window, nullptr);
        zn::user::PumpMessages();
        return window;
    }
    LRESULT Combo(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return SendMessage(m_combo->GetControlWindow(), message, wparam, lparam);
    }

    TestClient m_client;
    zn::testing::ScopedTempDir m_dest;
    FxRotatingShapesParams m_params;
    FxSettingsView m_view;
    SpyOwner m_owner;
    CFxPage* m_page = nullptr;
    CFxObjectCombo* m_combo = nullptr;
};

TEST_F(Trans16ComboTest, ListsTheShapesSortedWithTheirIds) {
    WriteLibrary();
    m_params.shape_id = 0x000F0002;
    HWND page = Open();
    ASSERT_EQ(m_combo->GetCount(), 3);
    ASSERT_EQ(Combo(CB_GETCOUNT), 3);
    // The expected order is by name, not by id.
    const std::uint32_t ids[] = {0x000F0003, 0x000F0002, 0x000F0001};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<std::uint32_t>(Combo(CB_GETITEMDATA, static_cast<WPARAM>(i))), ids[i]) << i;
    // The stored id 0x000F0002 is Bravo, at index 1. Showing the stored choice counts as no
    // change.
    EXPECT_EQ(Combo(CB_GETCURSEL), 1);
    EXPECT_EQ(m_owner.m_changes, 0);

    // A choice is stored and told.
    Combo(CB_SETCURSEL, 2);
    // Only the selection-end notification makes the combo store the id at index 2 (Charlie,
    // 0x000F0001) and tell the owner.
    SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_TRANS16_SHAPE, CBN_SELENDOK),
                reinterpret_cast<LPARAM>(m_combo->GetControlWindow()));
    EXPECT_EQ(m_params.shape_id, 0x000F0001u);
    EXPECT_EQ(m_owner.m_changes, 1);

    // An id the list lacks shows the first shape and stores it: the dialog shows what OK saves.
    m_params.shape_id = 0x000F0009;
    // Refreshing with an id the list lacks selects index 0 and writes its id back into the record,
    // counting a second change.
    m_combo->Refresh(&m_view, page);
    EXPECT_EQ(Combo(CB_GETCURSEL), 0);
    EXPECT_EQ(m_params.shape_id, 0x000F0003u);
    EXPECT_EQ(m_owner.m_changes, 2);
}

TEST_F(Trans16ComboTest, WithoutALibraryTheListIsEmptyAndTheShapeStays) {
    m_params.shape_id = 0x000F1150;
    Open();
    EXPECT_EQ(m_combo->GetCount(), 0);
    EXPECT_EQ(Combo(CB_GETCOUNT), 0);
    // With no items, nothing is selected; the stored id is left as it was and the owner hears
    // nothing.
    EXPECT_EQ(Combo(CB_GETCURSEL), -1);
    EXPECT_EQ(m_params.shape_id, 0x000F1150u);
    EXPECT_EQ(m_owner.m_changes, 0);
}

TEST_F(Trans16ComboTest, TheLibraryIsOpenedReadOnly) {
    WriteLibrary();
    CFxTagFile file;
    // The shared opener reports success and leaves the file read-only.
    ASSERT_EQ(FxOpenShapeLibrary(&file), 1);
    EXPECT_TRUE(file.IsReadOnly());
    file.Release();
}

}  // namespace
