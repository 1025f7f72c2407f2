#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/testing/TestEnv.h"

namespace {

using zn::gdi::testing::DibSurface;

constexpr std::uint32_t kWhiteTextTest = 0x00FFFFFF;

struct Ink {
    int count = 0;
    RECT box{1 << 20, 1 << 20, -1, -1};
};

Ink InkIn(const DibSurface& s, const RECT& area, std::uint32_t background = kWhiteTextTest) {
    Ink ink;
    for (int y = std::max(0L, static_cast<long>(area.top)); y < std::min<long>(s.Height(), area.bottom); ++y)
        for (int x = std::max(0L, static_cast<long>(area.left)); x < std::min<long>(s.Width(), area.right); ++x)
            if ((s.At(x, y) & 0xFFFFFF) != background) {
                ++ink.count;
                ink.box.left = std::min<LONG>(ink.box.left, x);
                ink.box.top = std::min<LONG>(ink.box.top, y);
                ink.box.right = std::max<LONG>(ink.box.right, x + 1);
                ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
            }
    return ink;
}

class TextSurface : public DibSurface {
public:
    TextSurface(int w, int h, HFONT font = nullptr) : DibSurface(w, h) {
        Fill(kWhiteTextTest);
        SetBkMode(Dc(), TRANSPARENT);
        if (font) m_old = SelectObject(Dc(), font);
    }
    ~TextSurface() {
        if (m_old) SelectObject(Dc(), m_old);
    }

private:
    HGDIOBJ m_old = nullptr;
};

// A line of Chinese and a line of Latin text: every glyph pixel lies inside the extent
// that GetTextExtentPoint32 reported, and each line has ink.
TEST(GdiText, GlyphsStayInsideTheReportedExtents) {
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    TextSurface s(320, 80, font);
    const char* latin = "Quick brown fox, jumpy gqj!";
    const char* chinese = "中文字体测试：汉字显示";
    SIZE latin_size{}, chinese_size{};
    ASSERT_TRUE(GetTextExtentPoint32(s.Dc(), latin, static_cast<int>(std::strlen(latin)), &latin_size));
    ASSERT_TRUE(GetTextExtentPoint32(s.Dc(), chinese, static_cast<int>(std::strlen(chinese)), &chinese_size));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(s.Dc(), &tm));
    EXPECT_EQ(latin_size.cy, tm.tmHeight);
    EXPECT_GT(latin_size.cx, 100);
    EXPECT_GT(chinese_size.cx, 10 * 12);  // ten wide characters

    ASSERT_TRUE(TextOut(s.Dc(), 10, 5, latin, static_cast<int>(std::strlen(latin))));
    ASSERT_TRUE(TextOut(s.Dc(), 10, 40, chinese, static_cast<int>(std::strlen(chinese))));
    const RECT latin_box{10, 5, 10 + latin_size.cx, 5 + latin_size.cy};
    const RECT chinese_box{10, 40, 10 + chinese_size.cx, 40 + chinese_size.cy};
    const Ink all = InkIn(s, RECT{0, 0, s.Width(), s.Height()});
    const Ink in_latin = InkIn(s, latin_box);
    const Ink in_chinese = InkIn(s, chinese_box);
    EXPECT_GT(in_latin.count, 200);
    EXPECT_GT(in_chinese.count, 400);
    EXPECT_EQ(all.count, in_latin.count + in_chinese.count) << "glyph pixels outside the reported extents";
    // The ink reaches across most of each extent.
    EXPECT_LT(in_latin.box.left - latin_box.left, 4);
    EXPECT_LT(latin_box.right - in_latin.box.right, 6);
    EXPECT_LT(chinese_box.right - in_chinese.box.right, 6);

    // Saved as a PNG that libpng reads back with the same pixels.
    const auto path = zn::testing::BinaryDir() / "gdi_text.png";
    ASSERT_TRUE(zn::gdi::SavePng(s.Bitmap(), path));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(image.width * image.height);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(image.width, 320u);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            ASSERT_EQ(pixels[y * s.Width() + x], s.At(x, y) | 0xFF000000u) << x << "," << y;
    DeleteObject(font);
}

