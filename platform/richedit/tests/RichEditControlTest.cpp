/*
 * Exercises the rich edit control only through its window messages: SetUp creates a multiline rich
 * edit window and TearDown destroys it. In and Out wrap EM_STREAMIN and EM_STREAMOUT in an
 * EDITSTREAM whose cookie points at a Stream on the stack, so each call starts from a fresh
 * buffer. The first test checks that RTF streams in and out, that a failed stream-in leaves the
 * content as it was, and that the text limit is applied. The second renders through EM_FORMATRANGE
 * into a white DIB section and counts the pixels that were drawn.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/richedit/RichEdit.h"
#include "platform/user/User.h"

namespace {

struct Stream {
    std::string data;
    std::size_t pos = 0;
};

// Hands the control up to `count` bytes from `pos` and moves `pos` past them. Once the data is
// used up it reports 0 bytes, which ends the read. Returning 0 signals no error.
DWORD ReadFrom(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
    auto* s = reinterpret_cast<Stream*>(cookie);
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), s->data.size() - s->pos);
    std::memcpy(buffer, s->data.data() + s->pos, n);
    s->pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}

// Appends every byte offered and reports all of them as written, so Out gathers the whole RTF
// text.
DWORD WriteTo(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
    reinterpret_cast<Stream*>(cookie)->data.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(count));
    *done = count;
    return 0;
}

class RichEditControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitRichEdit());
        m_window = CreateWindowEx(0, RICHEDIT_CLASS, "", ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Returns EM_STREAMIN's result, which the tests compare with character counts. When asked, it
    // also passes back the dwError the control left in the EDITSTREAM.
    LRESULT In(const std::string& rtf, DWORD* error = nullptr) {
        Stream s{rtf};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, ReadFrom};
        LRESULT r = SendMessage(m_window, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
        if (error) *error = es.dwError;
        return r;
    }
    std::string Out() {
        Stream s;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, WriteTo};
        SendMessage(m_window, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&es));
        return s.data;
    }

    HWND m_window = nullptr;
};

TEST_F(RichEditControlTest, StreamsInAndOutAndKeepsContentOnBadText) {
    const std::string rtf = "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}\\b\\cf1 Blue \\i0 \\u20013?\\u25991?}";
    EXPECT_EQ(In(rtf), 7);
    std::string out = Out();
    auto doc = zn::richedit::ReadRtf(out);
    ASSERT_TRUE(doc.Ok());
    EXPECT_EQ(doc->paragraphs[0].runs[0].text, "Blue 中文");
    EXPECT_EQ(doc->paragraphs[0].runs[0].format.color, RGB(0, 0, 255));

    DWORD error = 0;
    // The group never closes, so the read yields 0 and sets an error. The next check shows that
    // the earlier content survived unchanged.
    EXPECT_EQ(In("{\\rtf1 broken", &error), 0);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(Out(), out);

    // With a limit of 3 characters, the same 7-character text is cut to 3.
    SendMessage(m_window, EM_EXLIMITTEXT, 0, 3);
    EXPECT_EQ(In(rtf), 3);
    SendMessage(m_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(SendMessage(m_window, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(RichEditControlTest, FormatRangeDrawsZoomedGlyphsInsideThePage) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // Fills every byte with 0xFF, so any pixel that is not white afterwards was drawn by the
    // control.
    std::memset(bits, 0xFF, 200 * 100 * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);

    ASSERT_GT(In("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\fs20\\cf1 \\u20013?\\u25991? MM}"), 0);
    EXPECT_TRUE(SendMessage(m_window, EM_SETZOOM, 2, 1));
    // A 100:1 zoom is refused, and the 2:1 zoom set just before remains in effect.
    EXPECT_FALSE(SendMessage(m_window, EM_SETZOOM, 100, 1));
    // A page of 100 x 50 layout pixels (96 dpi: 15 twips each), drawn at twice the size.
    FORMATRANGE range{dc, dc, {0, 0, 1500, 750}, {0, 0, 1500, 750}, {0, -1}};
    // The two CJK characters, the space and "MM" make 5, and all of them fit on the page.
    EXPECT_EQ(SendMessage(m_window, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 5);
    // A FALSE call with a null range releases the formatting information the control cached for
    // the device.
    SendMessage(m_window, EM_FORMATRANGE, FALSE, 0);

    auto* px = static_cast<const DWORD*>(bits);
    int red = 0;
    int other = 0;
    int max_x = 0;
    int max_y = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            DWORD p = px[y * 200 + x] & 0xFFFFFF;
            if (p == 0xFFFFFF) continue;
            ((p & 0xFF0000) > 0x800000 && (p & 0xFF) < 0x80 ? red : other)++;
            max_x = std::max(max_x, x);
            max_y = std::max(max_y, y);
        }
    EXPECT_GT(red, 100);  // 10 pt at zoom 2: glyphs about 26 pixels high
    EXPECT_GT(max_x, 60);
    EXPECT_LT(max_y, 50);

    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
