// The effect's host operations that run the configuration framework, through the test
// plug-in and the real common library: Configure with scripted input, and the preset
// operations without any window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "ui/testing/FindControl.h"
#include "ui/testing/UiTestEffect.h"
#include "ui/tests/UiEffectFixture.h"

namespace {

namespace fs = std::filesystem;

fs::path ScreensUiEffectTest() { return fs::path(std::getenv("ZN_BINARY_DIR")) / "screens"; }

// These are dialog control ids. OK makes Configure return 1 and Cancel makes it return 0, as the
// tests check. kIdReverse sits on the General page.
constexpr WORD kIdTabs = 3180;
constexpr WORD kIdOkUiEffectTest = 3001;
constexpr WORD kIdCancelUiEffectTest = 3002;
constexpr WORD kIdReverse = 3481;
const std::string kGuiKeyUiEffectTest = std::string(kFxProductKey) + "\\GUI";

// An ASSERT inside a void helper only returns from the helper, so the test records the failure
// with the id but the caller keeps running.
void ClickControl(HWND dialog, int id) {
    HWND control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    zn::user::InjectClick(zn::user::ScreenPoint(control));
}

// Clicks the centre of the tab's rectangle: for {10,0,70,20} the click lands at (40,10). A failed
// TCM_GETITEMRECT, such as for an index past the last tab, fails the test.
void ClickTab(HWND dialog, int index) {
    HWND tabs = GetDlgItem(dialog, kIdTabs);
    RECT r{};
    ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    zn::user::InjectClick(zn::user::ScreenPoint(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
}

// Reads the file in binary so the "\r\n" line ends survive for the searches below. A missing file
// yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The header sits at offset 0 and the parameters start kFxSettingsHeaderSize bytes in. Both
// references alias the vector's buffer.
FxUiTestParams& Params(std::vector<std::uint8_t>& block) {
    return *reinterpret_cast<FxUiTestParams*>(block.data() + kFxSettingsHeaderSize);
}
FxSettingsHeader& Header(std::vector<std::uint8_t>& block) { return *reinterpret_cast<FxSettingsHeader*>(block.data()); }
// A block is consistent when its dwords sum to zero. Every write by the framework must keep this.
bool SumIsZero(const std::vector<std::uint8_t>& block) {
    return FxSumDwords(block.data(), static_cast<DWORD>(block.size())) == 0;
}

class UiEffectTest : public UiEffectFixture {
protected:
    fs::path PresetFile(const char* extension) const {
        return m_harness.DestDir() / "Presets" / (std::string(kUiTestEffectName) + "." + extension);
    }
};

// Tab 0 is the first page outside preset mode (no preset page), tab 2 the General page.
void EditFlagAndReverse(HWND dialog, WORD close_id) {
    // Makes the same edits for OK and Cancel runs: check flag A on tab 0, toggle Reverse on
    // General, then close with the given button.
    ClickControl(dialog, kUiTestCheckA);
    ClickTab(dialog, 2);
    ClickControl(dialog, kIdReverse);
    ClickControl(dialog, close_id);
}

TEST_F(UiEffectTest, OkKeepsTheEditsWithAFreshStampAndRemembersPlaceAndTab) {
    const std::vector<std::uint8_t> before = m_block;
    zn::user::SetDialogScript([](HWND dialog) {
        fs::create_directories(ScreensUiEffectTest());
        EXPECT_TRUE(zn::user::SaveWindowPng(dialog, ScreensUiEffectTest() / "ui-306-main.png"));
        EditFlagAndReverse(dialog, kIdOkUiEffectTest);
    });
    // A pending count of zero shows that the dialog actually ran the script.
    EXPECT_EQ(Configure(), 1);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_EQ(Params(m_block).flag_a, 1);
    // Only the Reverse bit may change. The expected flags are the default flags with
    // FX_SETTINGS_REVERSE added.
    EXPECT_EQ(Header(m_block).flags, (reinterpret_cast<const FxSettingsHeader*>(before.data())->flags) | FX_SETTINGS_REVERSE);
    // OK restamps the block and rewrites its checksum, so neither stamp field may stay
    // kFxStampUnset.
    EXPECT_NE(Header(m_block).stamp_counter, kFxStampUnset);
    EXPECT_NE(Header(m_block).stamp_time, kFxStampUnset);
    EXPECT_TRUE(SumIsZero(m_block));
    DWORD type = 0;
    // The sentinel default only comes back if no WinPos value was written.
    EXPECT_NE(zn::registry::ReadDword(HKEY_CURRENT_USER, kGuiKeyUiEffectTest, "WinPos", 0xDEADBEEF), 0xDEADBEEFu);
    // The tab read back is 2, the General tab that was showing when OK was pressed. 99 is a
    // default that cannot pass.
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, kGuiKeyUiEffectTest + "\\" + kUiTestEffectName, "Tab", 99), 2u);
    (void)type;
}

TEST_F(UiEffectTest, CancelGivesTheBlockBackByteForByte) {
    const std::vector<std::uint8_t> before = m_block;
    zn::user::SetDialogScript([](HWND dialog) { EditFlagAndReverse(dialog, kIdCancelUiEffectTest); });
    EXPECT_EQ(Configure(), 0);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    // Cancel must undo edits that already reached the block, so every byte, including stamps and
    // checksum, equals the copy.
    EXPECT_EQ(m_block, before);
}

TEST_F(UiEffectTest, PresetModeSavesLoadsAndDeletesThroughThePresetPage) {
    // Overrides the fixture's 0 before Configure, so the preset page becomes tab 0 and the
    // effect's pages shift by one.
    zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\ZNTP", "PresetMode", 1);
    const fs::path fip = PresetFile("FIP");
    // Pumps first, so the save or delete finishes writing before the file is read.
    auto pump_and_read = [&fip]() {
        zn::user::PumpMessages();
        return ReadFile(fip);
    };
    // Cuts out one section up to and including the "\r\n" before the next "[". For
    // "[A]\r\nX=1\r\n[B]" and A: start is 0, end is 8, and the result is "[A]\r\nX=1\r\n". A
    // missing section gives "".
    auto section = [](const std::string& text, const std::string& name) {
        const std::size_t start = text.find("[" + name + "]\r\n");
        if (start == std::string::npos)
            return std::string();
        const std::size_t end = text.find("\r\n[", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    };
    bool ran = false;
    zn::user::SetDialogScript([&](HWND dialog) {
        ran = true;
        // Tabs in preset mode: presets, the two pages, General.
        HWND presets = GetParent(FindControl(dialog, 3154));
        HWND first = GetParent(FindControl(dialog, kUiTestCheckA));
        ClickTab(dialog, 1);
        // 3009 clears this page's keep-out-of-presets box, so FlagA is saved while the second
        // page's FlagB stays out.
        zn::user::ClickDlgItem(first, 3009);
        zn::user::ClickDlgItem(first, kUiTestCheckA);
        ClickTab(dialog, 0);
        zn::user::TypeIntoDlgItem(presets, 3154, "PM1");
        zn::user::ClickDlgItem(presets, 3152);
        std::string saved = section(pump_and_read(), "PM1");
        EXPECT_NE(saved.find("Application=Preset\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("Version=10002\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("FlagA=1\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("Reverse=0\r\n"), std::string::npos) << saved;
        // The second page keeps its box checked: its value stays out.
        EXPECT_EQ(saved.find("FlagB"), std::string::npos) << saved;

        // Unchecking reaches m_block at once, before OK, which gives the load below a value to
        // restore.
        ClickTab(dialog, 1);
        zn::user::ClickDlgItem(first, kUiTestCheckA);
        zn::user::PumpMessages();
        EXPECT_EQ(Params(m_block).flag_a, 0);
        ClickTab(dialog, 0);
        HWND list = GetDlgItem(presets, 3155);
        // Selects PM1 by clicking 5 pixels into its row. Selecting it fills the name box, and 3150
        // then loads it without changing the file's section.
        const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PM1"));
        RECT item{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        zn::user::InjectClick(zn::user::ScreenPoint(list, POINT{item.left + 5, (item.top + item.bottom) / 2}));
        zn::user::PumpMessages();
        char name[64] = {};
        GetDlgItemText(presets, 3154, name, sizeof(name));
        EXPECT_STREQ(name, "PM1");
        zn::user::ClickDlgItem(presets, 3150);
        EXPECT_EQ(section(pump_and_read(), "PM1"), saved);
        EXPECT_EQ(Params(m_block).flag_a, 1);

        // Queued for the next dialog to open: the confirmation raised by 3153's delete, which it
        // accepts.
        zn::user::SetDialogScript([](HWND box) { PostMessage(box, WM_COMMAND, IDOK, 0); });
        zn::user::ClickDlgItem(presets, 3153);
        EXPECT_EQ(section(pump_and_read(), "PM1"), "");
        EXPECT_NE(ReadFile(fip).find("[Default]\r\n"), std::string::npos);
        ClickControl(dialog, kIdOkUiEffectTest);
    });
    EXPECT_EQ(Configure(), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
}

TEST_F(UiEffectTest, SavedPresetComesBackByIndexWithoutWindows) {
    auto* block = reinterpret_cast<FxSettingsBlock*>(m_block.data());
    Params(m_block).flag_a = 1;
    Params(m_block).flag_b = 0;
    Header(m_block).flags |= FX_SETTINGS_REVERSE;
    // With no kind given, SavePreset writes into the effect's FIP file under Presets.
    ASSERT_EQ(m_effect->SavePreset("X", block, nullptr), 1);
    const std::string text = ReadFile(PresetFile("FIP"));
    EXPECT_NE(text.find("[X]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FlagA=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FlagB=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Reverse=1\r\n"), std::string::npos) << text;

    std::vector<std::uint8_t> loaded(m_block.size());
    auto* target = reinterpret_cast<FxSettingsBlock*>(loaded.data());
    char name[64] = {};
    int index = 0;
    // A null target only fetches the name at each index. The loop ends at "X" or when LoadPreset
    // returns 0; in the second case the assert below fails.
    while (m_effect->LoadPreset(index, name, nullptr, nullptr) && std::strcmp(name, "X") != 0)
        ++index;
    ASSERT_STREQ(name, "X");
    // The target starts zeroed, so the stamp and the zero checksum checked below must come from
    // the load.
    ASSERT_NE(m_effect->LoadPreset(index, name, target, nullptr), 0);
    EXPECT_EQ(Params(loaded).flag_a, 1);
    EXPECT_EQ(Params(loaded).flag_b, 0);
    EXPECT_TRUE(Header(loaded).flags & FX_SETTINGS_REVERSE);
    EXPECT_NE(Header(loaded).stamp_time, kFxStampUnset);
    EXPECT_TRUE(SumIsZero(loaded));

    // Past the last preset: 0 and the defaults.
    EXPECT_EQ(m_effect->LoadPreset(index + 1, name, target, nullptr), 0);
    // The defaults have flag_b 1, not X's 0, which shows the block was overwritten.
    EXPECT_EQ(Params(loaded).flag_a, 0);
    EXPECT_EQ(Params(loaded).flag_b, 1);
}

// A kind holding a file path sends both save and load to that file instead of the FIP file. Index
// 0 there is "Mine".
TEST_F(UiEffectTest, AFileNameKindNamesThePresetFile) {
    const fs::path file = m_harness.DestDir() / "mine.fix";
    const std::string kind = file.string();
    Params(m_block).flag_a = 1;
    ASSERT_EQ(m_effect->SavePreset("Mine", reinterpret_cast<FxSettingsBlock*>(m_block.data()), kind.c_str()), 1);
    EXPECT_FALSE(fs::exists(PresetFile("FIP")));
    EXPECT_NE(ReadFile(file).find("Effect=UiTest\r\n"), std::string::npos);
    std::vector<std::uint8_t> loaded(m_block.size());
    char name[64] = {};
    ASSERT_NE(m_effect->LoadPreset(0, name, reinterpret_cast<FxSettingsBlock*>(loaded.data()), kind.c_str()), 0);
    EXPECT_STREQ(name, "Mine");
    EXPECT_EQ(Params(loaded).flag_a, 1);
}

}  // namespace
