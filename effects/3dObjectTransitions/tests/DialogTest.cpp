// Configure of trans31 through the host harness and the real common library over an
// object library written for the test: the material page's slots and labels, the light
// selector, the fade page's conditions and linked times, OK and Cancel; each page saved
// as a picture in screens/trans31.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsIds.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsPages.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "scene/testing/ObjectLibraryFixture.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/testing/DialogInput.h"
#include "ui/testing/FindControl.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::scene::testing;

// OK and Cancel of the main dialog; OK makes Configure return 1 and Cancel makes it return 0.
constexpr WORD kIdOk = 3001;
constexpr WORD kIdCancel = 3002;
// Tab indexes, in the order Fx3dObjectTransitionsPages adds the pages.
enum Tab { kLightsTab, kBackgroundTab, kFadesTab, kMaterialTab };

fs::path Screens() { return zn::testing::BinaryDir() / "screens" / "trans31"; }

// "<missing>" tells a missing control apart from an empty one.
std::string Text(HWND dialog, int id) {
    HWND control = FindControl(dialog, id);
    if (!control)
        return "<missing>";
    char text[260] = {};
    GetWindowText(control, text, sizeof text);
    return text;
}

// A missing control counts as disabled.
bool Enabled(HWND dialog, int id) {
    HWND control = FindControl(dialog, id);
    return control && IsWindowEnabled(control);
}

void Save(HWND dialog, const char* name) {
    fs::create_directories(Screens());
    EXPECT_TRUE(zn::user::SaveWindowPng(dialog, Screens() / name)) << name;
}

// Each test loads a fresh host and effect; m_block holds the settings block that Configure edits.
class Trans31DialogTest : public ::testing::Test {
protected:
    Trans31DialogTest() : m_host(zn::testing::DistDir() / "Orvanta.so") {}

    void SetUp() override {
        // Writes the test's object library under the host's Artwork/Objects, named as in
        // kFxObjectLibraryPath.
        const fs::path library = m_host.DestDir() / "Artwork" / "Objects" / "3dObjectTransitions.KWO";
        fs::create_directories(library.parent_path());
        const zn::Result<void> written = TexturesLibrary().Write(library);
        ASSERT_TRUE(written) << written.Err().text;
        fs::create_directories(m_host.DestDir() / "Presets");
        // The preview's stage.
        fs::create_directory_symlink(zn::testing::DistDir() / "Stages", m_host.DestDir() / "Stages");
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / "trans31.so"));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
        // Starts from the effect's defaults, then picks kTop, whose textures the material page is
        // expected to list as a, b and c.
        m_block = zn::testing::FxHostHarness::DefaultSettings(m_effect);
        P().object_id = kTop;
    }
    // Clears any scripts left when a test stops before the dialog runs them, so they cannot reach
    // the next test.
    void TearDown() override {
        zn::user::ClearDialogScripts();
        if (m_effect)
            m_host.Release(m_effect);
    }

    Fx3dObjectTransitionsParams& P() {
        // The record starts after the settings header.
        return *reinterpret_cast<Fx3dObjectTransitionsParams*>(m_block.data() + kFxSettingsHeaderSize);
    }
    // Runs the effect's dialog on m_block; the scripted dialog chooses between OK and Cancel.
    int Configure() {
        FxDialogRequest request{};
        request.preview_rate = 30;
        request.preview_duration = 1.0f;
        return m_effect->Configure(&request, reinterpret_cast<FxSettingsBlock*>(m_block.data()));
    }
    // After OK the test expects the block's 32-bit words to sum to 0.
    bool SumIsZero() const { return FxSumDwords(m_block.data(), static_cast<DWORD>(m_block.size())) == 0; }

    zn::testing::FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_block;
};