TEST(GdiText, HeightsAndExtentsFollowWindowsRules) {
    TextSurface s(10, 10);
    HFONT chars = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT cells = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(s.Dc(), chars);
    GetTextMetrics(s.Dc(), &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);  // negative: character height
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    SIZE a, b, ab, empty;
    GetTextExtentPoint32(s.Dc(), "a", 1, &a);
    GetTextExtentPoint32(s.Dc(), "W", 1, &b);
    GetTextExtentPoint32(s.Dc(), "aW", 2, &ab);
    EXPECT_EQ(ab.cx, a.cx + b.cx);  // whole-pixel advances add up
    ASSERT_TRUE(GetTextExtentPoint32(s.Dc(), "", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, tm.tmHeight);
    SelectObject(s.Dc(), cells);
    GetTextMetrics(s.Dc(), &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);  // positive: cell height
    SelectObject(s.Dc(), old);
    DeleteObject(chars);
    DeleteObject(cells);
}

TEST(GdiText, FaceSubstitutions) {
    auto ink_of = [](int weight, BOOL italic, const char* face, const char* text) {
        HFONT f = CreateFont(-24, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0, face);
        TextSurface s(120, 40, f);
        TextOut(s.Dc(), 2, 2, text, static_cast<int>(std::strlen(text)));
        std::vector<std::uint32_t> pixels(120 * 40);
        for (int i = 0; i < 120 * 40; ++i) pixels[i] = s.At(i % 120, i / 120);
        const int count = InkIn(s, RECT{0, 0, 120, 40}).count;
        DeleteObject(f);
        return std::make_pair(count, pixels);
    };
    // Windows face names draw exactly as the font that stands for them ("": the UI font).
    const struct {
        const char* face;
        const char* drawn_as;
    } kFaces[] = {
        {"MS Shell Dlg", ""}, {"宋体", ""}, {"tahoma", ""}, {"Times New Roman", "Liberation Serif"},
    };
    for (const auto& c : kFaces)
        EXPECT_EQ(ink_of(FW_NORMAL, FALSE, c.face, "Ag").second, ink_of(FW_NORMAL, FALSE, c.drawn_as, "Ag").second)
            << c.face;
    EXPECT_NE(ink_of(FW_NORMAL, FALSE, "Times New Roman", "Ag").second, ink_of(FW_NORMAL, FALSE, "", "Ag").second);
    // Bold italic serif renders differently from the regular face, and Chinese text in a
    // Latin face still shows through the fallback font.
    const auto regular = ink_of(FW_NORMAL, FALSE, "Times New Roman", "A");
    const auto bold_italic = ink_of(FW_BOLD, TRUE, "Times New Roman", "A");
    EXPECT_GT(bold_italic.first, regular.first);
    EXPECT_NE(bold_italic.second, regular.second);
    EXPECT_GT(ink_of(FW_NORMAL, FALSE, "Times New Roman", "汉字").first, 50);
}

TEST(GdiText, DrawTextAlignsWrapsAndEllipsizes) {
    HFONT font = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    TextSurface s(200, 120, font);
    TEXTMETRIC tm;
    GetTextMetrics(s.Dc(), &tm);
    SIZE size;
    GetTextExtentPoint32(s.Dc(), "Mid", 3, &size);

    RECT box{0, 0, 200, 40};
    DrawText(s.Dc(), "Mid", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Ink ink = InkIn(s, RECT{0, 0, 200, 120});
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.box.left, (200 - size.cx) / 2 - 1);
    EXPECT_LE(ink.box.right, (200 + size.cx) / 2 + 1);
    EXPECT_GE(ink.box.top, (40 - tm.tmHeight) / 2);
    EXPECT_LE(ink.box.bottom, (40 + tm.tmHeight) / 2 + 1);

    s.Fill(kWhiteTextTest);
    RECT right{0, 50, 150, 80};
    DrawText(s.Dc(), "Mid", -1, &right, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    ink = InkIn(s, RECT{0, 0, 200, 120});
    EXPECT_LE(ink.box.right, 150);
    EXPECT_GE(ink.box.left, 150 - size.cx);
    EXPECT_GE(ink.box.top, 80 - tm.tmHeight);

    // Word wrapping measured by DT_CALCRECT: narrower than the box, one line per row.
    RECT calc{0, 0, 60, 0};
    const int height = DrawText(s.Dc(), "one two three four", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GT(height, tm.tmHeight);
    EXPECT_EQ(height % tm.tmHeight, 0);
    EXPECT_EQ(calc.bottom, height);
    EXPECT_LE(calc.right, 60);
    // Chinese wraps between characters.
    RECT cjk{0, 0, 50, 0};
    EXPECT_GE(DrawText(s.Dc(), "汉字汉字汉字汉字", -1, &cjk, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);

    // An ellipsis keeps the text inside its box.
    s.Fill(kWhiteTextTest);
    RECT narrow{10, 90, 70, 110};
    DrawText(s.Dc(), "A very long line that does not fit", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    ink = InkIn(s, RECT{0, 0, 200, 120});
    EXPECT_GT(ink.count, 0);
    EXPECT_LE(ink.box.right, 70);
    RECT measured{0, 0, 60, 0};
    DrawText(s.Dc(), "A very long line that does not fit", -1, &measured,
             DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(measured.right, 60);
    DeleteObject(font);
}

// Wrapped text draws exactly as its expected lines drawn one below the other. The box is as
// wide as `fits`: a closing mark never begins a line and an opening mark never ends one, the
// character next to the mark moving down with it; Latin text breaks at spaces as before.
TEST(GdiText, WrappingKeepsMarksWithTheirCharacters) {
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    struct Case {
        const char* text;
        const char* fits;  // the widest line the box holds
        const char* lines;
    } cases[] = {
        {"这是一个测试，好的。", "这是一个测试", "这是一个测\n试，好的。"},
        {"选择一个类别。然后", "选择一个类别", "选择一个类\n别。然后"},
        {"我说「你好」", "我说「", "我说\n「你\n好」"},
        {"他说：“走吧”", "他说：“", "他说：\n“走吧”"},
        {"请等一下……好", "请等一下…", "请等一\n下……好"},
        {"预设（新）", "预设（", "预设\n（新）"},
        {"这是一个测试", "这是一个", "这是一个\n测试"},
        {"one two three", "one two", "one two\nthree"},
        {"say (hi), then go", "say (hi),", "say (hi),\nthen go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextSurface wrapped(240, 120, font), expected(240, 120, font);
        SIZE fits{};
        GetTextExtentPoint32(wrapped.Dc(), c.fits, static_cast<int>(std::strlen(c.fits)), &fits);
        RECT box{0, 0, fits.cx + 1, 120};
        DrawText(wrapped.Dc(), c.text, -1, &box, DT_WORDBREAK | DT_NOPREFIX);
        RECT all{0, 0, 240, 120};
        DrawText(expected.Dc(), c.lines, -1, &all, DT_NOPREFIX);
        ASSERT_GT(InkIn(expected, all).count, 0);
        int differing = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x) differing += wrapped.At(x, y) != expected.At(x, y);
        EXPECT_EQ(differing, 0);
    }
    DeleteObject(font);
}

TEST(GdiText, MnemonicsOpaqueBackgroundsAndColours) {
    HFONT font = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    TextSurface s(100, 30, font);
    TEXTMETRIC tm;
    GetTextMetrics(s.Dc(), &tm);
    RECT r{0, 0, 100, 30};
    // "&&" is one ampersand, "&F" underlines F: the same width as "&F" drawn without prefixes minus "&".
    RECT a = r, b = r;
    DrawText(s.Dc(), "&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawText(s.Dc(), "File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(a.right, b.right);
    DrawText(s.Dc(), "&File", -1, &r, DT_SINGLELINE);
    const Ink underlined = InkIn(s, RECT{0, tm.tmAscent + 1, 100, tm.tmHeight});
    s.Fill(kWhiteTextTest);
    DrawText(s.Dc(), "File", -1, &r, DT_SINGLELINE);
    const Ink plain = InkIn(s, RECT{0, tm.tmAscent + 1, 100, tm.tmHeight});
    EXPECT_GT(underlined.count, plain.count);

    // Opaque text paints its cell in the background colour; colours are used as set.
    s.Fill(kWhiteTextTest);
    SetBkMode(s.Dc(), OPAQUE);
    SetBkColor(s.Dc(), RGB(0, 0, 255));
    SetTextColor(s.Dc(), RGB(255, 0, 0));
    TextOut(s.Dc(), 0, 0, "Hi", 2);
    EXPECT_EQ(s.At(0, 0), 0x000000FFu);
    bool red = false;
    for (int y = 0; y < tm.tmHeight; ++y)
        for (int x = 0; x < 20; ++x) red |= s.At(x, y) == 0x00FF0000u;
    EXPECT_TRUE(red);
    // ExtTextOut with ETO_OPAQUE fills its rectangle even when transparent.
    SetBkMode(s.Dc(), TRANSPARENT);
    RECT fill{50, 0, 60, 10};
    ExtTextOut(s.Dc(), 50, 0, ETO_OPAQUE, &fill, "", 0, nullptr);
    EXPECT_EQ(s.At(55, 5), 0x000000FFu);
    EXPECT_EQ(s.At(60, 5), kWhiteTextTest);
    DeleteObject(font);
}

}  // namespace
