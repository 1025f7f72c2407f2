// The Background page: what its flags hide, how its conditions follow the contents and
// the speed inside the main dialog with its Advanced side page, and presets from before
// the "Bkg" keys.

#include <cstring>
#include <fstream>

#include "fxcore/CFxIniFile.h"
#include "platform/testing/UserTest.h"
#include "ui/tests/UiPageFixture.h"
#include "ui/testing/FindControl.h"
#include "ui/testing/UiKindsDriver.h"

namespace {

namespace fs = std::filesystem;

// The test effect's controller with the kinds driver.
class KindsController : public CFxEffectController {
public:
    // SetRenderDriver points the controller at its own member m_driver, so the driver lives
    // exactly as long as the controller.
    KindsController() : CFxEffectController(nullptr, &CFxConfigDialogs::Standard()) { SetRenderDriver(&m_driver); }
    CFxMainDialog* BuildConfigDialog(FxDialogContext* context) {
        return CFxConfigDialogs::Standard().BuildConfigDialog(*this, context);
    }
    UiKindsDriver m_driver;
};

// An owner for a page on its own: nothing to hear.
class QuietOwner : public CFxPageBase {
public:
    // Returning 0 for every message means whatever the page reports to its owner goes nowhere.
    LRESULT DialogProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

class BackgroundPageTest : public UiPageFixture {
protected:
    BackgroundPageTest() {
        // K() reads the params just past a header of kFxSettingsHeaderSize bytes in this block, so
        // the block must be sized and initialised by the controller before any test touches it.
        m_kinds_block.resize(m_kinds.GetSettingsSize());
        m_kinds.InitSettings(reinterpret_cast<FxSettingsBlock*>(m_kinds_block.data()));
    }

    // K() and Bkg() look straight into the block that the pages edit, so a test sees a control's
    // effect on the record at once, without saving.
    FxUiKindsParams& K() { return *reinterpret_cast<FxUiKindsParams*>(m_kinds_block.data() + kFxSettingsHeaderSize); }
    FxBackground& Bkg() { return K().background; }
    // Dialogs built from this context edit m_kinds_block itself, at the params past the header.
    FxDialogContext KindsContext() {
        FxDialogContext context;
        context.block_view.base = m_kinds_block.data();
        context.block_view.params_offset = kFxSettingsHeaderSize;
        return context;
    }

    KindsController m_kinds;
    std::vector<std::uint8_t> m_kinds_block;
};

// Each case builds a fresh Background page with one flag over the same block, checks which
// controls show, then saves presets to see which keys get written.
TEST_F(BackgroundPageTest, FlagsHideWhatTheyNameAndAviIsNeverShown) {
    // These ids depend on a flag: a case's hidden list names those its flag hides, and every other
    // id here must show; for example FX_BKG_PAGE_NO_BITMAP hides 3371, 3375 and 3376, leaving
    // 3373, 3374 and 3381 visible.
    const std::vector<int> optional = {3373, 3374, 3371, 3375, 3376, 3381};
    const struct {
        std::uint32_t flags;
        std::vector<int> hidden;
    } cases[] = {
        {0, {}},
        {FX_BKG_PAGE_NO_SOURCE_A, {3373}},
        {FX_BKG_PAGE_NO_SOURCE_B, {3374}},
        {FX_BKG_PAGE_NO_BITMAP, {3371, 3375, 3376}},
        {FX_BKG_PAGE_NO_ADVANCED, {3381}},
    };
    FxSettingsView view;
    view.base = m_kinds_block.data() + kFxSettingsHeaderSize;
    // A visible popup serves as parent, because IsWindowVisible is true only when every ancestor
    // is visible too.
    HWND host = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    QuietOwner owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        CFxBackgroundPage page(&owner, kUiKindsBackgroundTitle, &view, kUiKindsBackground, c.flags);
        HWND window = page.CreateModeless(host, 0, 0);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        // These three stay hidden and the next three show, whatever the flags.
        for (int id : {3372, 3377, 3378})
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, id))) << id;
        for (int id : {3370, 3379, 3380})
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, id))) << id;
        for (int id : optional) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), id) != c.hidden.end();
            EXPECT_EQ(IsWindowVisible(GetDlgItem(window, id)) != 0, !hidden) << id;
        }
        // Without a bitmap control no "BkgBitmap" is kept in presets; without Advanced no
        // animation keys.
        const fs::path file = Dest() / "flags.FIP";
        // Removing the file first means any key found afterwards can only come from this case's
        // save.
        fs::remove(file);
        {
            // The stream goes out of scope before the file is opened for reading.
            CFxIniFile stream(file.string().c_str(), "P");
            page.DialogProc(window, FX_MSG_PERSIST, FX_PERSIST_SAVE, reinterpret_cast<LPARAM>(&stream));
        }
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Both directions are checked: with the flag set the key must be absent, and without it
        // the key must be present.
        EXPECT_EQ(text.find("BkgBitmap") == std::string::npos, (c.flags & FX_BKG_PAGE_NO_BITMAP) != 0) << text;
        EXPECT_EQ(text.find("BkgSpeed") == std::string::npos, (c.flags & FX_BKG_PAGE_NO_ADVANCED) != 0) << text;
        page.Destroy();
    }
    DestroyWindow(host);
}

