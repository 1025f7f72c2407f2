#include <gtest/gtest.h>

#include "platform/richedit/RichEdit.h"

namespace zn::richedit {
namespace {

// The first run holds '{', '}' and '\\', which the writer has to escape. The second paragraph is
// empty, and the third mixes a tab with a character above U+FFFF.
RtfDocument Sample() {
    RtfDocument doc;
    CharFormat bold;
    bold.bold = true;
    bold.half_points = 36;
    bold.face = "Arial";
    CharFormat red;
    red.italic = true;
    red.underline = true;
    red.color = RGB(200, 10, 20);
    red.face = "宋体";
    // Indexes paragraphs[0] without adding it, so a default RtfDocument already holds one
    // paragraph.
    doc.paragraphs[0].align = Align::Center;
    doc.paragraphs[0].runs = {{bold, "Title {1} \\ "}, {red, "中文标题"}};
    doc.paragraphs.push_back(Paragraph{});
    doc.paragraphs.push_back(Paragraph{Align::Right, {{CharFormat{}, "tab\there 😀"}}});
    return doc;
}

TEST(RtfDocumentTest, WrittenTextReadsBackEqual) {
    RtfDocument doc = Sample();
    std::string rtf = WriteRtf(doc);
    auto back = ReadRtf(rtf);
    ASSERT_TRUE(back.Ok()) << back.Err().text;
    EXPECT_EQ(*back, doc);
    // Writing the read-back document yields the same text, so equal documents write out
    // identically.
    EXPECT_EQ(WriteRtf(*back), rtf);
    EXPECT_EQ(doc.CharacterCount(), 12u + 4 + 1 + 1 + 10);
}

TEST(RtfDocumentTest, ReadsFontsColoursCodePagesAndEscapes) {
    // GBK bytes under a charset-134 font, \u with its fallback, \plain, \cf0 and a skipped destination.
    const char* rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator x;}{\\stylesheet{\\s0 Normal;}}"
        "\\f1\\fs40\\cf1\\b \\'d6\\'d0\\'ce\\'c4\\b0\\plain  caf\\'e9\\u8364?\\cf0\\par\\qc x}";
    auto doc = ReadRtf(rtf);
    ASSERT_TRUE(doc.Ok()) << doc.Err().text;
    // \par splits the text into two paragraphs, and \qc centres the second one.
    ASSERT_EQ(doc->paragraphs.size(), 2u);
    const auto& runs = doc->paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "中文");
    EXPECT_EQ(runs[0].format.face, "宋体");
    EXPECT_TRUE(runs[0].format.bold);
    EXPECT_EQ(runs[0].format.half_points, 40);
    EXPECT_EQ(runs[0].format.color, RGB(255, 0, 0));
    EXPECT_EQ(runs[1].text, " café€");
    EXPECT_EQ(runs[1].format.face, "Arial");
    // \cf0 selects the automatic colour rather than the first table entry.
    EXPECT_EQ(runs[1].format.color, kAutoColor);
    EXPECT_EQ(doc->paragraphs[1].align, Align::Center);
}

TEST(RtfDocumentTest, WhatIsReadIsWhatIsWrittenBack) {
    struct Case {
        const char* rtf;
        const char* text;  // of the first run
        const char* face;
    } cases[] = {
        {"{\\rtf1 a\\u}", "a", ""},                                // \u without a number is U+0000
        {"{\\rtf1 a\\u0?b}", "ab", ""},
        {"{\\rtf1 a\\'01\\'0ab\tc}", "ab\tc", ""},                  // control bytes; a raw tab stays a tab
        {"{\\rtf1\\ansicpg65001 x\\'ff\\'fe}", "x\uFFFD\uFFFD", ""},  // malformed UTF-8
        {"{\\rtf1\\u-10179?\\u-8704?z}", "\U0001F600z", ""},
        {"{\\rtf1{\\fonttbl{\\f0 A\tB\\'09C;}}\\f0 x}", "x", "ABC"},  // tabs in a font name
        {"{\\rtf1{\\fonttbl{\\f0 A\\u59?B;}}\\f0 x}", "x", "A;B"},   // a ';' in a font name
    };
    // Each case checks the first run as read, then writes the document and reads it again to
    // confirm nothing changed.
    for (const Case& c : cases) {
        auto doc = ReadRtf(c.rtf);
        ASSERT_TRUE(doc.Ok()) << c.rtf;
        ASSERT_FALSE(doc->paragraphs[0].runs.empty()) << c.rtf;
        EXPECT_EQ(doc->paragraphs[0].runs[0].text, c.text) << c.rtf;
        EXPECT_EQ(doc->paragraphs[0].runs[0].format.face, c.face) << c.rtf;
        auto back = ReadRtf(WriteRtf(*doc));
        ASSERT_TRUE(back.Ok()) << c.rtf;
        EXPECT_EQ(*back, *doc) << c.rtf;
    }
}

// A thousand nested open groups must be refused rather than followed.
TEST(RtfDocumentTest, BadTextsAreRefused) {
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 1000; ++i) deep += "{";
    for (const char* bad : {"", "plain text", "{\\rtf1 unclosed", "{\\rtf1 \\'zz}",
                            "{\\rtf1 \\", "{\\rtf1 \\'4"}) {
        EXPECT_FALSE(ReadRtf(bad).Ok()) << bad;
    }
    EXPECT_FALSE(ReadRtf(deep).Ok());
}

// Truncate(4) keeps "ab", the paragraph break and "中", so a break counts as one character.
// Truncate(2) then leaves only "ab" and drops the emptied second paragraph.
TEST(RtfDocumentTest, TruncateKeepsWholeCharacters) {
    RtfDocument doc = RtfDocument::FromPlainText("ab\n中文x");
    doc.Truncate(4);
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    EXPECT_EQ(doc.paragraphs[1].runs[0].text, "中");
    doc.Truncate(2);
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.CharacterCount(), 2u);
}

}  // namespace
}  // namespace zn::richedit
