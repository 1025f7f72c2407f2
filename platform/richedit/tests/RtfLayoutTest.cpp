#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/richedit/RtfLayout.h"

namespace {

using zn::gdi::testing::DibSurface;
using zn::richedit::RtfDocument;

constexpr int kWidth = 320;
constexpr int kHeight = 160;

// The width of text in the layout's default font.
int ExtentOf(HDC dc, const std::string& text) {
    const int pixels = static_cast<int>(std::lround(24 * GetDeviceCaps(dc, LOGPIXELSY) / 144.0));
    HFONT font = CreateFont(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    return size.cx;
}

std::vector<std::uint32_t> Draw(const RtfDocument& document, int width) {
    DibSurface s(kWidth, kHeight);
    s.Fill(0x00FFFFFF);
    zn::richedit::LayoutTarget target;
    target.rect = {0, 0, width, kHeight};
    target.page_height = kHeight;
    zn::richedit::LayoutAndDraw(document, s.Dc(), target);
    const auto* bits = static_cast<const std::uint32_t*>(s.Bits());
    return {bits, bits + kWidth * kHeight};
}

// A help text wrapped at the width of `fits` draws as its expected lines given as
// paragraphs: a closing mark never begins a line, an opening one never ends one, also
// when the mark starts a run of another format; Latin text breaks at spaces as before.
TEST(RtfLayoutTest, WrappingKeepsMarksWithTheirCharacters) {
    struct Case {
        const char* text;
        const char* fits;
        const char* lines;
    } cases[] = {
        {"这是一个测试，好的。", "这是一个测试", "这是一个测\n试，好的。"},
        {"我说「你好」", "我说「", "我说\n「你\n好」"},
        {"他说：“走吧”", "他说：“", "他说：\n“走吧”"},
        {"请等一下……好", "请等一下…", "请等一\n下……好"},
        {"这是一个测试", "这是一个", "这是一个\n测试"},
        {"one two three", "one two", "one two\nthree"},
    };
    DibSurface probe(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int width = ExtentOf(probe.Dc(), c.fits) + 1;
        EXPECT_EQ(Draw(RtfDocument::FromPlainText(c.text), width),
                  Draw(RtfDocument::FromPlainText(c.lines), kWidth));
    }

    // The comma begins a bold run.
    zn::richedit::CharFormat bold;
    bold.bold = true;
    RtfDocument runs;
    runs.paragraphs[0].runs = {{{}, "这是一个测试"}, {bold, "，好的。"}};
    RtfDocument lines;
    lines.paragraphs = {zn::richedit::Paragraph{}, zn::richedit::Paragraph{}};
    lines.paragraphs[0].runs = {{{}, "这是一个测"}};
    lines.paragraphs[1].runs = {{{}, "试"}, {bold, "，好的。"}};
    EXPECT_EQ(Draw(runs, ExtentOf(probe.Dc(), "这是一个测试") + 1), Draw(lines, kWidth));
}

}  // namespace
