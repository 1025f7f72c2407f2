// The control kinds on a headless page of every kind, driven by injected input, with an
// owner that counts the change notifications; their presets without any window.

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fxcore/CFxIniFile.h"
#include "fxcore/KelToolkit.h"
#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "ui/tests/UiPageFixture.h"
#include "ui/testing/FindControl.h"
#include "ui/testing/UiKindsDriver.h"

namespace {

namespace fs = std::filesystem;

// Registry key under which the GUI keeps the browse folder (Dir, value BMP) and the chooser's
// custom colours; the tests read and write it directly.
const std::string kGuiKeyControlKindsTest = std::string(kFxProductKey) + "\\GUI";

// The owner a main dialog would be: counts changes and passes them on to the page (so that
// conditions and array groups follow), opens and closes side pages beside the host.
class SpyOwner : public CFxPageBase {
public:
    // Counts each FX_CMD_CHANGED and passes it to the page only while the page is open, so the
    // windowless preset test counts without forwarding.
    LRESULT DialogProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED) {
            ++m_changes;
            if (m_page && m_page->IsOpen())
                m_page->DialogProc(m_page->GetWindow(), message, wparam, lparam);
        } else if (message == FX_MSG_SIDE_PAGE) {
            ++m_side_requests;
            if (m_side)
                m_side->Destroy();
            m_side = reinterpret_cast<CFxPage*>(lparam);
            if (m_side)
                ShowWindow(m_side->CreateModeless(m_host, 420, 0), SW_SHOW);
        }
        return 0;
    }
    // The host is what the page sees as its owner's window, and side pages are created with it as
    // parent.
    HWND GetWindow() const override { return m_host; }

    HWND m_host = nullptr;
    CFxPage* m_page = nullptr;
    CFxPage* m_side = nullptr;
    // Every change the owner has heard; tests check it after each action to prove there was
    // exactly one commit.
    int m_changes = 0;
    // Counts side-page requests, including requests that only close.
    int m_side_requests = 0;
};

// Binary mode keeps the "\r\n" line ends as written, so the saved preset can be compared byte for
// byte.
std::string ReadTextControlKindsTest(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads at most 255 characters of a control's text.
std::string Text(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof(text));
    return text;
}

class ControlKindsTest : public UiPageFixture {
protected:
    // The params start zeroed and UiKindsDefaults then fills them; m_view.base points into the
    // same bytes, so every edit a control makes is visible through P().
    ControlKindsTest() {
        UiKindsDefaults(&P());
        m_view.base = m_params.data();
        fs::create_directories(Dest() / "Artwork" / "Backgrounds");
        // ZN_DIST_DIR must be set; its default.bmp is copied as default.bmp and as pic.bmp, which
        // gives the browse and drop tests two real pictures under Dest().
        const fs::path art = fs::path(std::getenv("ZN_DIST_DIR")) / "Artwork" / "Backgrounds" / "default.bmp";
        fs::copy_file(art, Dest() / "Artwork" / "Backgrounds" / "default.bmp");
        fs::copy_file(art, Dest() / "Artwork" / "Backgrounds" / "pic.bmp");
    }
    // The page is destroyed and freed before the host window it lives in; tests that tear down
    // early reset m_page and m_host so nothing here runs twice.
    ~ControlKindsTest() override {
        if (m_page) {
            m_page->Destroy();
            m_page->DeleteThis();
        }
        if (m_owner.m_host)
            DestroyWindow(m_owner.m_host);
    }

    // Views the byte buffer as the params struct that the page edits.
    FxUiKindsParams& P() { return *reinterpret_cast<FxUiKindsParams*>(m_params.data()); }

