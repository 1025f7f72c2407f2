// The light, shadow and back-side pages on their own over the real common library: what
// their options show, how the on/off and select bytes enable the rest, and their presets.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "effects/shared/CFxBackSidePage.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxTiltPage.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/CFxIniFile.h"
#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"

namespace {

namespace fs = std::filesystem;

// A settings record as an effect lays the groups out.
struct RecordGroupPagesTest {
    // With this word first, no group starts at offset 0, so each page must add its offset to the
    // view's base to reach its fields.
    std::uint32_t other;
    FxLightParams light;
    FxShadowParams shadow;
    FxTiltParams tilt;
    FxBackSideParams back;
};
// Each page gets the view and one of these offsets and works on its group at base + offset. The
// tests then read the result straight from m_record.
constexpr std::uint32_t kLight = offsetof(RecordGroupPagesTest, light);
constexpr std::uint32_t kShadow = offsetof(RecordGroupPagesTest, shadow);
constexpr std::uint32_t kTilt = offsetof(RecordGroupPagesTest, tilt);
constexpr std::uint32_t kBack = offsetof(RecordGroupPagesTest, back);

class TestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        // Returns 10: the nine characters copied plus the terminator.
        std::strcpy(buffer, "Universal");
        return 10;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(321, buffer, size); }
};

// Stands in for the main dialog: a change is passed back to the open page, as the main
// dialog passes it to all of its pages.
class RelayOwner : public CFxPageBase {
public:
    LRESULT DialogProc(HWND, UINT message, WPARAM wparam, LPARAM) override {
        // Only FX_CMD_CHANGED is forwarded, and only once Open has set m_page. Every message
        // returns 0.
        if (message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED && m_page)
            SendMessage(m_page, WM_COMMAND, FX_CMD_CHANGED, 0);
        return 0;
    }
    HWND m_page = nullptr;
};

