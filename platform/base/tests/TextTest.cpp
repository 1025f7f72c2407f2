/*
 * Checks the text helpers in platform/base: ASCII-only case folding for comparing and converting
 * names, cutting UTF-8 to a byte limit without splitting a character, and strict UTF-8 validation
 * and decoding. Each table-driven check prints the failing input next to the expectation, so a
 * broken row names itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"

namespace {

TEST(BaseText, NamesCompareWithAsciiFoldingOnly) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of CompareNoCase(a, b)
    } cases[] = {
        {"trans01.DLL", "TRANS01.dll", 0},
        {"Ab", "ab", 0},
        {"ab", "abc", -1},
        {"B", "a", 1},
        {"[", "{", -1},     // only letters fold: '[' < '{'
        {"_", "a", -1},     // '_' sorts before letters, as folded to lower case
        {"Ä", "ä", -1},     // non-ASCII bytes compare exactly (C3 84 < C3 A4)
        {"预设", "预设", 0},
        {"z", "预", -1},    // bytes compare unsigned
    };
    for (const auto& c : cases) {
        const int order = zn::CompareNoCase(c.a, c.b);
        // CompareNoCase may return any magnitude, so its result is reduced to -1, 0 or 1 and only
        // the sign is compared.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
        // EqualsNoCase must agree with CompareNoCase on every row, and reports equal exactly where
        // the order is 0.
        EXPECT_EQ(zn::EqualsNoCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(zn::StartsWithNoCase("Trans01.dll", "TRANS"));
    EXPECT_FALSE(zn::StartsWithNoCase("Tr", "TRANS"));
    EXPECT_EQ(zn::ToLowerAscii("\\\\.\\DISPLAY1 Ä"), "\\\\.\\display1 Ä");
    EXPECT_EQ(zn::ToUpperAscii("logo.bmp 预"), "LOGO.BMP 预");
}

TEST(BaseText, Utf8CutsNeverSplitACharacter) {
    const std::string text = "ab预设c";  // 预 and 设 are three bytes each
    struct Case {
        std::size_t limit;
        std::size_t fit;
    } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {7, 5}, {8, 8}, {9, 9}, {100, 9}};
    // For example, a limit of 4 takes "ab" and would end one byte into 预, so the fit drops back to
    // 2; a limit of 5 ends just after 预.
    for (const auto& c : cases)
        EXPECT_EQ(zn::Utf8FitLength(text, c.limit), c.fit) << c.limit;

    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    // The buffer of 6 holds 5 text bytes plus the terminator, and 5 bytes end on a character
    // boundary, so the returned length is 5.
    EXPECT_EQ(zn::CopyUtf8Cut(buffer, sizeof buffer, text), 5u);
    EXPECT_STREQ(buffer, "ab预");
    // A size of 1 leaves room for the terminator only, so nothing is copied and the buffer becomes
    // empty.
    EXPECT_EQ(zn::CopyUtf8Cut(buffer, 1, text), 0u);
    EXPECT_STREQ(buffer, "");
}

}  // namespace

TEST(BaseText, Utf8IsReadStrictly) {
    const struct {
        const char* text;
        std::size_t first_invalid;  // npos: valid
        std::u32string decoded;
    } cases[] = {
        {"a\xE4\xB8\x80" "b", std::string::npos, U"a\u4E00b"},
        {"\xF0\x9F\x98\x80", std::string::npos, U"\U0001F600"},
        {"x\xC0\xAF", 1, U"x\uFFFD\uFFFD"},              // an overlong '/'
        {"\xED\xA0\x80", 0, U"\uFFFD\uFFFD\uFFFD"},       // a surrogate
        {"\xF4\x90\x80\x80", 0, U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"ab\xE4\xB8", 2, U"ab\uFFFD\uFFFD"},             // cut short
        {"\x80z", 0, U"\uFFFDz"},                          // a stray continuation byte
    };
    for (const auto& c : cases) {
        const std::string_view text(c.text);
        const auto first = zn::FirstInvalidUtf8(text);
        // A valid string reports no position, and value_or maps that to npos to match the table.
        EXPECT_EQ(first.value_or(std::string::npos), c.first_invalid) << c.text;
        EXPECT_EQ(zn::IsValidUtf8(text), c.first_invalid == std::string::npos) << c.text;
        std::u32string decoded;
        // NextCodePoint advances i itself; as the table shows, each rejected byte yields its own
        // U+FFFD, so the loop moves on by at least one byte even on bad input.
        for (std::size_t i = 0; i < text.size();)
            decoded.push_back(zn::NextCodePoint(text, i));
        EXPECT_EQ(decoded, c.decoded) << c.text;
    }
}