    // The page of every kind, shown in a host window.
    HWND Open() {
        // A 640 by 420 popup host; the owner places side pages at x 420 inside it.
        m_owner.m_host = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, nullptr, nullptr,
                                        nullptr, nullptr);
        m_page = UiKindsPage(&m_owner, &m_view);
        m_owner.m_page = m_page;
        HWND window = m_page->CreateModeless(m_owner.m_host, 0, 0);
        ShowWindow(window, SW_SHOW);
        // Pumped so that creation and the first paint finish before the test inspects any control.
        zn::user::PumpMessages();
        return window;
    }
    void Click(HWND page, int id) {
        HWND control = GetDlgItem(page, id);
        ASSERT_NE(control, nullptr) << id;
        // Clicks with real injected input at the control's screen point, so the control's own
        // handling produces the change, not a direct message.
        zn::user::InjectClick(zn::user::ScreenPoint(control));
        zn::user::PumpMessages();
    }
    // Types into an edit and moves the focus away.
    void TypeAndLeave(HWND page, int id, const char* text) {
        zn::user::TypeIntoDlgItem(page, id, text);
        zn::user::PumpMessages();
        // Moving the focus to the check box is what makes the edit commit as it is left.
        SetFocus(GetDlgItem(page, kUiKindsCheck));
        zn::user::PumpMessages();
    }

    // Sized to exactly one params struct, so P() and the memcmp and memcpy checks cover every
    // byte.
    std::vector<std::uint8_t> m_params = std::vector<std::uint8_t>(sizeof(FxUiKindsParams), 0);
    FxSettingsView m_view;
    SpyOwner m_owner;
    CFxPage* m_page = nullptr;
};

TEST_F(ControlKindsTest, CheckBoxAndRadioGroup) {
    P().check = 1;  // one of the mask's two bits
    HWND page = Open();
    SavePng(m_owner.m_host, "ui-kinds.png");
    // With mask 3 the box shows checked only when both bits are set, so a value of 1 shows
    // unchecked.
    EXPECT_EQ(IsDlgButtonChecked(page, kUiKindsCheck), BST_UNCHECKED);
    Click(page, kUiKindsCheck);
    // A click writes the whole mask: 1 becomes 3, and the next click clears both bits to 0.
    EXPECT_EQ(P().check, 3);
    EXPECT_EQ(m_owner.m_changes, 1);
    Click(page, kUiKindsCheck);
    EXPECT_EQ(P().check, 0);

    // The first radio button is checked for the default mode; clicking the third sets mode 2 and
    // is the third change.
    EXPECT_EQ(IsDlgButtonChecked(page, kUiKindsMode), BST_CHECKED);
    Click(page, kUiKindsMode + 2);
    EXPECT_EQ(P().mode, 2);
    EXPECT_EQ(m_owner.m_changes, 3);
    EXPECT_EQ(IsDlgButtonChecked(page, kUiKindsMode + 2), BST_CHECKED);
}

TEST_F(ControlKindsTest, SliderEditSnapsClampsAndFollowsItsPartners) {
    HWND page = Open();
    // Each case types a value, then checks the snapped level, both partners, the edit text and the
    // trackbar position; the level steps by 5, so 47 snaps to 45 and 33 to 35, and "abc" reads as
    // 0.
    const struct {
        const char* typed;
        bool enter;
        float level, low, high;
        const char* shown;
    } cases[] = {
        {"47", false, 45.0f, 20.0f, 80.0f, "45"},
        {"33", true, 35.0f, 20.0f, 80.0f, "35"},   // Enter commits, the page stays
        {"10", false, 10.0f, 10.0f, 80.0f, "10"},  // the lower partner comes down
        {"93", false, 95.0f, 10.0f, 95.0f, "95"},  // the upper one goes up
        {"500", false, 100.0f, 10.0f, 100.0f, "100"},
        {"abc", false, 0.0f, 0.0f, 100.0f, " 0"},
    };
    int changes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.enter) {
            zn::user::TypeIntoDlgItem(page, kUiKindsLevelEdit, c.typed);
            zn::user::PumpMessages();
            // Enter is sent as FX_CMD_DEFAULT naming the edit; it commits just as leaving would,
            // and the page stays open.
            m_page->DialogProc(page, WM_COMMAND, FX_CMD_DEFAULT, reinterpret_cast<LPARAM>(GetDlgItem(page, kUiKindsLevelEdit)));
            EXPECT_TRUE(m_page->IsOpen());
        } else {
            TypeAndLeave(page, kUiKindsLevelEdit, c.typed);
        }
        EXPECT_EQ(P().level, c.level);
        EXPECT_EQ(P().low, c.low);
        EXPECT_EQ(P().high, c.high);
        EXPECT_EQ(Text(GetDlgItem(page, kUiKindsLevelEdit)), c.shown);
        // The trackbar position is the value divided by the step of 5: 45 gives 9 and 100 gives
        // 20.
        EXPECT_EQ(SendDlgItemMessage(page, kUiKindsLevel, TBM_GETPOS, 0, 0), std::lround(c.level / 5));
        // Each case commits exactly once, even when a partner moves as well.
        EXPECT_EQ(m_owner.m_changes, ++changes);
    }
    // The same value again changes nothing.
    TypeAndLeave(page, kUiKindsLevelEdit, "0");
    // Typing the value already stored produces no notification.
    EXPECT_EQ(m_owner.m_changes, changes);
}

