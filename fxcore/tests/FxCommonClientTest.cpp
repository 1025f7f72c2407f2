/*
 * Tests how CFxCommonClient binds the common library named in the registry, keeps and shows
 * errors, loads resources and settings, sums settings blocks, talks to the help server and fills
 * placeholder frames. Each test picks a variant of the fake common library and creates a
 * TestClient. It then checks the message boxes the fake toolkit recorded. A settable clock stands
 * in for the time at which errors are shown.
 */
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "fxcore/FxHelpClient.h"
#include "fxcore/tests/FxClientFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Resources.h"
#include "runtime/FxFrameDesc.h"
#include "runtime/Zrl.h"

namespace {

constexpr const char* kErrorCaption = "Orvanta转变错误";
constexpr const char* kWarningCaption = "Orvanta转变警告";
// The box type that ExpectShown requires of every error box.
constexpr UINT kStopBox = 0x12010;

// A fake clock: a test sets g_now and hands TestClock to SetClock, so the test chooses the times
// used for counted errors.
DWORD g_now = 1000;
DWORD TestClock() { return g_now; }

class FxCommonClientTest : public FxClientFixture {
protected:
    void ExpectShown(int index, const char* caption, const std::string& text) {
        // Asserted first because At dereferences what the toolkit returns, which is null past the
        // recorded count.
        ASSERT_GT(Kel().Count(), index);
        const FakeKelMessage& box = Kel().At(index);
        EXPECT_STREQ(box.caption, caption);
        EXPECT_EQ(std::string(box.text), text);
        EXPECT_EQ(box.type, kStopBox);
    }
    static DWORD StoredErrorTime(const char* name) {
        // The default, 0xFFFFFFFF, means no time was stored under that name.
        return zn::registry::ReadDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\Errors", name, 0xFFFFFFFF);
    }
};

TEST_F(FxCommonClientTest, BindsEveryEntryOfACompleteLibrary) {
    UseFakeCommon("full");
    {
        TestClient client;
        EXPECT_EQ(client.GetError(), 0u);
        EXPECT_EQ(CFxCommonClient::Global(), &client);
        ASSERT_NE(client.GetCommonModule(), nullptr);
        // The entry-point struct is read as an array of pointers, one for each name in
        // kFxCommonEntryNames, so every slot must be non-null.
        const auto* slots = reinterpret_cast<const void* const*>(&client.GetEntryPoints());
        for (std::size_t i = 0; i < sizeof(FxCommonEntryPoints) / sizeof(void*); ++i)
            EXPECT_NE(slots[i], nullptr) << kFxCommonEntryNames[i];
        ASSERT_NE(client.GetUpdateId(), nullptr);
        // The fake library's counter starts at 7.
        EXPECT_EQ(*client.GetUpdateId(), 7u);
        EXPECT_EQ(Kel().InitStyle(), 7);  // the toolkit was initialised first
    }
    // Destroying the client at the end of the block clears the global pointer.
    EXPECT_EQ(CFxCommonClient::Global(), nullptr);

    // Without CommonDll the library is "Orvanta.so" in the installation folder.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kFxProductKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValue(key, "CommonDll");
    RegCloseKey(key);
    // Dest() is the DestDir the fixture wrote, so the client finds the copy there.
    std::filesystem::copy_file(LibPath("FakeCommon_full"), Dest() / "Orvanta.so");
    TestClient client;
    EXPECT_EQ(client.GetError(), 0u);
    EXPECT_NE(client.GetCommonModule(), nullptr);
}

TEST_F(FxCommonClientTest, MissingLibraryIsRecordedAndShownOnce) {
    UseCommon("Missing.so");
    // Both attempts run at time 5000, and the time is kept in the registry between clients, so the
    // second box falls inside the quiet period and only one box is shown.
    g_now = 5000;
    for (int attempt = 0; attempt < 2; ++attempt) {
        TestClient client;
        client.SetClock(TestClock);
        EXPECT_EQ(client.GetError(), FX_ERR_NO_COMMON_LIB);
        EXPECT_EQ(client.GetFatalError(), FX_ERR_NO_COMMON_LIB);
        EXPECT_EQ(client.GetCommonModule(), nullptr);
        EXPECT_EQ(client.GetEntryPoints().FXSCreateStage, nullptr);
        EXPECT_EQ(client.GetUpdateId(), nullptr);
        EXPECT_EQ(client.ShowError(nullptr, TRUE), FX_ERR_NO_COMMON_LIB);
        EXPECT_EQ(client.GetError(), 0u);  // shown or not, the error is cleared
    }
    // The deliverable's own strings: the common library is not there to give them.
    ASSERT_EQ(Kel().Count(), 1);
    ExpectShown(0, kErrorCaption, "安装错误: 不能查找共同的成分!");
}

TEST_F(FxCommonClientTest, MissingEntryOrCounterIsTheWrongVersion) {
    // Without FXSRenderText, or without FXSUpdateID, the library still loads but counts as the
    // wrong version.
    for (const char* variant : {"no_entry", "no_update_id"}) {
        SCOPED_TRACE(variant);
        UseFakeCommon(variant);
        TestClient client;
        EXPECT_EQ(client.GetError(), FX_ERR_WRONG_VERSION);
        EXPECT_NE(client.GetCommonModule(), nullptr);
    }
    // A new client after the loop binds the last variant and holds the wrong-version error, not
    // yet shown.
    TestClient client;
    client.SetClock(TestClock);
    EXPECT_EQ(client.ShowError(nullptr, TRUE), FX_ERR_WRONG_VERSION);
    ExpectShown(0, kErrorCaption, "安装错误: 错误的版本安装!");
}

TEST_F(FxCommonClientTest, FirstErrorWins) {
    UseFakeCommon("full");
    TestClient client;

    // A non-fatal first error stays the first error; the fatal one is kept beside it.
    EXPECT_EQ(client.ReportError(FX_ERR_TEXTURE_CREATE), FX_ERR_TEXTURE_CREATE);
    client.ReportError(FX_ERR_NO_STAGE);
    client.ReportError(FX_ERR_FAILED);
    EXPECT_EQ(client.GetError(), FX_ERR_TEXTURE_CREATE);
    EXPECT_EQ(client.GetFatalError(), FX_ERR_NO_STAGE);
    // With TRUE, ShowError shows the fatal code under the error caption; with FALSE, below, it
    // shows the first code, and a non-fatal code gets the warning caption.
    EXPECT_EQ(client.ShowError(nullptr, TRUE), FX_ERR_NO_STAGE);
    ExpectShown(0, kErrorCaption, "不能初始化已选择3D呈递!");

    // Showing cleared both codes, so the same order can be reported again.
    client.ReportError(FX_ERR_TEXTURE_CREATE);
    client.ReportError(FX_ERR_NO_STAGE);
    EXPECT_EQ(client.ShowError(nullptr, FALSE), FX_ERR_TEXTURE_CREATE);
    ExpectShown(1, kWarningCaption, "图象太大. 请使用较小的图象或降低桌面分辨率.");

    // A fatal first error is both; later codes are dropped.
    client.ReportError(FX_ERR_FAILED);
    client.ReportError(FX_ERR_NO_MEMORY);
    client.ReportError(FX_ERR_BITMAP_LOAD);
    EXPECT_EQ(client.GetError(), FX_ERR_FAILED);
    EXPECT_EQ(client.GetFatalError(), FX_ERR_FAILED);
    EXPECT_EQ(client.ShowError(nullptr, FALSE), FX_ERR_FAILED);
    ExpectShown(2, kErrorCaption, "设定初值失败.");

    // Reporting 0 records nothing, and showing with nothing recorded adds no box.
    EXPECT_EQ(client.ReportError(0), 0u);
    EXPECT_EQ(client.GetError(), 0u);
    EXPECT_EQ(client.ShowError(nullptr, TRUE), 0u);
    EXPECT_EQ(Kel().Count(), 3);
}

TEST_F(FxCommonClientTest, ErrorTextsFromTheMessageTable) {
    UseFakeCommon("full");
    TestClient client;
    struct Case {
        DWORD code;
        std::string text;
    };
    const Case cases[] = {
        {0x10000002, "设定初值失败."},  // low 16 bits 2: string 401
        {0x10000190, "设定初值失败."},  // 400 itself: 401
        {FX_ERR_NO_MEMORY, "记忆分配失败."},
        {FX_ERR_AVI_LOAD, "可能不载入AVI文件."},
        {9002, "common only 12"},
        {0x1234, "Unknown Error Value:     1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        client.ShowErrorText(nullptr, c.code, 12);
        ASSERT_GT(Kel().Count(), 0);
        EXPECT_EQ(std::string(Kel().At(Kel().Count() - 1).text), c.text);
    }
    EXPECT_EQ(client.GetError(), 0u);  // showing a text records nothing
    int before = Kel().Count();
    // Code 0 shows no box.
    client.ShowErrorText(nullptr, 0);
    EXPECT_EQ(Kel().Count(), before);
}

TEST_F(FxCommonClientTest, CountedErrorsAreShownAtMostOnceIn5Seconds) {
    UseFakeCommon("full");
    TestClient client;
    client.SetClock(TestClock);
    struct Attempt {
        DWORD now;
        bool shown;
    };
    // Every attempt's time is written, so a burst stays quiet until it pauses.
    const Attempt attempts[] = {{1000, true}, {1003, false}, {1007, false}, {1012, true}, {900, true}};
    int shown = 0;
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.now);
        g_now = attempt.now;
        client.ReportError(FX_ERR_NO_COMMON_LIB);
        EXPECT_EQ(client.ShowError(nullptr, TRUE), FX_ERR_NO_COMMON_LIB);
        shown += attempt.shown;
        EXPECT_EQ(Kel().Count(), shown);
        EXPECT_EQ(StoredErrorTime("300001a1"), attempt.now);
    }
    // Codes without the counted bit are always shown and leave no time.
    for (int i = 0; i < 2; ++i) {
        client.ReportError(FX_ERR_FAILED);
        client.ShowError(nullptr, TRUE);
    }
    EXPECT_EQ(Kel().Count(), shown + 2);
    EXPECT_EQ(StoredErrorTime("10000002"), 0xFFFFFFFFu);
}