class GroupPagesTest : public ::testing::Test {
protected:
    // m_registry is declared before m_registry_env, so the temporary directory exists when the
    // environment variable is set; keep that order. The registry values then give the destination
    // directory and the common library path that the client uses.
    GroupPagesTest() : m_registry_env("ZANTROP_REGISTRY", m_registry.Path().string()) {
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", Dest().string());
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll",
                                  (zn::testing::DistDir() / "Orvanta.so").string());
        m_client = std::make_unique<TestClient>();
        // Zeroed first, so fields that no init call touches, including other and the whole
        // back-side group, start at 0.
        std::memset(&m_record, 0, sizeof(m_record));
        FxInitLightParams(&m_record.light);
        FxShadowParams::SetDefaults(&m_record.shadow);
        FxInitTiltParams(&m_record.tilt);
        // Set after the defaults, so the shadow page opens with its gated controls enabled.
        m_record.shadow.enable = 1;
        m_view.base = reinterpret_cast<BYTE*>(&m_record);
        // The host must be visible: IsWindowVisible on a child reports false while its parent is
        // hidden.
        m_host = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr, nullptr, nullptr,
                                nullptr);
    }
    ~GroupPagesTest() override {
        // Destroying the host also destroys any page window still parented to it.
        DestroyWindow(m_host);
        m_client.reset();
    }

    const fs::path& Dest() const { return m_dest.Path(); }

    HWND Open(CFxPage& page) {
        HWND window = page.CreateModeless(m_host, 0, 0);
        EXPECT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        // Each Open retargets the relay, so change notifications go only to the page opened last.
        m_owner.m_page = window;
        return window;
    }
    static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != 0; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
    static int SliderSteps(HWND page, int id) {
        // The trackbar's maximum position. With a range starting at 0 this is the number of steps,
        // e.g. 10..200 by 10 gives 19.
        return static_cast<int>(SendMessage(GetDlgItem(page, id), TBM_GETRANGEMAX, 0, 0));
    }
    // Types into an edit and moves the focus on, which commits it.
    static void TypeAndLeave(HWND page, int id, const char* text, int next_id) {
        zn::user::TypeIntoDlgItem(page, id, text);
        // Messages are pumped after typing and after the focus change, so each step's
        // notifications reach the page before the next step.
        zn::user::PumpMessages();
        SetFocus(GetDlgItem(page, next_id));
        zn::user::PumpMessages();
    }
    static void Key(HWND page, int id, UINT key) {
        SetFocus(GetDlgItem(page, id));
        zn::user::InjectKey(key);
        zn::user::PumpMessages();
    }
    static void Click(HWND page, int id) {
        zn::user::ClickDlgItem(page, id);
        zn::user::PumpMessages();
    }
    static void SavePng(HWND window, const char* name) {
        const fs::path screens = zn::testing::BinaryDir() / "screens";
        fs::create_directories(screens);
        // EXPECT rather than ASSERT: a failed capture is reported with its name, and the test goes
        // on.
        EXPECT_TRUE(zn::user::SaveWindowPng(window, screens / name)) << name;
    }

    // The page's keys into a preset file and its text.
    std::string Save(CFxPage& page, HWND window) {
        const fs::path file = Dest() / "save.FIP";
        // Removed first, so the text returned holds only what this save wrote.
        fs::remove(file);
        {
            // Scoped, so the stream is destroyed before the file is read back.
            CFxIniFile stream(file.string().c_str(), "P");
            // Pages save and load through their dialog procedure with FX_MSG_PERSIST. The preset
            // tests pass a null window.
            page.DialogProc(window, FX_MSG_PERSIST, FX_PERSIST_SAVE, reinterpret_cast<LPARAM>(&stream));
        }
        return zn::testing::FileBytes(file);
    }
    void Load(CFxPage& page, HWND window, const std::string& text) {
        const fs::path file = Dest() / "load.FIP";
        // Written raw, so callers supply the [P] header and the CRLF line endings themselves. The
        // section name matches the one Save writes.
        std::ofstream(file, std::ios::binary) << text;
        CFxIniFile stream(file.string().c_str(), "P");
        page.DialogProc(window, FX_MSG_PERSIST, FX_PERSIST_LOAD, reinterpret_cast<LPARAM>(&stream));
    }

    zn::testing::ScopedTempDir m_registry;
    zn::testing::ScopedEnv m_registry_env;
    zn::testing::ScopedTempDir m_dest;
    std::unique_ptr<CFxCommonClient> m_client;
    // The pages read and write this record through m_view.
    RecordGroupPagesTest m_record;
    FxSettingsView m_view;
    RelayOwner m_owner;
    HWND m_host = nullptr;
};

