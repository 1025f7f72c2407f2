#include <gtest/gtest.h>

#include "tools/helpc/HelpSource.h"

namespace zn::helpc {
namespace {

TEST(HelpSourceTest, BadSourcesAreRefusedWithTheirLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"text before the first topic", "hello\n@1\nx\n", "t.txt:1: text before the first topic"},
        {"topic 0", "@0\nx\n", "t.txt:1: a topic line"},
        {"topic beyond 65535", "\n@65536\nx\n", "t.txt:2: a topic line"},
        {"not a number", "@x\nx\n", "t.txt:1: a topic line"},
        {"unknown kind", "@3 html\nx\n", "t.txt:1: a topic line"},
        {"given twice", "@4\nx\n@4\ny\n", "t.txt:3: topic 4 is given twice"},
        {"empty body", "@5\n\n@6\nx\n", "t.txt:1: topic 5 has no text"},
        {"unreadable RTF", "@7 rtf\n{\\b open\n", "t.txt:1: topic 7 is no readable RTF"},
    };
    for (const Case& c : cases) {
        HelpTopics topics;
        std::string error;
        EXPECT_FALSE(ParseHelpSource(c.text, "t.txt", topics, error)) << c.name;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

TEST(HelpSourceTest, PlainTextAndRtfBodies) {
    HelpTopics topics;
    std::string error;
    ASSERT_TRUE(ParseHelpSource("@1\nfirst {line} \\ here\nsame paragraph\n\nnext 确定\n@65535 rtf\n{\\b bold}\n",
                                "t.txt", topics, error))
        << error;
    EXPECT_EQ(topics.bodies.at(1), "first \\{line\\} \\\\ here same paragraph\\par next \\u30830?\\u23450?");
    EXPECT_EQ(topics.bodies.at(65535), "{\\b bold}");
    // Beyond the basic plane: a surrogate pair, as signed 16-bit values.
    EXPECT_EQ(PlainToRtf("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
}

}  // namespace
}  // namespace zn::helpc
