// Configure of the kinds test effect through the host harness and the real common
// library, driven by injected input: a slider dragged and typed, a colour from the
// scripted chooser, the Background page's Advanced side page; and the same values through
// a preset in preset mode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/testing/DialogInput.h"
#include "ui/testing/FindControl.h"
#include "ui/testing/UiKindsEffect.h"

namespace {

namespace fs = std::filesystem;

// Load, Save and the name box sit on the preset page.
constexpr WORD kIdOkUiKindsEffectTest = 3001;
constexpr WORD kIdPresetName = 3154;
constexpr WORD kIdPresetLoad = 3150;
constexpr WORD kIdPresetSave = 3152;

// Drags the trackbar's thumb past its right end.
void DragToEnd(HWND dialog, int id) {
    HWND bar = FindControl(dialog, id);
    ASSERT_NE(bar, nullptr);
    RECT thumb{}, channel{};
    SendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessage(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // Presses the thumb's middle and moves in 8-pixel steps to 30 pixels past the channel's end,
    // so the slider ends at its maximum. ExpectEdited wants 100 for both level and high.
    const int y = (thumb.top + thumb.bottom) / 2;
    zn::user::InjectMouseDown(VK_LBUTTON, zn::user::ScreenPoint(bar, POINT{(thumb.left + thumb.right) / 2, y}));
    for (int x = thumb.right; x < channel.right + 30; x += 8)
        zn::user::InjectMouseMove(zn::user::ScreenPoint(bar, POINT{x, y}));
    zn::user::InjectMouseUp(VK_LBUTTON, zn::user::ScreenPoint(bar, POINT{channel.right + 30, y}));
    zn::user::PumpMessages();
}

// The chooser answers 0x00FF8000.
void ScriptChooser() {
    // Red 0, green 0x80 and blue 0xFF appear in ExpectEdited as 0, 128/255 ≈ 0.50196 and 1.0.
    // Posting IDOK closes the chooser after the fields are filled.
    zn::user::SetDialogScript([](HWND chooser) {
        SetDlgItemInt(chooser, ZN_IDC_COLOR_RED, 0x00, FALSE);
        SetDlgItemInt(chooser, ZN_IDC_COLOR_GREEN, 0x80, FALSE);
        SetDlgItemInt(chooser, ZN_IDC_COLOR_BLUE, 0xFF, FALSE);
        PostMessage(chooser, WM_COMMAND, IDOK, 0);
    });
}

int Width(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.right - r.left;
}

class UiKindsEffectTest : public ::testing::Test {
protected:
    UiKindsEffectTest() : m_harness(fs::path(std::getenv("ZN_DIST_DIR")) / "Orvanta.so") {}

    void SetUp() override {
        fs::create_directories(m_harness.DestDir() / "Presets");
        ASSERT_TRUE(m_harness.Load(fs::path(std::getenv("ZN_BINARY_DIR")) / "testlibs" / "UiKindsEffect.so"));
        m_effect = m_harness.Create();
        ASSERT_NE(m_effect, nullptr);
        m_block = zn::testing::FxHostHarness::DefaultSettings(m_effect);
        // Every test starts in plain mode. The preset test switches the mode on before Configure.
        PresetMode(0);
    }
    void TearDown() override {
        zn::user::ClearDialogScripts();
        if (m_effect)
            m_harness.Release(m_effect);
    }

    static void PresetMode(DWORD on) {
        zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\ZNTP", "PresetMode", on);
    }
    FxUiKindsParams& P() { return *reinterpret_cast<FxUiKindsParams*>(m_block.data() + kFxSettingsHeaderSize); }
    // The request lives on the stack for this one call and carries no frame callback.
    int Configure() {
        FxDialogRequest request{};
        request.preview_rate = 30;
        request.preview_duration = 1.0f;
        return m_effect->Configure(&request, reinterpret_cast<FxSettingsBlock*>(m_block.data()));
    }
    bool SumIsZero() const { return FxSumDwords(m_block.data(), static_cast<DWORD>(m_block.size())) == 0; }

    // The edits every run makes; tabs counted from `first` (the kinds page).
    void Edit(HWND dialog, int first) {
        ClickTab(dialog, first);
        DragToEnd(dialog, kUiKindsLevel);
        // Enter in the edit commits the value and leaves the dialog open.
        HWND gain = FindControl(dialog, kUiKindsGainEdit);
        // The gain box's parent page is found from the control itself.
        zn::user::TypeIntoDlgItem(GetParent(gain), kUiKindsGainEdit, "33");
        zn::user::InjectKey(VK_RETURN);
        zn::user::PumpMessages();
        // Enter must commit without closing: the dialog stays visible and gain is already 33 in
        // the block.
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(P().gain, 33.0f);
        ScriptChooser();
        // The colour button opens the chooser, which consumes the script queued just before. A
        // pending count of zero shows it ran.
        Click(dialog, kUiKindsColour);
        EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);

        ClickTab(dialog, first + 1);
        Click(dialog, FX_ID_BKG_BITMAP);
        // Opening Advanced must widen the dialog. Speed 50 and direction button +2 are set on the
        // side page; the button gives animation 2 in ExpectEdited. Closing Advanced restores the
        // width and destroys the side page's controls.
        const int plain = Width(dialog);
        Click(dialog, FX_ID_BKG_ADVANCED);
        EXPECT_GT(Width(dialog), plain) << "the side page widens the dialog";
        Type(dialog, FX_ID_BKG_SPEED_EDIT, "50");
        Click(dialog, FX_ID_BKG_DIRECTION + 2);
        Click(dialog, FX_ID_BKG_ADVANCED);
        EXPECT_EQ(Width(dialog), plain);
        EXPECT_EQ(FindControl(dialog, FX_ID_BKG_SPEED_EDIT), nullptr);
    }
    void ExpectEdited() {
        EXPECT_EQ(P().level, 100.0f);
        EXPECT_EQ(P().high, 100.0f);
        EXPECT_EQ(P().gain, 33.0f);
        EXPECT_EQ(P().colour[0], 0.0f);
        EXPECT_NEAR(P().colour[1], 0.50196f, 1e-5);
        EXPECT_EQ(P().colour[2], 1.0f);
        EXPECT_EQ(P().colour[3], 0.5f);
        EXPECT_EQ(P().background.contents, FX_BKG_BITMAP);
        EXPECT_EQ(P().background.speed, 50.0f);
        EXPECT_EQ(P().background.animation, 2u);
    }

    zn::testing::FxHostHarness m_harness;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_block;
};

TEST_F(UiKindsEffectTest, ConfigureKeepsEveryEditWithAValidChecksum) {
    bool ran = false;
    zn::user::SetDialogScript([&](HWND dialog) {
        ran = true;
        Edit(dialog, 2);  // the test effect's two pages come first
        Click(dialog, kIdOkUiKindsEffectTest);
    });
    EXPECT_EQ(Configure(), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    ExpectEdited();
    EXPECT_TRUE(SumIsZero());
}

TEST_F(UiKindsEffectTest, PresetModeValuesSurviveSaveScrambleAndLoad) {
    PresetMode(1);
    bool ran = false;
    zn::user::SetDialogScript([&](HWND dialog) {
        ran = true;
        // Tabs: presets, the test effect's two pages, kinds, Background, General. The
        // pages' "keep out of presets" boxes are cleared first.
        ClickTab(dialog, 3);
        zn::user::ClickDlgItem(GetParent(FindControl(dialog, kUiKindsCheck)), 3009);
        ClickTab(dialog, 4);
        zn::user::ClickDlgItem(GetParent(FindControl(dialog, FX_ID_BKG_COLOR)), 3009);
        Edit(dialog, 3);
        ClickTab(dialog, 0);
        HWND presets = GetParent(FindControl(dialog, kIdPresetName));
        zn::user::TypeIntoDlgItem(presets, kIdPresetName, "K1");
        zn::user::ClickDlgItem(presets, kIdPresetSave);
        zn::user::PumpMessages();

        // Scrambled behind the dialog's back, then the preset loaded again.
        P().level = 5.0f;
        P().high = 6.0f;
        P().gain = 1.0f;
        P().colour[1] = 0.9f;
        P().background.contents = FX_BKG_SOURCE_B;
        P().background.speed = 7.0f;
        P().background.animation = 6;
        // The name is retyped before Load, so Load reads K1.
        zn::user::TypeIntoDlgItem(presets, kIdPresetName, "K1");
        zn::user::ClickDlgItem(presets, kIdPresetLoad);
        zn::user::PumpMessages();
        ExpectEdited();
        Click(dialog, kIdOkUiKindsEffectTest);
    });
    EXPECT_EQ(Configure(), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    // After OK the loaded values stay in the block and the checksum is valid.
    ExpectEdited();
    EXPECT_TRUE(SumIsZero());
}

}  // namespace
