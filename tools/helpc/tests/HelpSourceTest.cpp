#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/TestEnv.h"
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
    ASSERT_TRUE(ParseHelpSource("@1\nfirst {line} \\ here\nsame paragraph\n\nnext 确定\n@65535 rtf\n{\\b bold}\n"
                                "@2 rtf\n{\\b 确定}\\par\n",
                                "t.txt", topics, error))
        << error;
    EXPECT_EQ(topics.bodies.at(1), "first \\{line\\} \\\\ here same paragraph\\par next \\u30830?\\u23450?");
    EXPECT_EQ(topics.bodies.at(65535), "{\\b bold}");
    // RTF bodies keep their control words; their characters beyond ASCII are escaped too.
    EXPECT_EQ(topics.bodies.at(2), "{\\b \\u30830?\\u23450?}\\par");
    // Beyond the basic plane: a surrogate pair, as signed 16-bit values.
    EXPECT_EQ(PlainToRtf("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
}

// Every topic of every help file the build installs (build/HelpFiles.txt, "<name>=<topic
// source>" a line) compiles to 7-bit text.
TEST(HelpSourceTest, InstalledTopicsAreSevenBit) {
    std::ifstream list(zn::testing::BinaryDir() / "HelpFiles.txt");
    ASSERT_TRUE(list) << "no list of help files";
    int files = 0;
    for (std::string line; std::getline(list, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        ++files;
        std::ifstream in(line.substr(equals + 1), std::ios::binary);
        ASSERT_TRUE(in) << line;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        HelpTopics topics;
        std::string error;
        ASSERT_TRUE(ParseHelpSource(text, line, topics, error)) << error;
        for (const auto& [topic, body] : topics.bodies) {
            const auto high = std::find_if(body.begin(), body.end(), [](char c) { return (c & 0x80) != 0; });
            EXPECT_EQ(high, body.end()) << line << " topic " << topic << " at byte " << (high - body.begin());
        }
    }
    EXPECT_GE(files, 3);
}

}  // namespace
}  // namespace zn::helpc