TEST_F(FxCommonClientTest, AnErrorOfOneThreadIsNeverAnotherThreadsError) {
    UseFakeCommon("full");
    TestClient client;
    client.ReportError(FX_ERR_BAD_SETTINGS);
    std::thread other([&] {
        EXPECT_EQ(client.GetError(), 0u);
        client.ReportError(FX_ERR_NO_MEMORY);
        EXPECT_EQ(client.GetError(), FX_ERR_NO_MEMORY);
        // The fatal slot takes the code only when the code carries FX_ERR_FATAL.
        EXPECT_EQ(client.GetFatalError(), FX_ERR_NO_MEMORY & FX_ERR_FATAL ? FX_ERR_NO_MEMORY : 0u);
    });
    other.join();
    EXPECT_EQ(client.GetError(), FX_ERR_BAD_SETTINGS);
    client.ClearError();
    // The other thread's report and clear run alongside the main thread's report and leave it
    // intact.
    std::thread third([&] {
        client.ReportError(FX_ERR_FAILED);
        client.ClearError();
    });
    client.ReportError(FX_ERR_NO_COMMON_LIB);
    third.join();
    EXPECT_EQ(client.GetError(), FX_ERR_NO_COMMON_LIB);
    EXPECT_EQ(client.GetFatalError(), FX_ERR_NO_COMMON_LIB);
}

