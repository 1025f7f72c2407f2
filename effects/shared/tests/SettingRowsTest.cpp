// The table of rows: defaults, the settings guard against hostile values of every kind,
// the shared sub-records' rows, and the plain controls made from rows.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effects/shared/CFxAngleControl.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxPage.h"
#include "ui/CFxRadioGroup.h"
#include "ui/CFxSlider.h"

namespace {

// Test record: the FxEffectParams header, one field for each row kind, the light sub-record that
// the joined rows cover, and 16 reserved bytes that no row covers.
struct RecordSettingRowsTest {
    FxEffectParams header;
    float level;
    float pos[2];
    std::int32_t shift;
    std::uint32_t count;
    std::uint32_t mode;
    std::uint32_t shape;
    std::uint32_t flags;
    float colour[4];
    char name[8];
    FxLightParams light;
    std::uint8_t reserved[16];
};
// The bytes up to the reserved block. Defaults stores this as the header's used size, and a row
// starting here counts as outside.
constexpr std::uint16_t kUsed = offsetof(RecordSettingRowsTest, reserved);

// Byte offset of a field as the 32-bit offset rows take, including nested members and array
// elements.
#define ZN_AT(field) static_cast<std::uint32_t>(offsetof(RecordSettingRowsTest, field))

// The only values the Shape row accepts. Any other value is held at its default 5, not moved to
// the nearest listed value.
constexpr std::uint32_t kShapes[] = {0, 5, 9};

// Built at compile time: the record's own rows followed by kFxLightRows moved to the light
// sub-record's offset. RowsMakeTheirPlainControls reads the slider setup back: control 100, edit
// box 101 with width 3 and precision 1, label 102, and step 0.5.
constexpr auto kRows = [] {
    auto rows = FxJoinRows(
        std::array{
            FxSettingRow::Float("Level", ZN_AT(level), 2.0f, -10.0f, 10.0f, 0.5f).Slider(100, 101, 3, 1, 102),
            FxSettingRow::Floats("Pos", ZN_AT(pos), {0.25f, 0.75f}, 0.0f, 1.0f).Hidden(),
            FxSettingRow::Int("Shift", ZN_AT(shift), -1, -5, 5),
            FxSettingRow::UInt("Count", ZN_AT(count), 3, 1, 8),
            FxSettingRow::Enum("Mode", ZN_AT(mode), 1, 0, 2).Radios(110, 400),
            FxSettingRow::EnumOf("Shape", ZN_AT(shape), 5, kShapes),
            FxSettingRow::Flags("Flags", ZN_AT(flags), 1, 0x5).CheckBox(120, 410),
            FxSettingRow::Colour("Colour", ZN_AT(colour), 0.2f, 0.4f, 0.6f).ColourButton(130, 131, 132),
            FxSettingRow::Text("Name", ZN_AT(name), sizeof(RecordSettingRowsTest::name), "abc"),
        },
        FxRowsAt(kFxLightRows, ZN_AT(light)));
    // Finds the joined ambient row by its offset and overrides its default; Defaults must then
    // write 30 there.
    FxRowAtOffset(rows, ZN_AT(light.ambient)).floats[0] = 30.0f;
    return rows;
}();

// Zeroes the whole record first, so bytes no row writes, such as reserved, compare equal under
// memcmp. It then sets the header's size and used bytes before writing the defaults.
RecordSettingRowsTest Defaults() {
    RecordSettingRowsTest r;
    std::memset(&r, 0, sizeof r);
    r.header.size = sizeof r;
    r.header.used = kUsed;
    FxWriteSettingDefaults(kRows, &r, sizeof r);
    return r;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfSettingRowsTest = std::numeric_limits<float>::infinity();
// Returns the raw bits, so a held NaN and the expected value compare exactly with EXPECT_EQ; as a
// float, NaN never equals itself.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
// Returns the two's complement bits of an int; for example, −5 becomes 0xFFFFFFFB.
std::uint32_t Bits(std::int32_t i) { return static_cast<std::uint32_t>(i); }

TEST(SettingRowsTest, DefaultsFillTheRowsAndTheTableFitsItsRecord) {
    const RecordSettingRowsTest r = Defaults();
    EXPECT_EQ(r.level, 2.0f);
    EXPECT_EQ(r.pos[1], 0.75f);
    EXPECT_EQ(r.shift, -1);
    EXPECT_EQ(r.shape, 5u);
    EXPECT_EQ(r.colour[3], 1.0f);
    EXPECT_STREQ(r.name, "abc");
    EXPECT_EQ(r.light.ambient, 30.0f);  // the joining table's own default
    EXPECT_EQ(r.light.specular, 50.0f);
    // A record filled from the rows themselves must give no faults.
    EXPECT_TRUE(FxSettingRowFaults(kRows, &r, sizeof r).empty());

    // The check finds a row past the used bytes, an overlap and a default InitParams lacks.
    auto bad = kRows;
    // Pos moved onto Level overlaps it, and Shift moved to kUsed lies past the used bytes. The
    // Shift fault must be reported first.
    bad[1].offset = ZN_AT(level);
    bad[2].offset = kUsed;
    std::vector<std::string> faults = FxSettingRowFaults(bad, &r, sizeof r);
    ASSERT_GE(faults.size(), 2u);
    EXPECT_NE(faults[0].find("Shift at"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("outside"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("overlaps"), std::string::npos) << faults[1];
    // Faults also compare the record passed in with each row's default. Here count is 4 against
    // the row's 3, which gives one fault naming Count.
    RecordSettingRowsTest other = r;
    other.count = 4;
    faults = FxSettingRowFaults(kRows, &other, sizeof other);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("Count"), std::string::npos) << faults[0];
}

TEST(SettingRowsTest, TextDefaultIsCutToItsFieldAndRowsPastTheRecordAreSkipped) {
    // The text row holds 4 bytes, so "longer" is cut to "lon" plus a terminator. The float row at
    // offset 4 ends at byte 8, past the 6-byte record. Neither the defaults nor the guard touch
    // bytes 4 to 7, so they stay 'x'.
    constexpr FxSettingRow rows[] = {FxSettingRow::Text("T", 0, 4, "longer"), FxSettingRow::Float("F", 4, 1.0f, 0, 2)};
    char field[8];
    std::memset(field, 'x', sizeof field);
    FxWriteSettingDefaults(rows, field, 6);
    EXPECT_EQ(std::string(field, 8), std::string("lon\0xxxx", 8));
    FxGuardSettings(rows, field, 6);  // the float row does not fit in 6 bytes
    EXPECT_EQ(std::string(field, 8), std::string("lon\0xxxx", 8));
}

// One hostile value in one field: what the guarded copy holds there.
struct HostileCase {
    // The offset of a 4-byte field, the bits written there, and the bits the guarded copy must
    // hold.
    const char* what;
    std::uint32_t offset;
    std::uint32_t hostile;
    std::uint32_t held;
};

// Each case writes one hostile value into a defaulted record. Non-finite floats go back to their
// default, and finite ones are clamped (1e30 to 10). Ints and unsigned ints are clamped. An enum
// outside its range or list returns to its default rather than the nearest bound, so 4 gives 1.
// Flags keep only the row's bits: 0xFFFFFFFF & 0x5 = 5. Colour parts clamp to [0, 1].
TEST(SettingRowsTest, GuardHoldsEveryKindAndNeverWritesTheHostsBlock) {
    const HostileCase cases[] = {
        {"float NaN", ZN_AT(level), Bits(kNaN), Bits(2.0f)},
        {"float +inf", ZN_AT(level), Bits(kInfSettingRowsTest), Bits(2.0f)},
        {"float -inf", ZN_AT(level), Bits(-kInfSettingRowsTest), Bits(2.0f)},
        {"float 1e30", ZN_AT(level), Bits(1e30f), Bits(10.0f)},
        {"float -1e30", ZN_AT(level), Bits(-1e30f), Bits(-10.0f)},
        {"float in range", ZN_AT(level), Bits(-3.5f), Bits(-3.5f)},
        {"second float NaN", ZN_AT(pos[1]), Bits(kNaN), Bits(0.75f)},
        {"second float 1e30", ZN_AT(pos[1]), Bits(1e30f), Bits(1.0f)},
        {"int below", ZN_AT(shift), Bits(std::numeric_limits<std::int32_t>::min()), Bits(-5)},
        {"int above", ZN_AT(shift), Bits(7), Bits(5)},
        {"uint 0", ZN_AT(count), 0, 1},
        {"uint 0xFFFFFFFF", ZN_AT(count), 0xFFFFFFFF, 8},
        {"enum 4", ZN_AT(mode), 4, 1},
        {"enum 0xFFFFFFFF", ZN_AT(mode), 0xFFFFFFFF, 1},
        {"enum last", ZN_AT(mode), 2, 2},
        {"listed enum 4", ZN_AT(shape), 4, 5},
        {"listed enum 0xFFFFFFFF", ZN_AT(shape), 0xFFFFFFFF, 5},
        {"listed enum 9", ZN_AT(shape), 9, 9},
        {"flags", ZN_AT(flags), 0xFFFFFFFF, 5},
        {"colour NaN", ZN_AT(colour[0]), Bits(kNaN), Bits(0.2f)},
        {"colour +inf", ZN_AT(colour[1]), Bits(kInfSettingRowsTest), Bits(0.4f)},
        {"colour -1e30", ZN_AT(colour[2]), Bits(-1e30f), Bits(0.0f)},
        {"colour alpha 1e30", ZN_AT(colour[3]), Bits(1e30f), Bits(1.0f)},
        {"joined float NaN", ZN_AT(light.ambient), Bits(kNaN), Bits(30.0f)},
        {"joined float 1e30", ZN_AT(light.specular), Bits(1e30f), Bits(100.0f)},
        {"joined colour -inf", ZN_AT(light.color[2]), Bits(-kInfSettingRowsTest), Bits(1.0f)},
        {"joined flags", ZN_AT(light.enable), 0xFFFFFFFF, 1},
        {"joined position -inf", ZN_AT(light.position[0]), Bits(-kInfSettingRowsTest), Bits(1.0f / 3.0f)},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordSettingRowsTest host = Defaults();
        // Every case field is 4 bytes wide, so one 4-byte copy replaces exactly that field.
        std::memcpy(reinterpret_cast<std::uint8_t*>(&host) + c.offset, &c.hostile, 4);
        const RecordSettingRowsTest before = host;
        const RecordSettingRowsTest held = FxGuardedCopy<RecordSettingRowsTest>(&host.header, kRows);
        std::uint32_t got;
        std::memcpy(&got, reinterpret_cast<const std::uint8_t*>(&held) + c.offset, 4);
        EXPECT_EQ(got, c.held);
        // The guard only reads the host's block; it writes nothing but its copy.
        EXPECT_EQ(std::memcmp(&host, &before, sizeof host), 0);
        // Nothing else moved.
        RecordSettingRowsTest expected = Defaults();
        std::memcpy(reinterpret_cast<std::uint8_t*>(&expected) + c.offset, &c.held, 4);
        EXPECT_EQ(std::memcmp(&held, &expected, sizeof held), 0);
    }
}

// Every byte is 0xFF, so the 8-byte name has no terminator and its last byte becomes one. Each
// float is a NaN and goes to its default, and the int reads −1 and stays. The count clamps to 8,
// the mode returns to 1, and the flags are masked to 5.
TEST(SettingRowsTest, GuardEndsAnUnterminatedTextAndHoldsABlockOfAllOnes) {
    RecordSettingRowsTest host;
    std::memset(&host, 0xFF, sizeof host);
    std::memcpy(host.name, "ABCDEFGH", 8);
    const RecordSettingRowsTest held = FxGuardedCopy<RecordSettingRowsTest>(&host.header, kRows);
    EXPECT_EQ(std::string(held.name, 8), std::string("ABCDEFG\0", 8));
    EXPECT_EQ(held.level, 2.0f);  // all ones is a NaN
    EXPECT_EQ(held.shift, -1);    // -1 lies in range
    EXPECT_EQ(held.count, 8u);
    EXPECT_EQ(held.mode, 1u);
    EXPECT_EQ(held.flags, 5u);
    const float grey[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(held.colour[i], grey[i]);
    EXPECT_EQ(held.light.zone, 0xFFFFFFFFu);  // a code the row only carries
    EXPECT_EQ(held.reserved[0], 0xFF);        // no row: copied as it is

    // FxHostileGuardFaults tries its own hostile values on each row, starting from Defaults();
    // each fault it reports fails the test.
    for (const std::string& fault : FxHostileGuardFaults(kRows, Defaults()))
        ADD_FAILURE() << fault;

    // A terminated text is left as it is, bytes after the terminator too.
    std::memcpy(host.name, "ab\0DEFGH", 8);
    EXPECT_EQ(std::memcmp(FxGuardedCopy<RecordSettingRowsTest>(&host.header, kRows).name, "ab\0DEFGH", 8), 0);
}

// Two 16-bit fields side by side: each row writes, checks and holds its own two bytes only.
TEST(SettingRowsTest, SixteenBitEnumsKeepToTheirTwoBytes) {
    // The after field lies right past the two 16-bit fields and no row covers it. Its 0xABABABAB
    // pattern shows whether a row wrote or held four bytes instead of two.
    struct Halves {
        FxEffectParams header;
        std::uint16_t first, second;
        std::uint32_t after;
    };
    constexpr FxSettingRow rows[] = {
        FxSettingRow::Enum16("First", offsetof(Halves, first), 1, 0, 1),
        FxSettingRow::Enum16("Second", offsetof(Halves, second), 0, 0, 3),
    };
    EXPECT_EQ(rows[0].Size(), 2u);
    Halves h;
    std::memset(&h, 0, sizeof h);
    // Used equals the whole size, so both rows lie inside.
    h.header.size = h.header.used = sizeof h;
    h.second = 0xFFFF;
    h.after = 0xABABABAB;
    // The second field starts at 0xFFFF, so reading it as 0 shows the default was written.
    FxWriteSettingDefaults(rows, &h, sizeof h);
    EXPECT_EQ(h.first, 1);
    EXPECT_EQ(h.second, 0);
    EXPECT_EQ(h.after, 0xABABABABu);

    const struct {
        std::uint16_t first, second, held_first, held_second;
    } cases[] = {{0, 3, 0, 3}, {2, 4, 1, 0}, {0xFFFF, 0x8000, 1, 0}};
    // Out-of-range values return to the defaults 1 and 0, not to the nearest bound: 4 gives 0, not
    // 3.
    for (const auto& c : cases) {
        Halves host = h;
        host.first = c.first;
        host.second = c.second;
        const Halves held = FxGuardedCopy<Halves>(&host.header, rows);
        EXPECT_EQ(held.first, c.held_first) << c.first;
        EXPECT_EQ(held.second, c.held_second) << c.second;
        EXPECT_EQ(held.after, 0xABABABABu);
    }
    for (const std::string& fault : FxHostileGuardFaults(rows, h))
        ADD_FAILURE() << fault;
}

// The shared sub-records' rows make what their defaults routines write, inside the
// sub-record, without overlaps.
template <typename Sub, std::size_t N>
std::vector<std::string> SubRecordFaults(const std::array<FxSettingRow, N>& rows, void (*init)(Sub*)) {
    struct Wrapped {
        FxEffectParams header;
        Sub sub;
    } w;
    std::memset(&w, 0, sizeof w);
    w.header.size = w.header.used = sizeof w;
    init(&w.sub);
    return FxSettingRowFaults(FxRowsAt(rows, offsetof(Wrapped, sub)), &w, sizeof w);
}

// Defaults for the back side sub-record: zeroed, the default background bitmap name, and opaque
// mid grey.
void InitBackSide(FxBackSideParams* back) {
    std::memset(back, 0, sizeof *back);
    std::strcpy(back->bitmap, kFxDefaultBackgroundBitmap);
    back->color[0] = back->color[1] = back->color[2] = 0.5f;
    back->color[3] = 1.0f;
}

TEST(SettingRowsTest, SharedSubRecordRowsMatchTheirDefaults) {
    const struct {
        const char* what;
        std::vector<std::string> faults;
    } groups[] = {
        {"light", SubRecordFaults(kFxLightRows, FxInitLightParams)},
        {"shadow", SubRecordFaults(kFxShadowRows, FxShadowParams::SetDefaults)},
        {"tilt", SubRecordFaults(kFxTiltRows, FxInitTiltParams)},
        {"back side", SubRecordFaults(kFxBackSideRows, InitBackSide)},
        {"background", SubRecordFaults(kFxBackgroundRows, FxBackgroundSetDefaults)},
    };
    // Reports each group's faults under its name.
    for (const auto& g : groups)
        for (const std::string& fault : g.faults)
            ADD_FAILURE() << g.what << ": " << fault;
}

// A control made from a row carries the row's key, range and step, and the ids given to .Slider.
// Its offset is the row's offset plus the base passed in. The test deletes each control it makes.
TEST(SettingRowsTest, RowsMakeTheirPlainControls) {
    const std::uint32_t base = 1000;
    auto* slider = dynamic_cast<CFxSlider*>(FxMakeRowControl(kRows[0], nullptr, base));
    ASSERT_NE(slider, nullptr);
    EXPECT_STREQ(slider->GetKey(), "Level");
    EXPECT_EQ(slider->GetDecl().offset, base + ZN_AT(level));
    EXPECT_EQ(slider->GetId(), 100);
    const FxSliderDecl& s = slider->Decl();
    EXPECT_EQ(s.min, -10.0f);
    EXPECT_EQ(s.max, 10.0f);
    EXPECT_EQ(s.step, 0.5f);
    EXPECT_EQ(s.edit_id, 101);
    EXPECT_EQ(s.edit_width, 3);
    EXPECT_EQ(s.edit_precision, 1);
    EXPECT_EQ(s.label_id, 102);
    delete slider;

    constexpr FxSettingRow angle_row =
        FxSettingRow::Float("Turn", 8, 0.0f, -6.0f, 6.0f, 0.5f).Angle(140, 141, 3, 0, 1.5f);
    // The decl keeps the row's range and step, and takes edit id 141 and mark 1.5 from Angle.
    auto* angle = dynamic_cast<CFxAngleControl*>(FxMakeRowControl(angle_row, nullptr));
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->Decl().min, -6.0f);
    EXPECT_EQ(angle->Decl().step, 0.5f);
    EXPECT_EQ(angle->Decl().edit_id, 141);
    EXPECT_EQ(angle->Decl().mark, 1.5f);
    delete angle;

    // Each control kind on the page in the order of the keys; rows without a control and
    // unknown keys add nothing.
    CFxPage page(1, 0, nullptr);
    // Shift has no control and Nothing matches no row, so both are skipped. Pos is a hidden row
    // and still gets a CFxHiddenValue.
    FxAddRowControls(&page, nullptr, kRows, {"Colour", "Shift", "Flags", "Pos", "Mode", "Nothing"});
    std::vector<std::string> keys;
    // Walks the page's control chain in order.
    for (CFxControl* c = page.GetChain(); c; c = c->GetNext())
        keys.push_back(static_cast<CFxParamControl*>(c)->GetKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"Colour", "Flags", "Pos", "Mode"}));
    CFxControl* c = page.GetChain();
    EXPECT_NE(dynamic_cast<CFxColorControl*>(c), nullptr);
    EXPECT_NE(dynamic_cast<CFxCheckBox*>(c = c->GetNext()), nullptr);
    EXPECT_NE(dynamic_cast<CFxHiddenValue*>(c = c->GetNext()), nullptr);
    EXPECT_NE(dynamic_cast<CFxRadioGroup*>(c->GetNext()), nullptr);
    // Mode's row has radios, not a slider, and FxMakeRowSlider gives null for it.
    EXPECT_EQ(FxMakeRowSlider(kRows, "Mode", nullptr), nullptr);
}

}  // namespace
