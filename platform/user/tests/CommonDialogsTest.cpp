/*
 * Drives the message box, the open-file dialog and the colour dialog through scripted user input
 * and checks what each returns and shows. Each test registers a script with SetDialogScript before
 * calling the modal function. The script is handed the dialog's window, reads its controls, then
 * answers by injected keys, clicks or posted commands, and the modal call returns once the dialog
 * closes. The file-dialog tests share a fixture that lays out a small folder tree and a ready
 * OPENFILENAME. The icon test also writes a picture of the four boxes side by side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/gdi/GdiPort.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"

using zn::user::ClickDlgItem;
using zn::user::InjectKey;
using zn::user::SetDialogScript;

namespace {

// Reads a dialog control's text into a 512-byte buffer, so text longer than 511 bytes comes back
// cut short.
std::string Text(HWND dlg, int id) {
    char buf[512];
    GetDlgItemText(dlg, id, buf, sizeof(buf));
    return buf;
}

TEST(MessageBoxTest, ButtonSetsIconsAndResults) {
    // One message-box style, the script that answers it, the result it must return and the buttons
    // that must exist.
    struct Case {
        UINT type;
        std::function<void(HWND)> answer;
        int expected;
        std::vector<int> buttons;
    };
    // Each answer reaches its result a different way: Escape on a lone OK gives IDOK, and Escape
    // with Cancel present gives IDCANCEL. Enter gives the default button, which MB_DEFBUTTON2
    // makes No, the second of Yes, No, Cancel. Alt+R picks Retry by its access key.
    std::vector<Case> cases = {
        {MB_OK, [](HWND) { InjectKey(VK_ESCAPE); }, IDOK, {IDOK}},
        {MB_OKCANCEL | MB_ICONSTOP, [](HWND) { InjectKey(VK_ESCAPE); }, IDCANCEL, {IDOK, IDCANCEL}},
        {MB_YESNO | MB_ICONQUESTION, [](HWND d) { ClickDlgItem(d, IDNO); }, IDNO, {IDYES, IDNO}},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, [](HWND) { InjectKey(VK_RETURN); }, IDNO, {IDYES, IDNO, IDCANCEL}},
        {MB_RETRYCANCEL | MB_ICONWARNING, [](HWND) { zn::user::InjectKeyWith({VK_MENU}, 'R'); }, IDRETRY,
         {IDRETRY, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, [](HWND d) { ClickDlgItem(d, IDIGNORE); }, IDIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The script captures the case by reference, which holds because it runs inside the
        // MessageBox call below, while c is still the current element.
        SetDialogScript([&](HWND dlg) {
            char caption[64];
            GetWindowText(dlg, caption, sizeof(caption));
            EXPECT_STREQ(caption, "标题");
            EXPECT_EQ(Text(dlg, ZN_IDC_MSGBOX_TEXT), "第一行\n第二行");
            for (int id : c.buttons) EXPECT_TRUE(GetDlgItem(dlg, id)) << id;
            // The icon control must exist exactly when some MB_ICON bit is set, so the cases
            // without an icon flag must have none.
            EXPECT_EQ(GetDlgItem(dlg, ZN_IDC_MSGBOX_ICON) != nullptr, (c.type & MB_ICONMASK) != 0);
            c.answer(dlg);
        });
        EXPECT_EQ(MessageBox(nullptr, "第一行\n第二行", "标题", c.type), c.expected);
    }
}

// The four icons of a message box, each mostly in its own colour (the grey square of an
// icon the system does not draw has none); the four boxes side by side in screens/usable/.
TEST(MessageBoxTest, FourIconsAreDrawnInTheirColours) {
    struct Case {
        UINT type;
        // Tells whether a pixel counts as the icon's main colour: blue for information and
        // question, yellow-orange for warning, red for error.
        bool (*main_colour)(int r, int g, int b);
    };
    const Case cases[] = {
        {MB_ICONINFORMATION, [](int r, int, int b) { return b > 150 && r < 100; }},
        {MB_ICONQUESTION, [](int r, int, int b) { return b > 150 && r < 100; }},
        {MB_ICONWARNING, [](int r, int g, int b) { return r > 200 && g > 150 && b < 100; }},
        {MB_ICONERROR, [](int r, int g, int b) { return r > 150 && g < 100 && b < 100; }},
    };
    std::vector<HBITMAP> shots;
    std::vector<std::vector<std::uint32_t>> icons;  // the icon control's pixels, 0x00RRGGBB
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetDialogScript([&](HWND dlg) {
            HBITMAP shot = zn::user::CaptureWindow(dlg);
            ASSERT_TRUE(shot);
            shots.push_back(shot);
            RECT box{}, icon{};
            GetWindowRect(dlg, &box);
            GetWindowRect(GetDlgItem(dlg, ZN_IDC_MSGBOX_ICON), &icon);
            DIBSECTION dib{};
            GetObject(shot, sizeof(dib), &dib);
            const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
            std::vector<std::uint32_t> pixels;
            // Window and icon rectangles are in screen coordinates, so subtracting the box's
            // corner gives the icon's place in the capture. The reading treats the first row of
            // bits as the top row and each pixel as four bytes.
            for (int y = icon.top - box.top; y < icon.bottom - box.top; ++y)
                for (int x = icon.left - box.left; x < icon.right - box.left; ++x) {
                    std::uint32_t value = 0;
                    std::memcpy(&value, bits + y * dib.dsBm.bmWidthBytes + x * 4, 4);
                    // Drops the top byte so pixels compare as 0x00RRGGBB whatever the capture
                    // stores there.
                    pixels.push_back(value & 0xFFFFFFu);
                }
            icons.push_back(pixels);
            // Posting rather than sending lets the script return first; the box then closes with
            // IDOK.
            PostMessage(dlg, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(MessageBox(nullptr, "这个图标说明消息的种类。", "标题", MB_OK | c.type), IDOK);
    }
    ASSERT_EQ(icons.size(), 4u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        int main = 0;
        for (std::uint32_t p : icons[i]) {
            const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
            main += cases[i].main_colour(r, g, b) ? 1 : 0;
        }
        // More than a sixth of the icon's pixels must match: for a 32 by 32 icon of 1024 pixels,
        // at least 171 must pass the colour test.
        EXPECT_GT(main * 6, static_cast<int>(icons[i].size())) << "icon " << i;
    }
    // The question mark and the "i" differ on the same blue.
    EXPECT_NE(icons[0], icons[1]);

    // The sheet holds every shot laid left to right with an 8-pixel gap after each, and is as tall
    // as the tallest; two shots 200 and 180 wide make it 396 wide.
    int width = 0, height = 0;
    for (HBITMAP shot : shots) {
        BITMAP bm{};
        GetObject(shot, sizeof(bm), &bm);
        width += bm.bmWidth + 8;
        height = std::max(height, static_cast<int>(bm.bmHeight));
    }
    HDC screen = GetDC(nullptr);
    HDC sheet_dc = CreateCompatibleDC(screen);
    HDC shot_dc = CreateCompatibleDC(screen);
    HBITMAP sheet = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old_sheet = SelectObject(sheet_dc, sheet);
    RECT all{0, 0, width, height};
    // White fills the gaps and the space under shorter shots.
    FillRect(sheet_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int x = 0;
    for (HBITMAP shot : shots) {
        BITMAP bm{};
        GetObject(shot, sizeof(bm), &bm);
        HGDIOBJ old = SelectObject(shot_dc, shot);
        BitBlt(sheet_dc, x, 0, bm.bmWidth, bm.bmHeight, shot_dc, 0, 0, SRCCOPY);
        // The shot is selected out of the memory DC before DeleteObject, and the sheet likewise
        // below, so neither is deleted while selected.
        SelectObject(shot_dc, old);
        DeleteObject(shot);
        x += bm.bmWidth + 8;
    }
    SelectObject(sheet_dc, old_sheet);
    const auto folder = zn::testing::BinaryDir() / "screens" / "usable";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zn::gdi::SavePng(sheet, folder / "message-box-icons.png").Ok());
    DeleteObject(sheet);
    DeleteDC(shot_dc);
    DeleteDC(sheet_dc);
    ReleaseDC(nullptr, screen);
}

TEST(MessageBoxTest, UnansweredHeadlessBoxTakesItsDefaultButton) {
    // Without a display and with no script set, each box must close by itself with its default
    // button. MB_DEFBUTTON2 on OK/Cancel gives IDCANCEL, and MB_YESNO with no default flag gives
    // the first button, IDYES.
    ASSERT_FALSE(zn::user::HasDisplay());
    EXPECT_EQ(MessageBox(nullptr, "无人应答", "标题", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "无人应答", "标题", MB_YESNO), IDYES);
}

// Each test starts with a temporary folder holding a.bmp, b.txt and sub/c.bmp, one byte each. It
// also gets an OPENFILENAME whose first filter shows only *.bmp, whose file buffer starts empty
// and whose default extension is bmp.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.bmp", "b.txt", "sub/c.bmp"}) {
            std::filesystem::create_directories((m_dir.Path() / name).parent_path());
            std::ofstream(m_dir.Path() / name) << "x";
        }
        std::memset(m_file, 0, sizeof(m_file));
        m_ofn = OPENFILENAME{};
        m_ofn.lStructSize = sizeof(OPENFILENAME);
        // Pairs of description and pattern, NUL-separated; the literal's own terminator after the
        // last \0 ends the list with two NULs.
        m_ofn.lpstrFilter = "位图 (*.bmp)\0*.bmp\0所有文件\0*.*\0";
        m_ofn.nFilterIndex = 1;
        m_ofn.lpstrFile = m_file;
        // nMaxFile counts the whole 260-char buffer, terminator included.
        m_ofn.nMaxFile = sizeof(m_file);
        m_ofn.lpstrTitle = "选择背景图片";
        m_ofn.lpstrDefExt = "bmp";
        m_ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    }
    // Returns every entry of the dialog's file list in list order, each read into a 256-byte
    // buffer.
    std::vector<std::string> Listed(HWND dlg) {
        std::vector<std::string> out;
        HWND list = GetDlgItem(dlg, ZN_IDC_FILE_LIST);
        for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
            char buf[256];
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            out.push_back(buf);
        }
        return out;
    }
    zn::testing::ScopedTempDir m_dir;
    char m_file[260];
    OPENFILENAME m_ofn;
};

TEST_F(FileDialogTest, FiltersListsAndAddsTheDefaultExtension) {
    // The folder is made canonical because the dialog's folder field and its result are compared
    // with this exact string.
    std::string dir = std::filesystem::canonical(m_dir.Path()).string();
    m_ofn.lpstrInitialDir = dir.c_str();
    SetDialogScript([&](HWND dlg) {
        char caption[64];
        GetWindowText(dlg, caption, sizeof(caption));
        EXPECT_STREQ(caption, "选择背景图片");
        // With the *.bmp filter b.txt is hidden, and the parent and the subfolder appear in
        // brackets ahead of the files.
        EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"[..]", "[sub]", "a.bmp"}));
        EXPECT_EQ(Text(dlg, ZN_IDC_FILE_FOLDER), dir);
        // Typing "a" with no extension and pressing Enter must yield a.bmp through lpstrDefExt.
        zn::user::InjectText("a");
        InjectKey(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(std::string(m_file), dir + "/a.bmp");
    // nFileOffset and nFileExtension are offsets into m_file: for dir + "/a.bmp" they point at
    // "a.bmp" and at the "bmp" after the dot.
    EXPECT_EQ(m_file + m_ofn.nFileOffset, std::string("a.bmp"));
    EXPECT_EQ(m_file + m_ofn.nFileExtension, std::string("bmp"));
}

TEST_F(FileDialogTest, StartsAtTheInitialFileAndShowsEveryFileWithTheSecondFilter) {
    // A full path in the file buffer opens the dialog in that file's folder with its name in the
    // name field.
    std::string initial = (std::filesystem::canonical(m_dir.Path()) / "sub" / "c.bmp").string();
    std::strcpy(m_file, initial.c_str());
    // Index 2 is the second filter, all files, so the list holds only the parent and c.bmp; the
    // chosen index must come back unchanged.
    m_ofn.nFilterIndex = 2;
    SetDialogScript([&](HWND dlg) {
        EXPECT_EQ(Text(dlg, ZN_IDC_FILE_NAME), "c.bmp");
        EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"[..]", "c.bmp"}));
        InjectKey(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(std::string(m_file), initial);
    EXPECT_EQ(m_ofn.nFilterIndex, 2u);
}

TEST_F(FileDialogTest, MustExistRefusesAMissingFileAndCancelReturnsFalse) {
    std::string dir = m_dir.Path().string();
    m_ofn.lpstrInitialDir = dir.c_str();
    // Static so that the first script, a lambda with no captures, can hand the file dialog's
    // window to the second script.
    static HWND file_dialog;
    // The two scripts are used in the order set: this one for the file dialog, the next for the
    // warning box raised when Enter names a file that does not exist.
    SetDialogScript([](HWND dlg) {
        file_dialog = dlg;
        zn::user::InjectText("missing");
        InjectKey(VK_RETURN);
    });
    bool warned = false;
    SetDialogScript([&](HWND box) {
        // The warning must name missing.bmp, the typed name with the default extension added.
        warned = Text(box, ZN_IDC_MSGBOX_TEXT).find("missing.bmp") != std::string::npos;
        InjectKey(VK_RETURN);
        // Enter closes the warning, then the posted IDCANCEL closes the file dialog, so
        // GetOpenFileName returns FALSE.
        PostMessage(file_dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_TRUE(warned);
    // A plain cancel sets no extended error and leaves the file buffer empty.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_file, "");

    OPENFILENAME bad = m_ofn;
    // A size of 10 matches no OPENFILENAME, so the call must fail with CDERR_STRUCTSIZE.
    bad.lStructSize = 10;
    EXPECT_FALSE(GetOpenFileName(&bad));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST(ColorDialogTest, InitialColourSwatchesAndCustomColours) {
    COLORREF custom[16];
    // Custom colour i is the grey RGB(i, i, i), so custom[5] is RGB(5, 5, 5).
    for (int i = 0; i < 16; ++i) custom[i] = RGB(i, i, i);
    // Fields in order are size, owner, instance, initial colour, custom colours, flags, custom
    // data, hook and template name. CC_RGBINIT makes the dialog start at RGB(10, 20, 30).
    CHOOSECOLOR cc{sizeof(CHOOSECOLOR), nullptr, nullptr, RGB(10, 20, 30), custom, CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN,
                   0, nullptr, nullptr};
    SetDialogScript([](HWND dlg) {
        EXPECT_EQ(GetDlgItemInt(dlg, ZN_IDC_COLOR_RED, nullptr, FALSE), 10u);
        EXPECT_EQ(GetDlgItemInt(dlg, ZN_IDC_COLOR_BLUE, nullptr, FALSE), 30u);
        // Basic swatches run eight to a row, so +9 is the second row's second swatch, expected to
        // be RGB(255, 128, 0).
        zn::user::ClickDlgItem(dlg, ZN_IDC_COLOR_BASIC + 8 + 1);  // second row, second column
        // Adding a custom colour writes into slot 0 of the caller's array, leaving custom[1] as it
        // was.
        zn::user::ClickDlgItem(dlg, ZN_IDC_COLOR_ADDCUSTOM);
        zn::user::ClickDlgItem(dlg, IDOK);
    });
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
    EXPECT_EQ(custom[0], RGB(255, 128, 0));
    EXPECT_EQ(custom[1], RGB(1, 1, 1));

    // Typed values; Cancel changes nothing.
    SetDialogScript([](HWND dlg) {
        zn::user::TypeIntoDlgItem(dlg, ZN_IDC_COLOR_GREEN, "200");
        zn::user::ClickDlgItem(dlg, IDCANCEL);
    });
    // After Cancel, rgbResult keeps the colour from the previous run, not the typed green.
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
    SetDialogScript([](HWND dlg) {
        zn::user::TypeIntoDlgItem(dlg, ZN_IDC_COLOR_GREEN, "200");
        // Custom swatch 5 is RGB(5, 5, 5), which replaces the typed green 200; typing red 7 then
        // gives RGB(7, 5, 5).
        zn::user::ClickDlgItem(dlg, ZN_IDC_COLOR_CUSTOM + 5);  // pick a custom colour, then type over it
        zn::user::TypeIntoDlgItem(dlg, ZN_IDC_COLOR_RED, "7");
        InjectKey(VK_RETURN);
    });
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(7, 5, 5));
}

}  // namespace