TEST_F(FxCommonClientTest, ResourcesComeFromThePlugInFirst) {
    UseFakeCommon("full");
    TestClient client;
    char text[64];
    // String 9001 comes from the plug-in, 9002 only from the common library, and 9003 from
    // neither, which gives 0.
    EXPECT_GT(client.LoadText(9001, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "plug-in 9001");
    EXPECT_GT(client.LoadText(9002, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "common only %d");
    EXPECT_EQ(client.LoadText(9003, text, sizeof(text)), 0);
    CFxTextBuffer title = CFxTextBuffer::CFxTextBufferFromId(100);
    EXPECT_STREQ(title.GetText(), "Orvanta");

    // Bitmap 370 loads; bitmap 372 and dialog 306 are found nowhere and give null.
    HBITMAP bitmap = client.LoadBitmap(370);
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    EXPECT_EQ(client.LoadBitmap(372), nullptr);
    EXPECT_EQ(client.FindDialogTemplate(MAKEINTRESOURCE(306)), nullptr);

    // Caption from the deliverable's title, text formatted from the string.
    EXPECT_EQ(client.MessageBoxFmt(nullptr, 9002, 0x40, 3), 1);
    ASSERT_EQ(Kel().Count(), 1);
    EXPECT_STREQ(Kel().At(0).caption, "Orvanta");
    EXPECT_STREQ(Kel().At(0).text, "common only 3");
    EXPECT_EQ(Kel().At(0).type, 0x40u);
    // A string that cannot be loaded shows no box and returns 0.
    EXPECT_EQ(client.MessageBoxFmt(nullptr, 9003, 0, 3), 0);
    EXPECT_EQ(Kel().Count(), 1);
}

TEST_F(FxCommonClientTest, RegistrySettings) {
    UseFakeCommon("full");
    TestClient client;
    const DWORD fallback = 9;
    DWORD value = 0;
    FxSettingRequest preset_mode = {REG_DWORD, "ZNTP", "PresetMode", &value, sizeof(value), &fallback};
    EXPECT_EQ(client.ReadUserSetting(preset_mode), 0);  // no key: the default
    EXPECT_EQ(value, fallback);

    const DWORD on = 1;
    EXPECT_NE(client.WriteUserSetting(REG_DWORD, "ZNTP", "PresetMode", &on, sizeof(on)), 0);
    EXPECT_EQ(client.ReadUserSetting(preset_mode), 1);
    EXPECT_EQ(value, 1u);
    // The value is stored under the product key's ZNTP subkey in HKEY_CURRENT_USER.
    EXPECT_EQ(zn::registry::ReadDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\ZNTP", "PresetMode"), 1u);

    // A value of another type gives the default, with or without one.
    EXPECT_NE(client.WriteUserSetting(REG_SZ, "ZNTP", "PresetMode", "1", 2), 0);
    value = 0;
    EXPECT_EQ(client.ReadUserSetting(preset_mode), 0);
    EXPECT_EQ(value, fallback);
    preset_mode.default_value = nullptr;
    // Without a default, the read still returns 0.
    EXPECT_EQ(client.ReadUserSetting(preset_mode), 0);

    char folder[256] = {};
    // A null subkey reads the product key itself in HKEY_LOCAL_MACHINE, where the fixture wrote
    // DestDir.
    EXPECT_EQ(client.ReadMachineSetting({REG_SZ, nullptr, "DestDir", folder, sizeof(folder), nullptr}), 1);
    EXPECT_EQ(std::string(folder), Dest().string());
}

TEST_F(FxCommonClientTest, ChecksumAndStamp) {
    UseFakeCommon("full");
    TestClient client;
    std::vector<BYTE> block(23, 0x5A);  // 5 words and 3 trailing bytes
    auto* checksum = reinterpret_cast<DWORD*>(block.data() + 8);
    // StoreChecksum fills the word at offset 8 so that the sum of the whole block, trailing bytes
    // included, comes to 0.
    client.StoreChecksum(block.data(), static_cast<DWORD>(block.size()), checksum);
    EXPECT_EQ(FxSumDwords(block.data(), static_cast<DWORD>(block.size())), 0u);
    EXPECT_EQ(client.VerifyChecksum(block.data(), static_cast<DWORD>(block.size())), 1);
    // Flipping a bit in a trailing byte breaks the check, which shows the tail is summed; a failed
    // check records FX_ERR_BAD_SETTINGS.
    block[22] ^= 1;
    EXPECT_EQ(client.VerifyChecksum(block.data(), static_cast<DWORD>(block.size())), 0);
    EXPECT_EQ(client.GetError(), FX_ERR_BAD_SETTINGS);

    const BYTE tail[] = {1, 0, 0, 0, 2, 3, 4};
    // The 7 bytes are the word 1 and a 3-byte tail of 2, 3, 4, taken little-endian as 0x040302.
    EXPECT_EQ(FxSumDwords(tail, sizeof(tail)), 1u + 0x040302u);
    DWORD stamp[2] = {};
    client.MakeStamp(stamp);
    EXPECT_NE(stamp[1], 0u);
}

TEST_F(FxCommonClientTest, HelpClient) {
    UseFakeCommon("full");
    TestClient client;
    // The fake library exports the last command its help server got, so each call can be checked
    // by its number.
    FARPROC symbol = GetProcAddress(client.GetCommonModule(), "FakeHelpLastCommand");
    auto* last_command = reinterpret_cast<int*>(reinterpret_cast<void*>(symbol));
    ASSERT_NE(last_command, nullptr);
    {
        FxHelpClient help;
        help.Link(client.GetCommonModule());
        // The fake server accepts only an open record of version 3 with a non-empty effect name.
        EXPECT_EQ(help.Open("Universal", "Ripple", 0), 1);
        EXPECT_EQ(help.HasTopic(0x1002A), 1);  // only the low 16 bits
        // ShowBubble and ShowBubbleAbove send commands 2 and 4, which the fake server accepts for
        // topic 42.
        EXPECT_EQ(help.ShowBubble(nullptr, 10, 20, 42), 1);
        EXPECT_EQ(*last_command, 2);
        EXPECT_EQ(help.ShowBubbleAbove(nullptr, 10, 20, 42), 1);
        EXPECT_EQ(*last_command, 4);
        help.Close();
        EXPECT_EQ(*last_command, 1);
        *last_command = -1;
        EXPECT_EQ(help.Open("Universal", "", 0), 0);  // the server refuses
    }
    EXPECT_EQ(*last_command, 0);  // nothing to close

    FxHelpClient unlinked;
    // With no linked module, every call returns 0.
    unlinked.Link(nullptr);
    EXPECT_EQ(unlinked.Open("Universal", "Ripple", 0), 0);
    EXPECT_EQ(unlinked.HasTopic(42), 0);
}

// Blue and green of a pixel of a 32-bit frame.
std::pair<int, int> BlueGreen(const FxFrameDesc& frame, int x, int y) {
    // Bytes 0 and 1 of a 4-byte pixel.
    const std::uint8_t* pixel = frame.Row(y) + x * 4;
    return {pixel[0], pixel[1]};
}

TEST_F(FxCommonClientTest, PlaceholderBitmapsAreCroppedToTheFrameAndCentred) {
    UseFakeCommon("full");
    TestClient client;
    FxFrameDesc frame;
    ASSERT_EQ(ZrlCreateImage(&frame, 4, 4, FX_PIXFMT_RGB32), 0);

    // A: 8x4 (blue 10 * column, green 10 * row): the middle four columns.
    ASSERT_EQ(client.LoadPlaceholder(&frame, TRUE), 1);
    // Cropping 8 columns to 4 drops (8 - 4) / 2 = 2 on each side, so output column x shows source
    // column x + 2.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(BlueGreen(frame, x, y), std::make_pair(10 * (x + 2), 10 * y)) << x << "," << y;

    // B: 4x8: the middle four rows, into a bottom-up frame.
    FxFrameDesc bottom_up = frame;
    // A view of the same memory that starts at row 3 and steps backwards, so its row 0 is the
    // frame's last row.
    bottom_up.pixels = frame.Row(3);
    bottom_up.stride = -frame.stride;
    ASSERT_EQ(client.LoadPlaceholder(&bottom_up, FALSE), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(BlueGreen(bottom_up, x, y), std::make_pair(10 * x, 10 * (y + 2))) << x << "," << y;
    ZrlFreeImage(&frame);

    // 3x2 from 8x4: a 6x4 window from column 1, halved by area average.
    ASSERT_EQ(ZrlCreateImage(&frame, 3, 2, FX_PIXFMT_RGB32), 0);
    ASSERT_EQ(client.LoadPlaceholder(&frame, TRUE), 1);
    // A 3x2 frame has aspect 1.5, so the window is 4 × 1.5 = 6 wide, starting at column (8 - 6) /
    // 2 = 1. Output x = 0 averages columns 1 and 2, giving blue (10 + 20) / 2 = 15, and rows 0 and
    // 1 give green 5.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(BlueGreen(frame, x, y), std::make_pair(15 + 20 * x, 5 + 20 * y)) << x << "," << y;
    ZrlFreeImage(&frame);
}

TEST_F(FxCommonClientTest, PlaceholderLetterWhenTheBitmapIsMissing) {
    UseCommon("Missing.so");
    // With no common library there is no placeholder bitmap, so a letter is drawn instead.
    TestClient client;
    FxFrameDesc frame;
    ASSERT_EQ(ZrlCreateImage(&frame, 240, 180, FX_PIXFMT_RGB32), 0);
    ASSERT_EQ(client.LoadPlaceholder(&frame, TRUE), 1);
    // Counts the pixels whose blue, green and red bytes all match.
    auto count = [&frame](std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        int n = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t* pixel = frame.Row(y) + x * 4;
                n += pixel[0] == blue && pixel[1] == green && pixel[2] == red;
            }
        return n;
    };
    EXPECT_EQ(BlueGreen(frame, 0, 0), std::make_pair(119, 68));  // background
    EXPECT_GT(count(255, 255, 255), 20);                          // the letter
    EXPECT_GT(count(59, 34, 0), 0);                               // its shadow

    // Source B draws its letter in other colours.
    ASSERT_EQ(client.DrawPlaceholderLetter(&frame, FALSE), 1);
    EXPECT_EQ(BlueGreen(frame, 0, 0), std::make_pair(38, 0));
    EXPECT_GT(count(157, 249, 255), 20);
    ZrlFreeImage(&frame);
}

}  // namespace
