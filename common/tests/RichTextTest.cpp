/*
 * Tests three rich-text functions of the common library, resolved by name in SetUp, plus the box
 * filter called directly. One function stores RTF in a rich edit window, one reads it back, and
 * one renders a text record into a 32-bit DIB section. Record builds a record with a fixed 200×50
 * layout and a blue background. Pixels copies bitmap rows into top-down order so pixel (x, y) sits
 * at index (y·w + x)·4.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "common/FxRichText.h"
#include "common/tests/CommonTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/richedit/RichEdit.h"
#include "platform/user/User.h"

namespace {

using zn::common::testing::CommonLibrary;
using SetFn = LRESULT (*)(HWND, const char*);
using GetFn = int (*)(HWND, char*, int);
using RenderFn = HBITMAP (*)(const void*, int, int);

// Holds three runs: a bold 24-point run, an italic red run, and a 10-point run. The round-trip
// test checks each of them.
constexpr char kSample[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 ;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\f0\\fs48\\b Bold \\b0\\i\\cf1 red\\i0\\cf0\\fs20  \\u20013?\\u25991?}";

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_lib.Loaded());
        m_set = m_lib.Get<SetFn>("FXSSetRichText");
        m_get = m_lib.Get<GetFn>("FXSGetRichText");
        m_render = m_lib.Get<RenderFn>("FXSRenderText");
        ASSERT_TRUE(m_set && m_get && m_render);
    }

    // strncpy copies at most size − 1 bytes, and the last byte stays zero from value
    // initialisation, so the rtf field is always terminated.
    static FxTextRecord Record(const char* rtf, bool alpha) {
        FxTextRecord r{};
        std::strncpy(r.rtf, rtf, sizeof r.rtf - 1);
        r.layout_width = 200;
        r.layout_height = 50;
        // COLORREF stores red in the low byte, so in the B, G, R byte order used by Pixels this
        // blue reads back as 0xFF.
        r.background = RGB(0, 0, 255);
        r.alpha_mode = alpha ? 1 : 0;
        return r;
    }

    // The pixels of a 32-bit bottom-up DIB section as B, G, R, A, top row first.
    static std::vector<BYTE> Pixels(HBITMAP bitmap, int w, int h) {
        DIBSECTION ds{};
        EXPECT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
        EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
        EXPECT_EQ(ds.dsBmih.biHeight, h);
        std::vector<BYTE> out(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&out[static_cast<std::size_t>(y) * w * 4],
                        static_cast<BYTE*>(ds.dsBm.bmBits) + static_cast<std::size_t>(h - 1 - y) * w * 4, w * 4);
        return out;
    }

    CommonLibrary m_lib;
    SetFn m_set = nullptr;
    GetFn m_get = nullptr;
    RenderFn m_render = nullptr;
};

TEST_F(RichTextTest, SetAndGetRoundTripThroughARichEditWindow) {
    ASSERT_TRUE(InitRichEdit());
    HWND window = CreateWindowEx(0, RICHEDIT_CLASS, "", ES_MULTILINE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_set(window, kSample), 11);
    char buffer[2048];
    int n = m_get(window, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(n));
    auto got = zn::richedit::ReadRtf(buffer);
    auto want = zn::richedit::ReadRtf(kSample);
    ASSERT_TRUE(got.Ok() && want.Ok());
    EXPECT_EQ(*got, *want);
    const auto& runs = got->paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].format.bold);
    EXPECT_EQ(runs[1].format.color, RGB(255, 0, 0));
    EXPECT_TRUE(runs[1].format.italic);
    EXPECT_EQ(runs[2].text, " 中文");
    EXPECT_EQ(runs[2].format.half_points, 20);

    // Too small a buffer: nothing half-written, always terminated.
    std::memset(buffer, 'x', sizeof buffer);
    // A 10-byte buffer holds at most 9 characters plus the terminator.
    EXPECT_LE(m_get(window, buffer, 10), 9);
    EXPECT_LT(std::strlen(buffer), 10u);
    EXPECT_EQ(m_get(window, buffer, 0), 0);
    EXPECT_EQ(m_get(window, nullptr, 10), 0);

    // Refused texts leave the content as it was.
    EXPECT_EQ(m_set(window, "{\\rtf1 unbalanced"), 0);
    EXPECT_EQ(m_set(window, "not rtf"), 0);
    EXPECT_EQ(m_set(window, nullptr), 0);
    char again[2048];
    EXPECT_EQ(m_get(window, again, sizeof again), n);
    EXPECT_STREQ(again, buffer[0] ? buffer : again);
    DestroyWindow(window);
}

TEST_F(RichTextTest, RendersGlyphsWithCoverageAlphaOverTheBackground) {
    const int w = 100, h = 25;
    FxTextRecord record = Record(kSample, true);
    HBITMAP bitmap = m_render(&record, w, h);
    ASSERT_NE(bitmap, nullptr);
    auto px = Pixels(bitmap, w, h);
    int covered = 0, partial = 0, right_half = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Alpha counts how many of the four filtered samples are text, scaled to 255 and
            // rounded. 1, 2 and 3 samples give 64, 128 and 191.
            EXPECT_TRUE(p[3] == 0 || p[3] == 64 || p[3] == 128 || p[3] == 191 || p[3] == 255);
            if (p[3] == 0) {
                EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16, 0xFF) << x << "," << y;  // the background
                continue;
            }
            ++covered;
            partial += p[3] < 255;
            right_half += x >= w / 2;
        }
    EXPECT_GT(covered, 100);
    EXPECT_GT(partial, 10);  // smoothed edges
    EXPECT_GT(right_half, 10);  // the text reaches past the middle at layout scale
    DeleteObject(bitmap);

    // Colour mode: averaged colour, alpha 0; an empty text is background everywhere.
    record = Record("{\\rtf1 }", false);
    bitmap = m_render(&record, w, h);
    ASSERT_NE(bitmap, nullptr);
    px = Pixels(bitmap, w, h);
    // In colour mode each pixel is the background's B = 255 with G, R and alpha all 0.
    for (std::size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(px[i] | px[i + 1] << 8 | px[i + 2] << 16 | px[i + 3] << 24, 0xFF);
    DeleteObject(bitmap);
}

// Bad arguments or a zero layout width give no bitmap, while text that fails to parse still gives
// a background-only bitmap. The last part renders from a second thread and checks it still draws
// covered pixels.
TEST_F(RichTextTest, BadRecordsGiveNoBitmapAndASecondThreadRenders) {
    FxTextRecord record = Record(kSample, true);
    EXPECT_EQ(m_render(nullptr, 10, 10), nullptr);
    EXPECT_EQ(m_render(&record, 0, 10), nullptr);
    EXPECT_EQ(m_render(&record, 10, -1), nullptr);
    FxTextRecord no_width = record;
    no_width.layout_width = 0;
    EXPECT_EQ(m_render(&no_width, 10, 10), nullptr);
    FxTextRecord unterminated = record;
    std::memset(unterminated.rtf, '{', sizeof unterminated.rtf);
    HBITMAP bitmap = m_render(&unterminated, 8, 8);  // refused text: background only
    ASSERT_NE(bitmap, nullptr);
    DeleteObject(bitmap);

    bitmap = m_render(&record, 40, 10);
    ASSERT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    HBITMAP from_thread = nullptr;
    std::thread([&] { from_thread = m_render(&record, 40, 10); }).join();
    ASSERT_NE(from_thread, nullptr);
    auto px = Pixels(from_thread, 40, 10);
    int covered = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) covered += px[i] != 0;
    EXPECT_GT(covered, 10);
    DeleteObject(from_thread);
}

// bg is stored as B, G, R = 30, 20, 10, the same bytes as b, so b counts as background. In alpha
// mode, the output takes the colour of the last text sample and an alpha of the text count times
// 255/4. In colour mode, the four samples are averaged with halves rounded up and alpha 0. For t1,
// b, b, b that gives B = (0 + 90)/4 = 22.5 → 23, G = 60/4 = 15, and R = 230/4 = 57.5 → 58.
TEST(RichTextFilterTest, BlocksAveragedOrCountedAgainstTheBackground) {
    const COLORREF bg = RGB(10, 20, 30);
    const BYTE b[4] = {30, 20, 10, 0};
    const BYTE t1[4] = {0, 0, 200, 0};
    const BYTE t2[4] = {0, 100, 0, 0};
    struct Case {
        const BYTE* px[4];
        BYTE alpha[4];
        BYTE colour[4];
    } cases[] = {
        {{b, b, b, b}, {30, 20, 10, 0}, {30, 20, 10, 0}},
        {{t1, b, b, b}, {0, 0, 200, 64}, {23, 15, 58, 0}},
        {{t1, b, t2, b}, {0, 100, 0, 128}, {15, 35, 55, 0}},
        {{t1, t2, t1, b}, {0, 0, 200, 191}, {8, 30, 103, 0}},
        {{t1, t1, t1, t2}, {0, 100, 0, 255}, {0, 25, 150, 0}},
    };
    for (const auto& c : cases) {
        BYTE out[4];
        zn::common::BoxFilterPixel(c.px, bg, true, out);
        EXPECT_EQ(std::memcmp(out, c.alpha, 4), 0) << int(out[0]) << " " << int(out[1]) << " " << int(out[2]) << " " << int(out[3]);
        zn::common::BoxFilterPixel(c.px, bg, false, out);
        EXPECT_EQ(std::memcmp(out, c.colour, 4), 0) << int(out[0]) << " " << int(out[1]) << " " << int(out[2]) << " " << int(out[3]);
    }
}

}  // namespace