TEST_F(GroupPagesTest, ShadowOptionsPickSlidersStepsAndColour) {
    const struct {
        std::uint32_t options;
        bool border;
        int border_steps;
        const char* size_key;  // nullptr: no size or offset slider
        int size_steps;
        bool colour;
    } cases[] = {
        {0x06, false, 0, "ShadowSize", 19, true},    // 10..200 by 10; size wins over offset
        {0x04, false, 0, "ShadowOffset", 9, true},   // 10..100
        {0x40, false, 0, nullptr, 0, false},
        {0x01, true, 10, nullptr, 0, true},
        {0x21, true, 4, nullptr, 0, true},           // border by 25
        {0x20, false, 0, nullptr, 0, true},          // 0x20 alone has nothing to step
    };
    const struct {
        std::uint32_t options;
        int label;  // 0: no pad
    } pads[] = {{0x00, 0}, {0x08, FX_ID_SHADOW_POS_ICON_LABEL}, {0x10, FX_ID_SHADOW_POS_LABEL},
                {0x18, FX_ID_SHADOW_POS_ICON_LABEL}};
    // 0x08 and 0x10 each show the position pad and add ShadowPos to a saved preset. 0x08 shows the
    // icon label and 0x10 the plain label; with both set, the icon label wins.
    for (const auto& p : pads) {
        SCOPED_TRACE(p.options);
        CFxShadowPage page(&m_owner, 322, &m_view, kShadow, p.options);
        HWND window = Open(page);
        EXPECT_EQ(Visible(window, FX_ID_SHADOW_POS), p.label != 0);
        for (int label : {FX_ID_SHADOW_POS_LABEL, FX_ID_SHADOW_POS_ICON_LABEL})
            EXPECT_EQ(Visible(window, label), label == p.label) << label;
        EXPECT_EQ(Save(page, window).find("ShadowPos") != std::string::npos, p.label != 0);
        page.Destroy();
    }
    // The enable and visible boxes show for every set. The border needs 0x01 and has 10 steps, or
    // 4 with 0x20 added. Only the 0x40 set hides the colour controls.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        CFxShadowPage page(&m_owner, 322, &m_view, kShadow, c.options);
        HWND window = Open(page);
        EXPECT_TRUE(Visible(window, FX_ID_SHADOW_ENABLE));
        EXPECT_TRUE(Visible(window, FX_ID_SHADOW_VISIBLE));
        EXPECT_EQ(Visible(window, FX_ID_SHADOW_BORDER), c.border);
        EXPECT_EQ(Visible(window, FX_ID_SHADOW_BORDER_LABEL), c.border);
        if (c.border) {
            EXPECT_EQ(SliderSteps(window, FX_ID_SHADOW_BORDER), c.border_steps);
        }
        EXPECT_EQ(Visible(window, FX_ID_SHADOW_SIZE), c.size_key != nullptr);
        if (c.size_key) {
            EXPECT_EQ(SliderSteps(window, FX_ID_SHADOW_SIZE), c.size_steps);
        }
        for (int id : {FX_ID_SHADOW_COLOR_BUTTON, FX_ID_SHADOW_SWATCH, FX_ID_SHADOW_COLOR_LABEL})
            EXPECT_EQ(Visible(window, id), c.colour) << id;
        // Saved keys follow what is shown: only the key of the visible size slider, and
        // ShadowColor only when the colour controls show.
        const std::string text = Save(page, window);
        EXPECT_EQ(text.find("ShadowSize") != std::string::npos, c.size_key && !std::strcmp(c.size_key, "ShadowSize"));
        EXPECT_EQ(text.find("ShadowOffset") != std::string::npos,
                  c.size_key && !std::strcmp(c.size_key, "ShadowOffset"));
        EXPECT_EQ(text.find("ShadowColor") != std::string::npos, c.colour);
        page.Destroy();
    }
}

TEST_F(GroupPagesTest, ShadowSizeLabelNamesWhatTheSliderSets) {
    const struct {
        std::uint32_t options;
        const char* label;
    } cases[] = {{0x02, "大小:"}, {0x06, "大小:"}, {0x04, "偏移:"}};
    for (const auto& c : cases) {
        CFxShadowPage page(&m_owner, 322, &m_view, kShadow, c.options);
        HWND window = Open(page);
        char text[32] = {};
        // 0x02 and 0x06 label the slider as size and 0x04 as offset, the same choice that decides
        // between the ShadowSize and ShadowOffset keys above.
        GetDlgItemText(window, FX_ID_SHADOW_SIZE_LABEL, text, sizeof(text));
        EXPECT_STREQ(text, c.label) << c.options;
        page.Destroy();
    }
}