TEST_F(Trans31DialogTest, MaterialPageShowsTheObjectsTexturesAndCancelKeepsTheBlock) {
    // Slot 4 is past the object's three textures, so Refresh sets texture_active to 0 and radio 0
    // is checked, yet Cancel still leaves 4 in the block.
    P().texture_active = 4;
    P().slots[0].replace = 1;
    P().slots[0].source = FX_TEXSRC_VIDEO_B;
    P().slots[1].replace = 0;
    P().slots[2].replace = 1;
    P().slots[2].source = FX_TEXSRC_BITMAP;
    std::strcpy(P().slots[2].bitmap, ".\\Artwork\\Backgrounds\\pic.bmp");
    auto* header = reinterpret_cast<FxSettingsHeader*>(m_block.data());
    // The checksum is stored before the copy, so the comparison after Cancel covers it too.
    CFxCommonClient::StoreChecksum(m_block.data(), static_cast<DWORD>(m_block.size()), &header->checksum);
    const std::vector<std::uint8_t> before = m_block;

    bool ran = false;
    ScriptMainDialog([&](HWND dialog) {
        ran = true;
        ClickTab(dialog, kMaterialTab);
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_NAME), "a");
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_NAME + 1), "b");
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_NAME + 2), "c");
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_NAME + 3), "");
        for (int n = 0; n < kFxTextureSlots; ++n)
            EXPECT_EQ(Enabled(dialog, IDC_OBJECT_TEXTURE_ACTIVE + n), n < 3) << n;
        // The radio's own page is queried, since the radios sit on a child page of the dialog.
        EXPECT_EQ(IsDlgButtonChecked(GetParent(FindControl(dialog, IDC_OBJECT_TEXTURE_ACTIVE)), IDC_OBJECT_TEXTURE_ACTIVE),
                  BST_CHECKED);
        // Slot labels: video B, not replaced, a picture, and none for a slot the object lacks.
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_LABEL), "视频B");
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_LABEL + 1), "原始");
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_LABEL + 2), "位图: pic.bmp");
        // Slot 4 has no texture on this object, so it has no label and no replace box.
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_LABEL + 4), "");
        EXPECT_FALSE(Enabled(dialog, IDC_OBJECT_TEXTURE_REPLACE + 4));
        Save(dialog, "150-material.png");

        // The side page is for a replaced slot: slot 0 is, slot 1 is not until its box is ticked.
        EXPECT_TRUE(Enabled(dialog, IDC_OBJECT_TEXTURE_ADVANCED));
        // Choosing slot 1, which is not replaced, disables the side page button.
        Click(dialog, IDC_OBJECT_TEXTURE_ACTIVE + 1);
        EXPECT_FALSE(Enabled(dialog, IDC_OBJECT_TEXTURE_ADVANCED));
        HWND page = GetParent(FindControl(dialog, IDC_OBJECT_TEXTURE_ACTIVE));
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_OBJECT_TEXTURE_ACTIVE), BST_UNCHECKED);
        // Ticking replace on slot 1 gives it the bitmap label with no file and enables the side
        // page.
        Click(dialog, IDC_OBJECT_TEXTURE_REPLACE + 1);
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_LABEL + 1), "位图: ");
        EXPECT_TRUE(Enabled(dialog, IDC_OBJECT_TEXTURE_ADVANCED));
        Click(dialog, IDC_OBJECT_TEXTURE_ADVANCED);
        ASSERT_NE(FindControl(dialog, IDC_OBJECT_TEXTURE_TYPE), nullptr);
        // Switching the type to video changes the label and disables the bitmap choice.
        Click(dialog, IDC_OBJECT_TEXTURE_TYPE);
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_LABEL + 1), "视频");
        EXPECT_FALSE(Enabled(dialog, IDC_OBJECT_TEXTURE_BMP));
        Save(dialog, "151-texture.png");
        Click(dialog, IDC_OBJECT_TEXTURE_ADVANCED);
        Click(dialog, kIdCancel);
    });
    // Cancel returns 0, and every edit made in the script is gone from the block.
    EXPECT_EQ(Configure(), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_EQ(m_block, before);
}

