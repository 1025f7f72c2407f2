// The preview of a real configuration run: the test plug-in loaded by the host harness
// with the installation's common library, which finds the real stage; the preview shows
// the stage's frames of the A/B quad scene over the placeholders or the host's frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"
#include "ui/testing/FindControl.h"
#include "ui/tests/UiEffectFixture.h"

namespace {

namespace fs = std::filesystem;

// kSetPosition takes a pointer to a float time in lParam.
constexpr WORD kIdPreview = 3181;
constexpr WORD kIdCancelUiPreviewStageTest = 3002;
constexpr WORD kSetPosition = 3123;
const std::string kGuiKeyUiPreviewStageTest = std::string(kFxProductKey) + "\\GUI";

fs::path ScreensUiPreviewStageTest() { return fs::path(std::getenv("ZN_BINARY_DIR")) / "screens"; }

// The test's own client of the common library, for the placeholder pictures.
class PictureClient : public CFxCommonClient {
public:
    // Returns 10, which is the nine letters of "Universal" plus the terminating null.
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Universal");
        return 10;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

using Picture = std::vector<std::uint32_t>;  // 0xRRGGBB, top-down

// Drops the top byte, so only RGB is compared. Rows are read bmWidthBytes apart. A failed capture
// returns an empty picture and leaves *width unchanged.
Picture Capture(HWND window, int* width) {
    Picture out;
    HBITMAP shot = zn::user::CaptureWindow(window);
    DIBSECTION dib{};
    if (!shot || !GetObject(shot, sizeof(dib), &dib))
        return out;
    *width = dib.dsBm.bmWidth;
    for (int y = 0; y < dib.dsBm.bmHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(dib.dsBm.bmBits) +
                                                                  static_cast<std::ptrdiff_t>(y) * dib.dsBm.bmWidthBytes);
        for (int x = 0; x < dib.dsBm.bmWidth; ++x)
            out.push_back(row[x] & 0xFFFFFF);
    }
    DeleteObject(shot);
    return out;
}

// For 0xRRGGBB, k 0 is blue, 1 is green and 2 is red.
int Channel(std::uint32_t pixel, int k) { return static_cast<int>((pixel >> (8 * k)) & 0xFF); }

// 256 for mismatched or empty pictures is larger than any channel difference, so every tolerance
// check fails.
int LargestDifference(const Picture& a, const Picture& b) {
    if (a.size() != b.size() || a.empty())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k)
            largest = std::max(largest, std::abs(Channel(a[i], k) - Channel(b[i], k)));
    return largest;
}

// Blends each channel and rounds: weight 0.5 with channels 0x00 and 0xFF gives 127.5, which rounds
// to 128.
Picture Mix(const Picture& a, const Picture& b, float weight_b) {
    Picture out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint32_t p = 0;
        for (int k = 0; k < 3; ++k)
            p |= static_cast<std::uint32_t>(std::lround(Channel(a[i], k) * (1.0f - weight_b) + Channel(b[i], k) * weight_b))
                 << (8 * k);
        out[i] = p;
    }
    return out;
}

// Host frames: solid colours; the times asked for are recorded.
constexpr std::uint32_t kHostA = 0x30C060, kHostB = 0xC03090;
// A global, because HostFrame is passed as a plain function. SetUp clears it, so a test never sees
// an earlier test's times.
std::vector<float> g_host_times;
// A nonzero which selects colour B. Each pixel gets an opaque top byte.
int HostFrame(FxFrameDesc* frame, float t, int which) {
    g_host_times.push_back(t);
    for (int y = 0; y < frame->height; ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(frame->Row(y)), frame->width,
                    0xFF000000u | (which ? kHostB : kHostA));
    return 1;
}

class PreviewStageTest : public UiEffectFixture {
protected:
    void SetUp() override {
        UiEffectFixture::SetUp();
        g_host_times.clear();
    }
};

// Shows t in the preview (stopping it) and takes its picture.
Picture ShowAt(HWND dialog, float t, int* width) {
    // SendMessage returns only after the dialog has handled the message, so passing the local's
    // address is valid.
    SendMessage(dialog, WM_COMMAND, kSetPosition, reinterpret_cast<LPARAM>(&t));
    return Capture(FindControl(dialog, kIdPreview), width);
}