TEST_F(GroupPagesTest, EnableCheckBoxesGateTheirGroups) {
    for (std::uint32_t options : {0x1u, 0x3u}) {
        SCOPED_TRACE(options);
        m_record.light.enable = 1;
        CFxLightPage page(&m_owner, 321, &m_view, kLight, options);
        HWND window = Open(page);
        const int gated[] = {FX_ID_LIGHT_AMBIENT, FX_ID_LIGHT_AMBIENT_EDIT, FX_ID_LIGHT_COLOR_BUTTON,
                             FX_ID_LIGHT_SPECULAR, FX_ID_LIGHT_SPECULAR_EDIT};
        // True for the option set that includes FX_LIGHT_PAGE_POS_ALWAYS. For that set the
        // position pad stays enabled while the light is off.
        const bool pad_stays = (options & FX_LIGHT_PAGE_POS_ALWAYS) != 0;
        for (int id : gated)
            EXPECT_TRUE(Enabled(window, id)) << id;
        EXPECT_TRUE(Visible(window, FX_ID_LIGHT_POS));
        EXPECT_TRUE(Enabled(window, FX_ID_LIGHT_POS));
        // The click writes 0 to the record at once and disables the gated controls. The enable box
        // itself stays enabled, so the second click can turn them back on.
        Click(window, FX_ID_LIGHT_ENABLE);
        EXPECT_EQ(m_record.light.enable, 0u);
        for (int id : gated)
            EXPECT_FALSE(Enabled(window, id)) << id;
        EXPECT_EQ(Enabled(window, FX_ID_LIGHT_POS), pad_stays);
        EXPECT_TRUE(Enabled(window, FX_ID_LIGHT_ENABLE));
        Click(window, FX_ID_LIGHT_ENABLE);
        for (int id : gated)
            EXPECT_TRUE(Enabled(window, id)) << id;
        EXPECT_TRUE(Enabled(window, FX_ID_LIGHT_POS));
        page.Destroy();
    }

    // 0x07 shows the border and size sliders, so every gated shadow control exists and can be
    // checked.
    CFxShadowPage shadow(&m_owner, 322, &m_view, kShadow, 0x07);
    HWND window = Open(shadow);
    const int gated[] = {FX_ID_SHADOW_VISIBLE, FX_ID_SHADOW_BORDER, FX_ID_SHADOW_SIZE, FX_ID_SHADOW_COLOR_BUTTON};
    for (int id : gated)
        EXPECT_TRUE(Enabled(window, id)) << id;
    Click(window, FX_ID_SHADOW_ENABLE);
    EXPECT_EQ(m_record.shadow.enable, 0u);
    for (int id : gated)
        EXPECT_FALSE(Enabled(window, id)) << id;
    shadow.Destroy();
}

TEST_F(GroupPagesTest, OnlyTheColourRadioEnablesTheBackSideColour) {
    CFxBackSidePage page(&m_owner, 320, &m_view, kBack);
    HWND window = Open(page);
    // select starts at 0 from the zeroed record, so the colour button starts disabled.
    EXPECT_FALSE(Enabled(window, FX_ID_BACK_SIDE_COLOR_BUTTON));
    const struct {
        int radio;
        std::uint32_t select;
    } cases[] = {{FX_ID_BACK_SIDE_COLOR, 3},
                 {FX_ID_BACK_SIDE_SOURCE_A, 0},
                 {FX_ID_BACK_SIDE_COLOR, 3},
                 {FX_ID_BACK_SIDE_SOURCE_B, 1},
                 {FX_ID_BACK_SIDE_BITMAP, 2}};
    for (const auto& c : cases) {
        Click(window, c.radio);
        EXPECT_EQ(m_record.back.select, c.select);
        EXPECT_EQ(Enabled(window, FX_ID_BACK_SIDE_COLOR_BUTTON), c.select == 3) << c.radio;
        EXPECT_EQ(Enabled(window, FX_ID_BACK_SIDE_SWATCH), c.select == 3) << c.radio;
    }
    page.Destroy();
}

TEST_F(GroupPagesTest, BackSideCaptionComesFromTheGivenString) {
    const struct {
        std::uint16_t id;
        const char* caption;
    } cases[] = {{0, "背面"}, {322, "阴影"}};
    for (const auto& c : cases) {
        CFxBackSidePage page(&m_owner, 320, &m_view, kBack);
        // Id 0 keeps the page's own group caption. Any other id replaces it with that string, here
        // the shadow page's 322.
        page.SetCaptionId(c.id);
        HWND window = Open(page);
        char text[64] = {};
        GetDlgItemText(window, FX_ID_BACK_SIDE_GROUP, text, sizeof(text));
        EXPECT_STREQ(text, c.caption);
        page.Destroy();
    }
}