TEST_F(ControlKindsTest, SliderScalesAndScrolling) {
    HWND page = Open();
    // Level runs from 0 to 100 in steps of 5, which gives 20 positions; speed runs from 10 to 50
    // in steps of 1, which gives 40.
    EXPECT_EQ(SendDlgItemMessage(page, kUiKindsLevel, TBM_GETRANGEMAX, 0, 0), 20);
    EXPECT_EQ(SendDlgItemMessage(page, kUiKindsGain, TBM_GETRANGEMAX, 0, 0), 46151);  // round(ln 101 x 10000)
    EXPECT_EQ(SendDlgItemMessage(page, kUiKindsSpeed, TBM_GETRANGEMAX, 0, 0), 40);
    // Reversed: 50 at the left, 10 at the right, and every step comes back.
    CFxSlider reversed("", nullptr, 1, 0);
    reversed.Init(10.0f, 50.0f, 1.0f);
    // Reversed puts the maximum at position 0: 50 maps to 0 and 10 maps to 40.
    reversed.Decl().reversed = 1;
    EXPECT_EQ(reversed.PositionOf(50.0f), 0);
    EXPECT_EQ(reversed.PositionOf(10.0f), 40);
    CFxSlider exponential("", nullptr, 1, 0);
    exponential.Init(0.0f, 100.0f, 1.0f);
    exponential.Decl().exponential = 1;
    // Every whole value in range must survive the round trip exactly, for both the reversed and
    // the exponential mapping.
    for (int v = 10; v <= 50; ++v)
        EXPECT_EQ(reversed.ValueAt(reversed.PositionOf(static_cast<float>(v))), static_cast<float>(v)) << v;
    for (int v = 0; v <= 100; ++v)
        EXPECT_EQ(exponential.ValueAt(exponential.PositionOf(static_cast<float>(v))), static_cast<float>(v)) << v;

    // Dragging the thumb writes all the way and tells the owner once, at the end.
    HWND level = GetDlgItem(page, kUiKindsLevel);
    RECT thumb{}, channel{};
    SendMessage(level, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessage(level, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // Drags along the thumb's vertical centre in 6-pixel steps to 24 pixels past the end of the
    // channel, so the drag finishes beyond the maximum.
    const int y = (thumb.top + thumb.bottom) / 2;
    zn::user::InjectMouseDown(VK_LBUTTON, zn::user::ScreenPoint(level, POINT{(thumb.left + thumb.right) / 2, y}));
    zn::user::PumpMessages();
    float seen = P().level;
    int moves_with_change = 0;
    for (int x = (thumb.left + thumb.right) / 2 + 6; x < channel.right + 24; x += 6) {
        zn::user::InjectMouseMove(zn::user::ScreenPoint(level, POINT{x, y}));
        zn::user::PumpMessages();
        if (P().level != seen)
            ++moves_with_change;
        seen = P().level;
    }
    // The value is written during the drag, but the owner hears nothing until the button is
    // released.
    EXPECT_GT(moves_with_change, 2);
    EXPECT_EQ(m_owner.m_changes, 0);
    zn::user::InjectMouseUp(VK_LBUTTON, zn::user::ScreenPoint(level, POINT{channel.right + 24, y}));
    zn::user::PumpMessages();
    // Releasing past the channel gives 100, pushes the upper partner to 100 and commits once.
    EXPECT_EQ(P().level, 100.0f);
    EXPECT_EQ(P().high, 100.0f);
    EXPECT_EQ(Text(GetDlgItem(page, kUiKindsLevelEdit)), "100");
    EXPECT_EQ(m_owner.m_changes, 1);

    // A line key commits after 500 ms of rest on the window system's clock.
    zn::user::SetTestClock(1000);
    SetFocus(level);
    zn::user::InjectKeyDown(VK_LEFT);
    zn::user::PumpMessages();
    // The key steps the level from 100 down to 95 at once; only the commit waits.
    EXPECT_EQ(P().level, 95.0f);
    zn::user::AdvanceTestClock(499);
    zn::user::PumpMessages();
    EXPECT_EQ(m_owner.m_changes, 1);
    zn::user::AdvanceTestClock(1);
    zn::user::PumpMessages();
    // The delayed commit fires at exactly 500 ms.
    EXPECT_EQ(m_owner.m_changes, 2);
    zn::user::AdvanceTestClock(2000);
    zn::user::PumpMessages();
    EXPECT_EQ(m_owner.m_changes, 2) << "the timer runs once";
    zn::user::InjectKeyUp(VK_LEFT);
    zn::user::PumpMessages();
    EXPECT_EQ(m_owner.m_changes, 3) << "the end of the scroll commits";

    // The exponential slider steps its value, not its position; up and down in the edit
    // move the trackbar.
    P().gain = 10.0f;
    // RELOAD makes the page read the params again, so the gain of 10 set directly appears in the
    // controls.
    m_page->DialogProc(page, WM_COMMAND, FX_CMD_RELOAD, 0);
    HWND gain_edit = GetDlgItem(page, kUiKindsGainEdit);
    SetFocus(gain_edit);
    zn::user::InjectKey(VK_DOWN);
    zn::user::PumpMessages();
    // Down in the edit moves the value by one unit, from 10 to 11, rather than by one trackbar
    // position.
    EXPECT_EQ(P().gain, 11.0f);
    // The exponential position is round(ln(value + 1) x 10000): 11 gives round(2.4849 x 10000),
    // which is 24849.
    EXPECT_EQ(SendDlgItemMessage(page, kUiKindsGain, TBM_GETPOS, 0, 0), std::lround(std::log(12.0) * 10000));
    EXPECT_EQ(m_owner.m_changes, 4) << "the key's end commits";

    // The reversed, immediate slider commits at every step.
    HWND speed = GetDlgItem(page, kUiKindsSpeed);
    SetFocus(speed);
    zn::user::InjectKey(VK_RIGHT);
    zn::user::PumpMessages();
    // Speed is reversed, so a step to the right lowers it, here to 19.
    EXPECT_EQ(P().speed, 19.0f);
    EXPECT_EQ(m_owner.m_changes, 6);  // the step and the end of the scroll
}

TEST_F(ControlKindsTest, FileControlBrowsesDropsAndRefusesWhatDoesNotFit) {
    P().file[0] = 0;
    HWND page = Open();
    std::string title;
    // The script runs inside the modal file dialog: it records the title, types pic.bmp and
    // presses OK.
    zn::user::SetDialogScript([&title](HWND box) {
        title = Text(box);
        SetDlgItemText(box, ZN_IDC_FILE_NAME, "pic.bmp");
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    Click(page, kUiKindsBrowse);
    // No scripts left pending proves that the dialog was really shown and used the script.
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_EQ(title, "选择背景位图");
    // A chosen file under Dest() is stored as a relative path with "./" and "/" separators.
    EXPECT_STREQ(P().file, "./Artwork/Backgrounds/pic.bmp");
    EXPECT_EQ(Text(GetDlgItem(page, kUiKindsPath)), "./Artwork/Backgrounds/pic.bmp");
    // The folder of the pick is remembered in the registry as an absolute path.
    EXPECT_EQ(zn::registry::ReadString(HKEY_CURRENT_USER, kGuiKeyControlKindsTest + "\\Dir", "BMP"),
              (Dest() / "Artwork" / "Backgrounds").string());
    EXPECT_EQ(m_owner.m_changes, 1);
    // The picture view loaded it.
    auto* preview = static_cast<CFxImagePreview*>(nullptr);
    // Finds the picture view by walking the page's chain of controls for its id.
    for (CFxControl* c = m_page->GetChain(); c; c = c->GetNext())
        if (c->GetId() == kUiKindsPreview)
            preview = static_cast<CFxImagePreview*>(c);
    ASSERT_NE(preview, nullptr);
    HBITMAP first = preview->GetBitmap();
    EXPECT_NE(first, nullptr);

    // A cancelled dialog changes nothing; a double click on the path opens it too.
    zn::user::SetDialogScript([](HWND box) { PostMessage(box, WM_COMMAND, IDCANCEL, 0); });
    // The cancelled dialog leaves both the file and the change count as they were.
    zn::user::InjectDoubleClick(zn::user::ScreenPoint(GetDlgItem(page, kUiKindsPath)));
    zn::user::PumpMessages();
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_STREQ(P().file, "./Artwork/Backgrounds/pic.bmp");

    // Drops: the first file counts; on the picture view too; a path that does not fit is
    // refused whole.
    const std::string other = (Dest() / "Artwork" / "Backgrounds" / "default.bmp").string();
    // Only the first of the two dropped files is used, and its absolute path under Dest() is
    // stored as a relative one.
    ASSERT_TRUE(zn::user::InjectDropFiles({other, "/elsewhere/b.bmp"}, zn::user::ScreenPoint(GetDlgItem(page, kUiKindsPath))));
    zn::user::PumpMessages();
    EXPECT_STREQ(P().file, "./Artwork/Backgrounds/default.bmp");
    EXPECT_EQ(m_owner.m_changes, 2);
    EXPECT_NE(preview->GetBitmap(), nullptr);
    const std::string missing = "/tmp/" + std::string(48, 'n') + "/gone.bmp";  // fits the field, not the view
    // Dropped onto the picture view: the 62-character path fits the 64-byte field and is stored as
    // given, but there is no picture to load.
    ASSERT_TRUE(zn::user::InjectDropFiles({missing}, zn::user::ScreenPoint(GetDlgItem(page, kUiKindsPreview))));
    zn::user::PumpMessages();
    EXPECT_STREQ(P().file, missing.c_str());
    EXPECT_EQ(preview->GetBitmap(), nullptr) << "the old picture is detached";
    // The path field shortens what does not fit: it starts with "..." and keeps the file name at
    // the end.
    const std::string shown = Text(GetDlgItem(page, kUiKindsPath));
    EXPECT_EQ(shown.rfind("...", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 9), "/gone.bmp") << shown;
    std::vector<char> before(P().file, P().file + sizeof(P().file));
    // The length is 5 + (sizeof(file) - 9) + 4 = sizeof(file) characters, which leaves no room for
    // the terminator.
    const std::string long_path = "/tmp/" + std::string(sizeof(P().file) - 9, 'x') + ".bmp";  // 64 bytes
    ASSERT_TRUE(zn::user::InjectDropFiles({long_path}, zn::user::ScreenPoint(GetDlgItem(page, kUiKindsPath))));
    zn::user::PumpMessages();
    // The refused drop leaves every byte of the field unchanged and sends no notification.
    EXPECT_EQ(std::vector<char>(P().file, P().file + sizeof(P().file)), before);
    EXPECT_EQ(m_owner.m_changes, 3);
}

// A path shows with "/" whichever separator the stored value has; the value stays as it was.
TEST_F(ControlKindsTest, FileControlShowsPathsWithOneSeparator) {
    // Both separators display the same way, and each stored string must be unchanged afterwards.
    for (const char* stored : {".\\Artwork\\Backgrounds\\default.bmp", "./Artwork/Backgrounds/default.bmp"}) {
        std::strcpy(P().file, stored);
        HWND page = Open();
        EXPECT_EQ(Text(GetDlgItem(page, kUiKindsPath)), "./Artwork/Backgrounds/default.bmp") << stored;
        EXPECT_STREQ(P().file, stored);
        // Tears down in the destructor's order and resets the pointers, so the next Open and the
        // fixture destructor both start clean.
        m_page->Destroy();
        m_page->DeleteThis();
        m_page = nullptr;
        DestroyWindow(m_owner.m_host);
        m_owner.m_host = nullptr;
    }
}

TEST_F(ControlKindsTest, FileControlStartsInTheRememberedFolderWhileItExists) {
    P().file[0] = 0;
    fs::create_directories(Dest() / "kept");
    // When the remembered folder exists, browsing starts there; otherwise it starts in
    // Artwork/Backgrounds under Dest().
    const struct {
        std::string remembered;
        fs::path start;
    } cases[] = {{(Dest() / "kept").string(), Dest() / "kept"},
                 {(Dest() / "gone").string(), Dest() / "Artwork" / "Backgrounds"}};
    HWND page = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        // Written before each browse, so the control reads the remembered folder at that moment.
        zn::registry::WriteString(HKEY_CURRENT_USER, kGuiKeyControlKindsTest + "\\Dir", "BMP", c.remembered);
        std::string folder;
        zn::user::SetDialogScript([&folder](HWND box) {
            // Reads the folder field the dialog opened with, then cancels.
            folder = Text(GetDlgItem(box, ZN_IDC_FILE_FOLDER));
            PostMessage(box, WM_COMMAND, IDCANCEL, 0);
        });
        Click(page, kUiKindsBrowse);
        // Checked with find, so the start folder only has to appear somewhere in the field's text.
        EXPECT_NE(folder.find(c.start.string()), std::string::npos) << folder;
    }
}

TEST_F(ControlKindsTest, ColourComesFromTheChooserWithAlphaKept) {
    HWND page = Open();
    // The chooser script sets the channels to 0, 128 and 255 and confirms.
    zn::user::SetDialogScript([](HWND chooser) {
        SetDlgItemInt(chooser, ZN_IDC_COLOR_RED, 0x00, FALSE);
        SetDlgItemInt(chooser, ZN_IDC_COLOR_GREEN, 0x80, FALSE);
        SetDlgItemInt(chooser, ZN_IDC_COLOR_BLUE, 0xFF, FALSE);
        PostMessage(chooser, WM_COMMAND, IDOK, 0);
    });
    Click(page, kUiKindsColour);
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_FLOAT_EQ(P().colour[0], 0.0f);
    // Each channel becomes a float by dividing by 255: 128 / 255 = 0.50196.
    EXPECT_NEAR(P().colour[1], 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(P().colour[2], 1.0f);
    // The chooser does not touch alpha, so it keeps its 0.5.
    EXPECT_EQ(P().colour[3], 0.5f);
    EXPECT_EQ(m_owner.m_changes, 1);
    std::vector<std::uint8_t> custom = zn::registry::ReadBinary(HKEY_CURRENT_USER, kGuiKeyControlKindsTest, "CustomColors");
    // The custom colours are saved as 64 bytes, which is 16 entries of 4 bytes each.
    ASSERT_EQ(custom.size(), 64u);
    EXPECT_EQ(custom[0], 0xFF);  // white first
    EXPECT_EQ(custom[4 * 4], 0xFF);  // red (0x0000FF) fifth

    // The swatch shows it inside a sunken frame; a cancelled chooser changes nothing.
    HBITMAP picture = zn::user::CaptureWindow(GetDlgItem(page, kUiKindsSwatch));
    ASSERT_NE(picture, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // Inside the frame the pixel has the chosen colour; the leftmost column has the shadow colour
    // of the sunken edge.
    EXPECT_EQ(GetPixel(dc, 10, 5), RGB(0, 0x80, 0xFF));
    EXPECT_EQ(GetPixel(dc, 0, 5), KELGetSysColor(COLOR_BTNSHADOW, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    zn::user::SetDialogScript([](HWND chooser) { PostMessage(chooser, WM_COMMAND, IDCANCEL, 0); });
    // A double click on the swatch opens the chooser as well; cancelling it adds no change.
    zn::user::InjectDoubleClick(zn::user::ScreenPoint(GetDlgItem(page, kUiKindsSwatch)));
    zn::user::PumpMessages();
    EXPECT_EQ(zn::user::PendingDialogScripts(), 0u);
    EXPECT_EQ(m_owner.m_changes, 1);
}

TEST_F(ControlKindsTest, ExpanderOpensItsSidePageAndHearsItClosed) {
    HWND page = Open();
    HWND more = GetDlgItem(page, kUiKindsMore);
    EXPECT_EQ(Text(more), "更多 >>");
    // Opening sends the owner a side-page request; the button's text changes and it stays checked
    // while the side page is open.
    Click(page, kUiKindsMore);
    ASSERT_NE(m_owner.m_side, nullptr);
    EXPECT_TRUE(m_owner.m_side->IsOpen());
    EXPECT_EQ(Text(more), "更多 <<");
    EXPECT_EQ(SendMessage(more, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The side page's box edits the same settings.
    zn::user::ClickDlgItem(m_owner.m_side->GetWindow(), kUiKindsExtra);
    zn::user::PumpMessages();
    EXPECT_EQ(P().extra, 1);

    // Closed by other means: 3007 naming the page.
    CFxPage* side = m_owner.m_side;
    side->Destroy();
    m_owner.m_side = nullptr;
    // The page learns of the close through FX_CMD_SIDE_PAGE_CLOSED carrying the page pointer, and
    // resets its button's text and check.
    m_page->DialogProc(page, WM_COMMAND, FX_CMD_SIDE_PAGE_CLOSED, reinterpret_cast<LPARAM>(side));
    EXPECT_EQ(Text(more), "更多 >>");
    EXPECT_EQ(SendMessage(more, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Open again, then disabled: it closes first.
    Click(page, kUiKindsMore);
    ASSERT_NE(m_owner.m_side, nullptr);
    const int requests = m_owner.m_side_requests;
    // Disabling the page first asks the owner to close the side page: one more request, and m_side
    // is now null.
    m_page->DialogProc(page, WM_ENABLE, FALSE, 0);
    EXPECT_EQ(m_owner.m_side_requests, requests + 1);
    EXPECT_EQ(m_owner.m_side, nullptr);
    EXPECT_EQ(Text(more), "更多 >>");
}

TEST_F(ControlKindsTest, ArrayGroupEditsTheIndexedElement) {
    P().items[2].on = 1;
    HWND page = Open();
    // The box starts unchecked although items[2] is on, so the group does not begin at element 2.
    EXPECT_EQ(IsDlgButtonChecked(page, kUiKindsItemOn), BST_UNCHECKED);
    // Choosing the third index button sets item to 2 and reloads the box from items[2].
    Click(page, kUiKindsItem + 2);
    EXPECT_EQ(P().item, 2u);
    EXPECT_EQ(IsDlgButtonChecked(page, kUiKindsItemOn), BST_CHECKED) << "reloaded for element 2";
    Click(page, kUiKindsItem + 1);
    // Toggling while index 1 is selected writes only items[1].
    Click(page, kUiKindsItemOn);
    EXPECT_EQ(P().items[0].on, 0);
    EXPECT_EQ(P().items[1].on, 1);
    EXPECT_EQ(P().items[2].on, 1);
    // An index past the array edits nothing.
    P().item = 7;
    // Sending FX_CMD_CHANGED directly makes the page reload for index 7, which is past the three
    // elements.
    m_page->DialogProc(page, WM_COMMAND, FX_CMD_CHANGED, 0);
    Click(page, kUiKindsItemOn);
    EXPECT_EQ(P().items[1].on, 1);
}

// Presets of every kind, without any window.
TEST_F(ControlKindsTest, PresetsOfEveryKindWithoutWindows) {
    P().check = 1;
    P().mode = 3;
    P().extra = 1;
    P().level = 45.0f;
    P().low = 5.0f;
    P().high = 60.0f;
    P().gain = 12.5f;
    P().speed = 33.0f;
    std::memset(P().file, 0, sizeof(P().file));
    std::strcpy(P().file, "./Artwork/x.bmp");
    P().hidden = 0xC0FFEE;
    P().item = 1;
    for (int i = 0; i < 3; ++i) {
        P().items[i].on = static_cast<std::uint8_t>(i & 1);
        P().items[i].tag = 0x100u + static_cast<unsigned>(i);
    }
    // With no dialog, the page is built and persisted without creating any window.
    m_view.flags = FX_VIEW_NO_DIALOG;
    CFxPage* page = UiKindsPage(&m_owner, &m_view);
    const fs::path file = Dest() / "Kinds.FIP";
    // Each call opens its own stream on Kinds.FIP, section P, and hands it to the page through the
    // persist message.
    auto persist = [&](WPARAM direction) {
        CFxIniFile stream(file.string().c_str(), "P");
        page->DialogProc(nullptr, FX_MSG_PERSIST, direction, reinterpret_cast<LPARAM>(&stream));
    };
    persist(FX_PERSIST_SAVE);
    // Expected format per kind: bits and radio indexes as integers, ordinary slider values with a
    // leading space, Low and High as the hex of their float bits (5.0 is 40a00000, 60.0 is
    // 42700000), the file text, the colour as four numbers, Hidden in hex, the side page's field
    // under "More.", and array elements under a two-digit index.
    EXPECT_EQ(ReadTextControlKindsTest(file),
              "[P]\r\n"
              "Check=1\r\n"
              "Mode=3\r\n"
              "Level= 45\r\n"
              "Low=40a00000\r\n"
              "High=42700000\r\n"
              "Gain= 12.5\r\n"
              "Speed= 33\r\n"
              "File=./Artwork/x.bmp\r\n"
              "Colour= 1 0 0 0.5\r\n"
              "Hidden=c0ffee\r\n"
              "More.Extra=1\r\n"
              "Item=1\r\n"
              "00.On=0\r\n"
              "00.Tag=100\r\n"
              "01.On=1\r\n"
              "01.Tag=101\r\n"
              "02.On=0\r\n"
              "02.Tag=102\r\n");
    // Saving notifies the owner of nothing.
    EXPECT_EQ(m_owner.m_changes, 0);

    const FxUiKindsParams saved = P();
    for (std::size_t i = 0; i < m_params.size(); ++i)
        m_params[i] = static_cast<std::uint8_t>(i * 37 + 11);
    FxUiKindsParams expected = P();
    persist(FX_PERSIST_LOAD);
    // Every bound field comes back. Check boxes own their mask bits only (the one bit of
    // mask 3 loads as both), radio groups the low byte.
    auto bits = [](std::uint8_t scrambled, std::uint8_t value, std::uint8_t mask) {
        // Keeps the scrambled bits outside the mask and sets the whole mask when the saved value
        // had any of its bits: a saved check of 1 with mask 3 expects both bits.
        return static_cast<std::uint8_t>((scrambled & ~mask) | ((value & mask) ? mask : 0));
    };
    expected.check = bits(expected.check, saved.check, 3);
    expected.mode = saved.mode;
    expected.extra = bits(expected.extra, saved.extra, 1);
    // Every byte from level up to item loads whole, the file field's trailing bytes included.
    std::memcpy(&expected.level, &saved.level, offsetof(FxUiKindsParams, item) - offsetof(FxUiKindsParams, level));
    // Item is a radio group as well, so only its low byte is loaded.
    expected.item = (expected.item & ~0xFFu) | (saved.item & 0xFFu);
    for (int i = 0; i < 3; ++i) {
        expected.items[i].on = bits(expected.items[i].on, saved.items[i].on, 1);
        expected.items[i].tag = saved.items[i].tag;
    }
    EXPECT_EQ(std::memcmp(&P(), &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(P().file, "./Artwork/x.bmp\0\0", 17), 0) << "zero-filled behind the text";

    // A radio index past the last button and a slider value outside its range.
    {
        CFxIniFile stream(file.string().c_str(), "P");
        // Writes Mode as a raw 4-byte integer 5 and Level as a raw float 700, both outside their
        // valid ranges.
        stream.Put(FX_INI_VALUE, "Mode", "\x05\0\0\0", 4);
        const float far = 700.0f;
        stream.Put(FX_INI_FLOATS, "Level", &far, 4);
    }
    // Mode is set to 1 beforehand so that an ignored load can be seen.
    P().mode = 1;
    persist(FX_PERSIST_LOAD);
    EXPECT_EQ(P().mode, 1) << "index 5 of 4 ignored";
    // The out-of-range level is clamped to its maximum of 100.
    EXPECT_EQ(P().level, 100.0f);
    page->DeleteThis();
}

}  // namespace
