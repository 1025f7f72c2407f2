/*
 * Checks the help source reader through its public calls alone. Malformed sources must fail with a
 * "file:line: reason" message. Plain and RTF bodies must come out with the expected escapes. Topic
 * names must resolve through ids headers found beside the source or in the search folders. Every
 * help source the build lists must compile to bytes below 0x80. Each parse gets a fresh
 * HelpTopics, so topics left by one case cannot make another case's topic "given twice".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
        {"not a number", "@-1\nx\n", "t.txt:1: a topic line"},
        {"a name no header defines", "@x\nx\n", "t.txt:1: no header defines the id of \"@x\""},
        {"unknown kind", "@3 html\nx\n", "t.txt:1: a topic line"},
        {"given twice", "@4\nx\n@4\ny\n", "t.txt:3: topic 4 is given twice"},
        {"empty body", "@5\n\n@6\nx\n", "t.txt:1: topic 5 has no text"},
        {"unreadable RTF", "@7 rtf\n{\\b open\n", "t.txt:1: topic 7 is no readable RTF"},
    };
    for (const Case& c : cases) {
        HelpTopics topics;
        const zn::Result<void> parsed = ParseHelpSource(c.text, "t.txt", topics);
        EXPECT_FALSE(parsed) << c.name;
        // rfind(error, 0) == 0 holds only when the message starts with the expected text, so a
        // reason may add detail after it.
        EXPECT_EQ(parsed.Err().text.rfind(c.error, 0), 0u) << c.name << ": " << parsed.Err().text;
    }
}

TEST(HelpSourceTest, PlainTextAndRtfBodies) {
    HelpTopics topics;
    const zn::Result<void> parsed =
        ParseHelpSource("@1\nfirst {line} \\ here\nsame paragraph\n\nnext 确定\n@65535 rtf\n{\\b bold}\n"
                        "@2 rtf\n{\\b 确定}\\par\n",
                        "t.txt", topics);
    ASSERT_TRUE(parsed) << parsed.Err().text;
    EXPECT_EQ(topics.bodies.at(1), "first \\{line\\} \\\\ here same paragraph\\par next \\u30830?\\u23450?");
    EXPECT_EQ(topics.bodies.at(65535), "{\\b bold}");
    // RTF bodies keep their control words; their characters beyond ASCII are escaped too.
    EXPECT_EQ(topics.bodies.at(2), "{\\b \\u30830?\\u23450?}\\par");
    // Beyond the basic plane: a surrogate pair, as signed 16-bit values.
    EXPECT_EQ(PlainToRtf("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
}

// Topics keyed by the names of the ids headers a source includes: a header found beside the
// source includes one from the search folders; runs take "+ n"; names that are no number,
// or that no header defines, are refused with their line.
TEST(HelpSourceTest, TopicsNamedByTheirIdsHeader) {
    // Ids.h sits one folder above the source. Base.h exists only under top/shared, so it can be
    // reached only through the search folders, from the #include line inside Ids.h.
    zn::testing::ScopedTempDir dir;
    std::filesystem::create_directories(dir.Path() / "src" / "help");
    std::filesystem::create_directories(dir.Path() / "top" / "shared");
    std::ofstream(dir.Path() / "src" / "Ids.h") << "#pragma once\n#include \"shared/Base.h\"\n"
                                                    "#define IDC_ONE 1005\n#define IDC_RUN 1086  // and 1087\n"
                                                    "#define IDC_ALIAS IDC_BASE\n#define IDS_TEXT \"text\"\n";
    std::ofstream(dir.Path() / "top" / "shared" / "Base.h") << "#define IDC_BASE 0x20\n";
    const std::string file = (dir.Path() / "src" / "help" / "t.txt").string();
    // top comes before src, and "shared/Base.h" resolves only under top.
    const std::vector<std::filesystem::path> dirs = {dir.Path() / "top", dir.Path() / "src"};

    HelpTopics topics;
    const zn::Result<void> parsed =
        ParseHelpSource("#include \"../Ids.h\"\n\n@IDC_ONE\none\n@IDC_RUN + 1\ny\n@IDC_ALIAS rtf\n{\\b a}\n@7\nn\n",
                        file, topics, dirs);
    ASSERT_TRUE(parsed) << parsed.Err().text;
    EXPECT_EQ(topics.bodies.size(), 4u);
    // IDC_RUN + 1 gives 1087, and IDC_ALIAS resolves through IDC_BASE, hexadecimal 0x20, to 32.
    // The string-valued IDS_TEXT is not an id.
    for (int id : {1005, 1087, 32, 7})
        EXPECT_EQ(topics.bodies.count(id), 1u) << id;

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"#include \"../Ids.h\"\n@IDC_NONE\nx\n", ":2: no header defines the id of \"@IDC_NONE\""},
        {"#include \"../Ids.h\"\n@IDS_TEXT\nx\n", ":2: no header defines the id of \"@IDS_TEXT\""},
        {"#include \"../Ids.h\"\n@IDC_ONE +\nx\n", ":2: a topic line"},
        {"#include \"../Ids.h\"\n@IDC_ONE\nx\n@1005\ny\n", ":4: topic 1005 is given twice"},
        {"#include \"Missing.h\"\n@1\nx\n", ":1: cannot find include file 'Missing.h'"},
        {"@1\nx\n#include \"../Ids.h\"\n@IDC_ONE\ny\n", ":4: no header defines"},
    };
    for (const auto& c : bad) {
        HelpTopics t;
        const zn::Result<void> parsed = ParseHelpSource(c.text, file, t, dirs);
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_NE(parsed.Err().text.find(c.error), std::string::npos) << c.text << ": " << parsed.Err().text;
    }
}

// Every topic of every help file the build installs (build/HelpFiles.txt, "<name>=<topic
// source>" a line) compiles to 7-bit text.
TEST(HelpSourceTest, InstalledTopicsAreSevenBit) {
    // HelpFiles.txt is read from the build's binary folder. Lines without '=' are skipped and do
    // not count as files.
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
        // Headers are searched from the source tree root. The whole list line serves as the file
        // name in messages.
        const zn::Result<void> parsed = ParseHelpSource(text, line, topics, {zn::testing::SourceDir()});
        ASSERT_TRUE(parsed) << parsed.Err().text;
        for (const auto& [topic, body] : topics.bodies) {
            const auto high = std::find_if(body.begin(), body.end(), [](char c) { return (c & 0x80) != 0; });
            EXPECT_EQ(high, body.end()) << line << " topic " << topic << " at byte " << (high - body.begin());
        }
    }
    // Requiring at least three files keeps an empty or misread list from passing with nothing
    // checked.
    EXPECT_GE(files, 3);
}

}  // namespace
}  // namespace zn::helpc