TEST_F(GroupPagesTest, BackSidePresetsKeepTheRecordSound) {
    CFxBackSidePage page(&m_owner, 320, &m_view, kBack);
    // A starting value of 2 shows whether the out-of-range load below changed it.
    m_record.back.select = 2;

    // A select past the four buttons is ignored.
    Load(page, nullptr, "[P]\r\nBackSideSelect= 4\r\n");
    EXPECT_EQ(m_record.back.select, 2u);
    Load(page, nullptr, "[P]\r\nBackSideSelect= 3\r\n");
    EXPECT_EQ(m_record.back.select, 3u);

    // A long path inside the installation: stored relative, cut on a character, terminated.
    std::string name;
    // 100 three-byte UTF-8 characters give a 300-byte name, longer than the field.
    for (int i = 0; i < 100; ++i)
        name += "图";
    // Filled with 'x' first, so the check below proves the load zero-fills the rest of the field
    // rather than leaving old bytes.
    std::memset(m_record.back.bitmap, 'x', sizeof(m_record.back.bitmap));
    Load(page, nullptr, "[P]\r\nBackSideBitmap=" + (Dest() / name).string() + "\r\n");
    const std::string stored(m_record.back.bitmap, strnlen(m_record.back.bitmap, sizeof(m_record.back.bitmap)));
    ASSERT_LT(stored.size(), sizeof(m_record.back.bitmap));
    EXPECT_EQ(stored.substr(0, 2), "./");
    // After the 2-byte "./", 84 whole characters take 252 bytes. An 85th would reach 257, so the
    // cut stops at 254 bytes plus the terminator.
    EXPECT_EQ(stored.size(), 2u + 84u * 3u);  // whole characters within 255 bytes
    EXPECT_EQ(stored.substr(2), name.substr(0, 84 * 3));
    for (std::size_t i = stored.size(); i < sizeof(m_record.back.bitmap); ++i)
        ASSERT_EQ(m_record.back.bitmap[i], 0) << i;

    // A path outside stays as it is.
    Load(page, nullptr, "[P]\r\nBackSideBitmap=/elsewhere/b.bmp\r\n");
    EXPECT_STREQ(m_record.back.bitmap, "/elsewhere/b.bmp");
}