TEST_F(Trans31DialogTest, LightsBackgroundAndFadesEditTheBlock) {
    P().slots[0].replace = 1;
    // The AVI label shows the file name without its folder.
    P().slots[0].source = FX_TEXSRC_AVI;
    std::strcpy(P().slots[0].avi, "./Clips/run.avi");
    bool ran = false;
    ScriptMainDialog([&](HWND dialog) {
        ran = true;
        ClickTab(dialog, kMaterialTab);
        EXPECT_EQ(Text(dialog, IDC_OBJECT_TEXTURE_LABEL), "AVI: run.avi");
        ClickTab(dialog, kLightsTab);
        // Use Custom Lights defaults to 0, so the selector and its children start disabled.
        EXPECT_FALSE(Enabled(dialog, IDC_TRANS31_LIGHT_SELECTOR));
        EXPECT_FALSE(Enabled(dialog, IDC_TRANS31_LIGHT_DEPTH));
        Click(dialog, IDC_TRANS31_USE_CUSTOM_LIGHTS);
        EXPECT_TRUE(Enabled(dialog, IDC_TRANS31_LIGHT_SELECTOR));
        EXPECT_TRUE(Enabled(dialog, IDC_TRANS31_LIGHT_DEPTH));
        HWND combo = FindControl(dialog, IDC_TRANS31_LIGHT_SELECTOR);
        ASSERT_NE(combo, nullptr);
        // Two entries, one per light.
        EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL sends no notification, so the test sends the selection message itself.
        SendMessage(GetParent(combo), WM_COMMAND, MAKEWPARAM(IDC_TRANS31_LIGHT_SELECTOR, CBN_SELENDOK),
                    reinterpret_cast<LPARAM>(combo));
        zn::user::PumpMessages();
        EXPECT_EQ(IsDlgButtonChecked(GetParent(combo), IDC_TRANS31_LIGHT_ON), BST_UNCHECKED) << "light 2 is off";
        Type(dialog, IDC_TRANS31_LIGHT_DEPTH_EDIT, "40");
        // The pad's X edit takes 25 for an x of 0.25.
        Type(dialog, IDC_TRANS31_LIGHT_POSITION_X, "25");
        Click(dialog, IDC_TRANS31_LIGHT_ON);
        Save(dialog, "102-lights.png");

        // Contents 3 (video A behind) leaves nothing to fade A out of.
        ClickTab(dialog, kFadesTab);
        EXPECT_FALSE(Enabled(dialog, IDC_TRANS31_A_FADE_OUT));
        EXPECT_TRUE(Enabled(dialog, IDC_TRANS31_B_FADE_IN));
        ClickTab(dialog, kBackgroundTab);
        // With B behind, the conditions swap: A Fade Out is enabled and B Fade In disabled.
        Click(dialog, FX_ID_BKG_SOURCE_B);
        Save(dialog, "background.png");
        ClickTab(dialog, kFadesTab);
        EXPECT_TRUE(Enabled(dialog, IDC_TRANS31_A_FADE_OUT));
        EXPECT_FALSE(Enabled(dialog, IDC_TRANS31_B_FADE_IN));

        // Time sliders stay disabled until their switches are ticked.
        EXPECT_FALSE(Enabled(dialog, IDC_TRANS31_A_FADE_OUT_TIME));
        Click(dialog, IDC_TRANS31_A_FADE_OUT);
        Click(dialog, IDC_TRANS31_OBJ_FADE_IN);
        EXPECT_TRUE(Enabled(dialog, IDC_TRANS31_A_FADE_OUT_TIME));
        // 50 passes Obj Fade In Time's 30, so the linked slider is pushed up to 50.
        Type(dialog, IDC_TRANS31_A_FADE_OUT_EDIT, "50");
        EXPECT_EQ(Text(dialog, IDC_TRANS31_OBJ_FADE_IN_EDIT).find("50"), 0u) << Text(dialog, IDC_TRANS31_OBJ_FADE_IN_EDIT);
        Save(dialog, "104-fades.png");
        Click(dialog, kIdOk);
    });
    EXPECT_EQ(Configure(), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_TRUE(SumIsZero());
    const Fx3dObjectTransitionsParams& p = P();
    EXPECT_EQ(p.use_custom_lights, 1u);
    // Typed into the second record (offset 324).
    float depth;
    // Reads at the raw offset, 8 being depth within a light, to check that the selector wrote by
    // its stride rather than through the struct.
    std::memcpy(&depth, m_block.data() + kFxSettingsHeaderSize + 324 + 8, 4);
    EXPECT_EQ(depth, 40.0f);
    EXPECT_EQ(p.lights[1].on, 1u);
    EXPECT_FLOAT_EQ(p.lights[1].x, 0.25f);
    // Light 1 was never selected, so it keeps its defaults.
    EXPECT_EQ(p.lights[0].x, 0.75f);
    EXPECT_EQ(p.lights[0].depth, -100.0f);
    EXPECT_EQ(p.background.contents, FX_BKG_SOURCE_B);
    EXPECT_EQ(p.a_fade_out, 1u);
    EXPECT_EQ(p.a_fade_out_time, 50.0f);
    EXPECT_EQ(p.obj_fade_in_time, 50.0f) << "pushed up by the A fade out time";
    // 70 is above 50, so the push stops at Obj Fade In Time.
    EXPECT_EQ(p.obj_fade_out_time, 70.0f);
}

}  // namespace