// Runs the whole main dialog built by the kinds driver, so the Background page interacts with its
// Advanced side page and with dialog-wide commands.
TEST_F(BackgroundPageTest, ConditionsFollowContentsAndSpeedInTheMainDialog) {
    FxDialogContext context = KindsContext();
    CFxMainDialog* dialog = m_kinds.BuildConfigDialog(&context);
    HWND window = dialog->CreateModelessAtOrigin(nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    CFxTabControl* tabs = dialog->GetTabs();
    int background = -1;
    // The tab is found by its template id, so the test does not depend on the order of the pages.
    for (UINT i = 0; i < tabs->GetPageCount(); ++i)
        if (tabs->GetPage(i)->GetTemplateId() == FX_IDD_BACKGROUND)
            background = static_cast<int>(i);
    ASSERT_GE(background, 0);
    tabs->SelectTab(background);
    HWND page = tabs->GetPage(static_cast<UINT>(background))->GetWindow();
    // Pumping after each click lets the page handle it before the next check.
    auto click = [](HWND parent, int id) {
        zn::user::ClickDlgItem(parent, id);
        zn::user::PumpMessages();
    };

    // Colour: the colour button on, Advanced off.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, FX_ID_BKG_COLOR_BUTTON)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, FX_ID_BKG_ADVANCED)));
    click(page, FX_ID_BKG_BITMAP);
    EXPECT_EQ(Bkg().contents, FX_BKG_BITMAP);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, FX_ID_BKG_COLOR_BUTTON)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, FX_ID_BKG_ADVANCED)));
    SavePng(page, "ui-311-background.png");

    // Advanced opens the side page: the dialog widens.
    RECT before{};
    GetWindowRect(window, &before);
    click(page, FX_ID_BKG_ADVANCED);
    // The search starts at the main window because the edit's parent is not known in advance; that
    // parent then serves to reach the other animation controls.
    HWND speed_edit = FindControl(window, FX_ID_BKG_SPEED_EDIT);
    ASSERT_NE(speed_edit, nullptr);
    HWND animation = GetParent(speed_edit);
    RECT wide{};
    GetWindowRect(window, &wide);
    EXPECT_GT(wide.right - wide.left, before.right - before.left + 100);
    char caption[64] = {};
    GetWindowText(GetDlgItem(page, FX_ID_BKG_ADVANCED), caption, sizeof(caption));
    EXPECT_STREQ(caption, "高级 <<");

    // Speed 0: no direction; keep aspect for a bitmap.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(animation, FX_ID_BKG_DIRECTION)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(animation, FX_ID_BKG_KEEP_ASPECT)));
    // The record is checked only after focus has left the edit for the keep-aspect box.
    zn::user::TypeIntoDlgItem(animation, FX_ID_BKG_SPEED_EDIT, "50");
    zn::user::PumpMessages();
    SetFocus(GetDlgItem(animation, FX_ID_BKG_KEEP_ASPECT));
    zn::user::PumpMessages();
    EXPECT_EQ(Bkg().speed, 50.0f);
    // All eight direction ids, FX_ID_BKG_DIRECTION to FX_ID_BKG_DIRECTION + 7, enable once speed
    // is non-zero.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(animation, FX_ID_BKG_DIRECTION + i))) << i;
    // The third direction id gives animation 2, its index from the first.
    click(animation, FX_ID_BKG_DIRECTION + 2);
    EXPECT_EQ(Bkg().animation, 2u);
    SavePng(animation, "ui-312-animation.png");
    SavePng(window, "ui-306-side-page.png");

    // Keep aspect follows the contents: 1 and 2 only.
    const struct {
        int radio;
        bool keep;
    } contents[] = {{FX_ID_BKG_SOURCE_A, false}, {FX_ID_BKG_SOURCE_B, false}, {FX_ID_BKG_BITMAP, true}};
    for (const auto& c : contents) {
        click(page, c.radio);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(animation, FX_ID_BKG_KEEP_ASPECT)) != 0, c.keep) << c.radio;
    }
    // AVI has no radio on this page, so the record is set directly and FX_CMD_CHANGED is sent
    // before the check.
    Bkg().contents = FX_BKG_AVI;
    SendMessage(window, WM_COMMAND, FX_CMD_CHANGED, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(animation, FX_ID_BKG_KEEP_ASPECT)));
    Bkg().contents = FX_BKG_BITMAP;
    // The record goes back to bitmap and is reloaded before the colour radio is clicked.
    SendMessage(window, WM_COMMAND, FX_CMD_RELOAD, 0);

    // Back to colour: Advanced is disabled, which closes the side page; the size comes back.
    click(page, FX_ID_BKG_COLOR);
    EXPECT_EQ(FindControl(window, FX_ID_BKG_SPEED_EDIT), nullptr);
    RECT after{};
    GetWindowRect(window, &after);
    // The width must match exactly the width from before Advanced was opened.
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    GetWindowText(GetDlgItem(page, FX_ID_BKG_ADVANCED), caption, sizeof(caption));
    EXPECT_STREQ(caption, "高级 >>");
    // The window is destroyed before the object is freed.
    dialog->Destroy();
    dialog->DeleteThis();
}