// Every group's record through a preset and back, bytes the pages bind coming back equal.
TEST_F(GroupPagesTest, PresetRoundTripsOfTheGroups) {
    RecordGroupPagesTest saved{};
    // Non-zero values, so once the record is zeroed before loading, a field the preset missed
    // comes back as 0.
    m_record.light = {35.0f, 1, {0.25f, 0.5f, 0.75f, 1.0f}, {0.2f, 0.8f}, 0, 70.0f, {0, 0}};
    m_record.shadow = {1, 60.0f, 25.0f, 150.0f, {0.1f, 0.2f, 0.3f, 1.0f}, {0.5f, 0.25f}, 0, {0, 0}};
    m_record.back.select = 2;
    std::string path = "./Artwork/Backgrounds/";
    // 255 characters; the memcpy below also takes the terminator, filling all 256 bytes under the
    // relative prefix.
    path.resize(255, 'p');
    std::memcpy(m_record.back.bitmap, path.c_str(), 256);
    const float back_colour[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    std::memcpy(m_record.back.color, back_colour, sizeof(back_colour));
    std::memcpy(&saved, &m_record, sizeof(saved));

    CFxLightPage light(&m_owner, 321, &m_view, kLight, FX_LIGHT_PAGE_SPECULAR);
    // 0x13 shows the border, the size slider and the position pad, so those shadow keys are saved.
    CFxShadowPage shadow(&m_owner, 322, &m_view, kShadow, 0x13);
    CFxBackSidePage back(&m_owner, 320, &m_view, kBack);
    CFxPage* pages[] = {&light, &shadow, &back};
    for (CFxPage* page : pages) {
        const std::string text = Save(*page, nullptr);
        // Only the record is cleared between the save and the load; the pages are never opened and
        // get a null window.
        std::memset(&m_record, 0, sizeof(m_record));
        Load(*page, nullptr, text);
        if (page == &light) {
            EXPECT_EQ(m_record.light.ambient, saved.light.ambient);
            EXPECT_EQ(m_record.light.enable, saved.light.enable);
            EXPECT_EQ(0, std::memcmp(m_record.light.color, saved.light.color, sizeof(saved.light.color)));
            EXPECT_EQ(m_record.light.specular, saved.light.specular);
            EXPECT_EQ(0, std::memcmp(m_record.light.position, saved.light.position, sizeof(saved.light.position)));
        } else if (page == &shadow) {
            EXPECT_EQ(m_record.shadow.enable, saved.shadow.enable);
            EXPECT_EQ(m_record.shadow.visible, saved.shadow.visible);
            EXPECT_EQ(m_record.shadow.border, saved.shadow.border);
            EXPECT_EQ(m_record.shadow.size, saved.shadow.size);
            EXPECT_EQ(0, std::memcmp(m_record.shadow.color, saved.shadow.color, sizeof(saved.shadow.color)));
            EXPECT_EQ(0, std::memcmp(m_record.shadow.position, saved.shadow.position, sizeof(saved.shadow.position)));
        } else {
            // Compared byte for byte, so the load must bring back select, the colour and the full
            // 255-character path.
            EXPECT_EQ(0, std::memcmp(&m_record.back, &saved.back, sizeof(saved.back)));
        }
        // Restored, so the next page saves from the same values.
        std::memcpy(&m_record, &saved, sizeof(saved));
    }
}

TEST_F(GroupPagesTest, TiltPageDrivenByInputGivesItsRecordBackThroughAPreset) {
    m_record.tilt.enable = 1;
    CFxTiltPage page(&m_owner, 323, &m_view, kTilt, FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_PAUSE);
    HWND window = Open(page);
    ASSERT_NE(page.GetAngles(), nullptr);
    TypeAndLeave(window, FX_ID_TILT_DEPTH_EDIT, "37", FX_ID_TILT_ENABLE);
    // 37 typed is stored as 35, so the page snaps typed depths to its own values.
    EXPECT_EQ(m_record.tilt.depth, 35.0f);
    TypeAndLeave(window, FX_ID_TILT_ANGLE_X_EDIT, "40", FX_ID_TILT_ENABLE);
    TypeAndLeave(window, FX_ID_TILT_ANGLE_Y_EDIT, "20", FX_ID_TILT_ENABLE);
    // The right arrow on the angle pad raises the y angle by one degree, from 20 to 21, and leaves
    // x at 40. Angles are stored in radians through kFxDegree.
    Key(window, FX_ID_TILT_ANGLES, VK_RIGHT);
    EXPECT_NEAR(m_record.tilt.angle[0], 40 * kFxDegree, 1e-6f);
    EXPECT_NEAR(m_record.tilt.angle[1], 21 * kFxDegree, 1e-6f);
    TypeAndLeave(window, FX_ID_TILT_TIMING_START_EDIT, "25", FX_ID_TILT_ENABLE);
    TypeAndLeave(window, FX_ID_TILT_TIMING_END_EDIT, "70", FX_ID_TILT_ENABLE);
    // The right arrow on the band slider moves both ends by one point: 25..70 becomes 26..71.
    Key(window, FX_ID_TILT_TIMING, VK_RIGHT);
    EXPECT_EQ(m_record.tilt.timing[0], 26.0f);
    EXPECT_EQ(m_record.tilt.timing[1], 71.0f);
    TypeAndLeave(window, FX_ID_TILT_POS_X_EDIT, "25", FX_ID_TILT_ENABLE);
    TypeAndLeave(window, FX_ID_TILT_POS_Y_EDIT, "80", FX_ID_TILT_ENABLE);
    EXPECT_NE(m_record.tilt.position[0], 0.5f);
    ASSERT_TRUE(Enabled(window, FX_ID_TILT_PAUSE));
    // The band 26..71 is wider than 20, so the pause box is enabled. A click stores 2, not 1.
    Click(window, FX_ID_TILT_PAUSE);
    EXPECT_EQ(m_record.tilt.pause, 2u);

    const FxTiltParams driven = m_record.tilt;
    const std::string text = Save(page, window);
    // Reset to the defaults rather than to zero, so the load has to overwrite values that already
    // differ from the driven ones.
    FxInitTiltParams(&m_record.tilt);
    Load(page, window, text);
    // All 52 bytes, the radians bit for bit.
    EXPECT_EQ(0, std::memcmp(&m_record.tilt, &driven, sizeof(driven))) << text;
    page.Destroy();
}

TEST_F(GroupPagesTest, TiltPauseNeedsTheTiltAndABandOfTwentyPercent) {
    m_record.tilt.enable = 1;
    CFxTiltPage page(&m_owner, 323, &m_view, kTilt, FX_TILT_PAGE_PAUSE | FX_TILT_PAGE_NO_GAP);
    HWND window = Open(page);
    const struct {
        const char* start;
        const char* end;
        bool pause;
    } bands[] = {{"30", "45", false}, {"30", "50", true}, {"30", "49", false}};
    for (const auto& b : bands) {
        TypeAndLeave(window, FX_ID_TILT_TIMING_START_EDIT, b.start, FX_ID_TILT_ENABLE);
        TypeAndLeave(window, FX_ID_TILT_TIMING_END_EDIT, b.end, FX_ID_TILT_ENABLE);
        EXPECT_EQ(Enabled(window, FX_ID_TILT_PAUSE), b.pause) << b.start << ".." << b.end;
    }
    // Turning the tilt off disables the pause box and the angle pad whatever the band.
    Click(window, FX_ID_TILT_ENABLE);
    EXPECT_FALSE(Enabled(window, FX_ID_TILT_PAUSE));
    EXPECT_FALSE(Enabled(window, FX_ID_TILT_ANGLES));
    page.Destroy();
}

TEST_F(GroupPagesTest, TiltTimeAloneOrTheBand) {
    const struct {
        std::uint32_t options;
        bool single;
        int steps;  // of the single slider
        bool depth;
    } cases[] = {
        {0x0, false, 0, false}, {0x1, false, 0, true}, {0x8, true, 70, false}, {0xC, true, 90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        CFxTiltPage page(&m_owner, 323, &m_view, kTilt, c.options);
        HWND window = Open(page);
        EXPECT_EQ(Visible(window, FX_ID_TILT_TIME), c.single);
        EXPECT_EQ(Visible(window, FX_ID_TILT_TIMING), !c.single);
        EXPECT_EQ(Visible(window, FX_ID_TILT_DEPTH), c.depth);
        EXPECT_EQ(Visible(window, FX_ID_TILT_DEPTH_FRAME), c.depth);
        EXPECT_FALSE(Visible(window, FX_ID_TILT_PAUSE));
        if (c.single) {
            EXPECT_EQ(SliderSteps(window, FX_ID_TILT_TIME), c.steps);
        }
        page.Destroy();
    }
}

TEST_F(GroupPagesTest, PagesWithEveryOptionArePainted) {
    m_record.light.enable = 1;
    m_record.back.select = 3;
    std::strcpy(m_record.back.bitmap, "./Artwork/Backgrounds/default.bmp");
    CFxLightPage light(&m_owner, 321, &m_view, kLight, 0x3);
    // 0x3B combines 0x01, 0x02, 0x08, 0x10 and 0x20, so the border, size slider, both pad labels
    // and the 0x20 border stepping are all on.
    CFxShadowPage shadow(&m_owner, 322, &m_view, kShadow, 0x3B);
    CFxBackSidePage back(&m_owner, 320, &m_view, kBack);
    m_record.tilt.enable = 1;
    m_record.tilt.depth = 40.0f;
    CFxTiltPage tilt(&m_owner, 323, &m_view, kTilt, FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_PAUSE);
    const struct {
        CFxPage* page;
        const char* name;
    } pages[] = {{&light, "shared-314.png"}, {&shadow, "shared-315.png"}, {&back, "shared-305.png"},
                 {&tilt, "shared-317.png"}};
    for (const auto& p : pages) {
        HWND window = Open(*p.page);
        // An extra pump, so the page has painted before the capture.
        zn::user::PumpMessages();
        SavePng(window, p.name);
        p.page->Destroy();
    }
}

TEST_F(GroupPagesTest, PadIconsComeFromTheCommonLibrary) {
    for (WORD id : {450, 476})
        EXPECT_NE(m_client->LoadIcon(MAKEINTRESOURCE(id), FALSE), nullptr) << id;
}

}  // namespace