TEST_F(PreviewStageTest, ThePreviewShowsTheStagesFramesOfThePlaceholders) {
    PictureClient client;
    bool ran = false;
    zn::user::SetDialogScript([&](HWND dialog) {
        ran = true;
        int width = 0;
        const Picture a_shown = ShowAt(dialog, 0.0f, &width);
        ASSERT_GT(width, 0);
        // The height follows from the pixel count divided by the width.
        const int height = static_cast<int>(a_shown.size()) / width;
        FxFrameDesc a{}, b{};
        // The placeholders are built at the preview's size so the comparison is pixel for pixel.
        // TRUE loads the one expected at t=0, FALSE the one expected at t=1.
        ASSERT_TRUE(a.Allocate(width, height, FX_PIXFMT_RGB32, 0) && b.Allocate(width, height, FX_PIXFMT_RGB32, 0));
        client.LoadPlaceholder(&a, TRUE);
        client.LoadPlaceholder(&b, FALSE);
        auto picture = [&](const FxFrameDesc& f) {
            Picture p;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    p.push_back(reinterpret_cast<const std::uint32_t*>(f.Row(y))[x] & 0xFFFFFF);
            return p;
        };
        const Picture a_expected = picture(a), b_expected = picture(b);
        a.Free();
        b.Free();
        EXPECT_LE(LargestDifference(a_shown, a_expected), 3);
        EXPECT_LE(LargestDifference(ShowAt(dialog, 1.0f, &width), b_expected), 3);
        const Picture mixed = ShowAt(dialog, 0.75f, &width);
        // At 0.75 the test expects an even mix within 4 per channel. The two checks above 40 keep
        // a frame of either source alone from passing.
        EXPECT_LE(LargestDifference(mixed, Mix(a_expected, b_expected, 0.5f)), 4);
        EXPECT_GT(LargestDifference(mixed, a_expected), 40);
        EXPECT_GT(LargestDifference(mixed, b_expected), 40);
        fs::create_directories(ScreensUiPreviewStageTest());
        EXPECT_TRUE(zn::user::SaveWindowPng(dialog, ScreensUiPreviewStageTest() / "ui-306-preview.png"));
        PostMessage(dialog, WM_COMMAND, kIdCancelUiPreviewStageTest, 0);
    });
    // Returns 0 because the script cancels. A null callback leaves the placeholders as the
    // sources.
    EXPECT_EQ(Configure(nullptr), 0);
    EXPECT_TRUE(ran);
}

TEST_F(PreviewStageTest, WithHostSourcesThePreviewShowsTheHostsFramesAtTheShownTime) {
    // Written before Configure, so the dialog opens with buttons 3182 and 3188 checked, as the
    // script checks.
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKeyUiPreviewStageTest, "PreviewSrc", 1);
    zn::registry::WriteDword(HKEY_CURRENT_USER, kGuiKeyUiPreviewStageTest, "PreviewAnimate", 1);
    zn::user::SetDialogScript([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 3182), BST_CHECKED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 3182)));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 3188), BST_CHECKED);
        int width = 0;
        const Picture a = ShowAt(dialog, 0.0f, &width);
        EXPECT_LE(LargestDifference(a, Picture(a.size(), kHostA)), 3);
        // Cleared so that only the next ShowAt's requests are counted, one for A and one for B.
        g_host_times.clear();
        const Picture b = ShowAt(dialog, 1.0f, &width);
        EXPECT_LE(LargestDifference(b, Picture(b.size(), kHostB)), 3);
        // Animated sources: both frames are asked for at the shown time.
        EXPECT_EQ(g_host_times, (std::vector<float>{1.0f, 1.0f}));
        g_host_times.clear();
        ShowAt(dialog, 0.75f, &width);
        EXPECT_EQ(g_host_times, (std::vector<float>{0.75f, 0.75f}));
        PostMessage(dialog, WM_COMMAND, kIdCancelUiPreviewStageTest, 0);
    });
    EXPECT_EQ(Configure(&HostFrame), 0);
    // Recorded times show that the dialog called HostFrame.
    EXPECT_FALSE(g_host_times.empty());
}

}  // namespace