// Old keys map onto the record: UseBackgroundBMP chooses bitmap or colour, BackgroundColor fills
// color and BackgroundFile fills bitmap, while the fields that have no old key are reset.
TEST_F(BackgroundPageTest, PresetsFromBeforeTheBkgKeysLoad) {
    FxSettingsView view;
    view.base = m_kinds_block.data() + kFxSettingsHeaderSize;
    // With FX_VIEW_NO_DIALOG the page loads without ever having a window, so DialogProc gets a
    // null handle.
    view.flags = FX_VIEW_NO_DIALOG;
    QuietOwner owner;
    CFxBackgroundPage page(&owner, kUiKindsBackgroundTitle, &view, kUiKindsBackground, 0);
    const fs::path file = Dest() / "old.FIP";
    auto load = [&](const std::string& section) {
        // Each load rewrites the whole file with the single section P, the one the stream reads.
        std::ofstream(file, std::ios::binary) << "[P]\r\n" << section;
        CFxIniFile stream(file.string().c_str(), "P");
        page.DialogProc(nullptr, FX_MSG_PERSIST, FX_PERSIST_LOAD, reinterpret_cast<LPARAM>(&stream));
    };
    // Non-zero values go in first, so the zero expectations below prove that the load reset them.
    Bkg().animation = 5;
    Bkg().speed = 40.0f;
    Bkg().keep_aspect = 1;
    Bkg().reserved = 9;
    std::strcpy(Bkg().second_path, "second");
    // 0.25, 0.5, 0.75, 1.0 as bytes.
    load("UseBackgroundBMP=1\r\nBackgroundColor= 00 00 80 3e 00 00 00 3f 00 00 40 3f 00 00 80 3f\r\n"
         "BackgroundFile=./old.bmp\r\nBkgSpeed= 70\r\n");
    EXPECT_EQ(Bkg().contents, FX_BKG_BITMAP);
    EXPECT_EQ(Bkg().color[0], 0.25f);
    EXPECT_EQ(Bkg().color[2], 0.75f);
    EXPECT_EQ(Bkg().color[3], 1.0f);
    EXPECT_STREQ(Bkg().bitmap, "./old.bmp");
    EXPECT_EQ(Bkg().bitmap[sizeof(Bkg().bitmap) - 1], 0);
    EXPECT_EQ(Bkg().second_path[0], 0);
    EXPECT_EQ(Bkg().animation, 0u);
    EXPECT_EQ(Bkg().speed, 0.0f) << "the message goes no further";
    EXPECT_EQ(Bkg().keep_aspect, 0u);
    EXPECT_EQ(Bkg().reserved, 0u);

    load("UseBackgroundBMP=0\r\n");
    EXPECT_EQ(Bkg().contents, FX_BKG_COLOR);
    // With "BkgContents" the old keys are ignored.
    load("BkgContents=4\r\nUseBackgroundBMP=0\r\nBkgSpeed= 70\r\n");
    EXPECT_EQ(Bkg().contents, FX_BKG_SOURCE_B);
    EXPECT_EQ(Bkg().speed, 70.0f);
    // A file name longer than the field is refused; the rest loads.
    load("UseBackgroundBMP=1\r\nBackgroundFile=/" + std::string(254, 'x') + "\r\n");
    EXPECT_EQ(Bkg().contents, FX_BKG_BITMAP);
    EXPECT_STREQ(Bkg().bitmap, "./old.bmp");
}

TEST(BackgroundRecordTest, Defaults) {
    FxBackground bkg;
    // Filling every byte with 0xA5 makes each expectation show that FxBackgroundSetDefaults wrote
    // that field.
    std::memset(&bkg, 0xA5, sizeof bkg);
    FxBackgroundSetDefaults(&bkg);
    EXPECT_EQ(bkg.contents, FX_BKG_COLOR);
    EXPECT_STREQ(bkg.bitmap, ".\\Artwork\\Backgrounds\\default.bmp");
    EXPECT_EQ(bkg.second_path[0], 0);
    EXPECT_EQ(bkg.keep_aspect, 0u);
    const float grey[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    EXPECT_EQ(std::memcmp(bkg.color, grey, sizeof grey), 0);
    EXPECT_EQ(bkg.animation, 0u);
    EXPECT_EQ(bkg.speed, 0.0f);
}

}  // namespace
