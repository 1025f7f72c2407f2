// The overscan rule: the editor frame's active area from the user's Overscan setting.

#include <gtest/gtest.h>

#include "fxcore/FxCommonClient.h"
#include "organizer/VxOverscan.h"
#include "platform/registry/Registry.h"

namespace {

// One row of the rule: the setting, frame size, optional table area (used only when with_table),
// the divisors and the expected rectangle as x, y, width, height.
struct Case {
    const char* name;
    VxOverscanSetting setting;
    int width, height;
    bool with_table;
    VxRect table;
    int x_divisor, y_divisor;
    VxRect expected;
};

// An area 8 pixels in from each side of a 720 by 576 frame: 8 + 704 + 8 = 720.
constexpr VxRect kTable{8, 8, 704, 560};

// In the percent row 10% of 720 is 72 on each side, leaving 576, and 5% of 576 is 28.8, kept as
// 28. Each margin stops at (size − 32) / 2, so 5000-pixel margins give x 344 = (720 − 32) / 2 and
// width 32, and a side already below 32 keeps no margins. With y divisor 2 the vertical margins 20
// and 10 become 10 and 5, leaving 288 − 15 = 273.
const Case kCases[] = {
    {"percent", {4, 0, 10, 10, 5, 5}, 720, 576, true, kTable, 1, 1, {72, 28, 576, 520}},
    {"percent without a table", {4, 0, 10, 10, 5, 5}, 720, 576, false, {}, 1, 1, {72, 28, 576, 520}},
    {"percent, flags 1, no table", {4, 1, 10, 10, 5, 5}, 720, 576, false, {}, 1, 1, {0, 0, 720, 576}},
    {"mode 0", {0, 0, 10, 10, 5, 5}, 720, 576, true, kTable, 1, 1, {0, 0, 720, 576}},
    {"mode 1 with a table", {1, 1, 0, 0, 0, 0}, 720, 576, true, kTable, 1, 1, kTable},
    {"mode 1 without a table", {1, 0, 0, 0, 0, 0}, 720, 576, false, {}, 1, 1, {0, 0, 720, 576}},
    {"mode 1, empty table area", {1, 0, 0, 0, 0, 0}, 720, 576, true, {8, 8, 0, 560}, 1, 1, {0, 0, 720, 576}},
    {"mode 1, table area leaves the frame", {1, 0, 0, 0, 0, 0}, 720, 288, true, {8, 8, 704, 560}, 1, 1,
     {0, 0, 720, 288}},
    {"pixels", {2, 0, 16, 24, 10, 20}, 720, 576, true, kTable, 1, 1, {16, 20, 680, 546}},
    {"pixels of a field", {3, 0, 16, 24, 10, 20}, 720, 288, true, kTable, 1, 2, {16, 10, 680, 273}},
    {"mode 5", {5, 0, 10, 10, 5, 5}, 720, 576, true, kTable, 1, 1, {0, 0, 720, 576}},
    {"negative margins", {2, 0, -40, -1, -7, -100}, 720, 576, true, kTable, 1, 1, {0, 0, 720, 576}},
    {"oversize margins", {2, 0, 5000, 5000, 5000, 5000}, 720, 576, true, kTable, 1, 1, {344, 272, 32, 32}},
    {"oversize percent", {4, 0, 90, 0, 0, 100}, 720, 576, true, kTable, 1, 1, {344, 272, 376, 304}},
    {"huge percent", {4, 0, 0x7FFFFFFF, 0, 0, 0}, 720, 576, true, kTable, 1, 1, {344, 0, 376, 576}},
    {"width below 32", {2, 0, 4, 4, 4, 4}, 20, 576, true, {0, 0, 20, 576}, 1, 1, {0, 4, 20, 568}},
    {"height below 32", {4, 0, 10, 10, 10, 10}, 720, 16, true, {0, 0, 720, 16}, 1, 1, {72, 0, 576, 16}},
};

TEST(VxOverscanTest, RuleAsATable) {
    for (const Case& c : kCases) {
        EXPECT_EQ(VxOverscanRectFor(c.setting, c.width, c.height, c.with_table ? &c.table : nullptr, c.x_divisor,
                                    c.y_divisor),
                  c.expected)
            << c.name;
    }
}

TEST(VxOverscanTest, SettingFromTheRegistry) {
    // Written before the key is opened and the value deleted, so each run starts with the value
    // missing.
    zn::registry::WriteBinary(HKEY_CURRENT_USER, kFxProductKey, kVxOverscanValue, nullptr, 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kFxProductKey, 0, KEY_ALL_ACCESS, &key), 0);
    RegDeleteValue(key, kVxOverscanValue);
    // Missing: mode 1, flags 1; the table's area when there is one, else the whole frame.
    EXPECT_EQ(VxGetOverscanRect(720, 576, &kTable, 1, 1), kTable);
    EXPECT_EQ(VxGetOverscanRect(720, 576, nullptr, 1, 1), (VxRect{0, 0, 720, 576}));

    const VxOverscanSetting percent{4, 0, 10, 10, 5, 5};
    zn::registry::WriteBinary(HKEY_CURRENT_USER, kFxProductKey, kVxOverscanValue, &percent, sizeof(percent));
    EXPECT_EQ(VxGetOverscanRect(720, 576, &kTable, 1, 1), (VxRect{72, 28, 576, 520}));
    // A value of another length counts as missing.
    zn::registry::WriteBinary(HKEY_CURRENT_USER, kFxProductKey, kVxOverscanValue, &percent, 20);
    EXPECT_EQ(VxGetOverscanRect(720, 576, &kTable, 1, 1), kTable);
    // Removed again so the setting does not carry over to later tests.
    RegDeleteValue(key, kVxOverscanValue);
    RegCloseKey(key);
}

}  // namespace
