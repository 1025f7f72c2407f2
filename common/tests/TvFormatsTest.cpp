// The video-format table: which sections of TvFormats.cfg become formats.

#include <gtest/gtest.h>

#include "common/FxTvFormats.h"
#include "platform/testing/TestEnv.h"

namespace zn::common {
namespace {

// Covers mixed line endings, keys in any letter case, spaces around names and values, a quoted
// underscan and two sections with the same frame size. All four sections must come out in file
// order.
TEST(TvFormatsTest, AcceptsWellFormedSectionsInFileOrder) {
    const auto table = ParseTvFormats(
        "; comment\r\n"
        "[NTSC]\r\n"
        "Frame=720x480\r\n"
        "PAspect=0\r\n"
        "Underscan=8, 8, 704, 464\r\n"
        "[pal]\n"
        "  frame = 720x576  \n"
        "PASPECT=1.0926\n"
        "underscan=\"8,8,704,560\"\n"
        "[first of two]\nFrame=352x288\nUnderscan=1, 2, 3, 4\n"
        "[second of two]\nFrame=352x288\nUnderscan=5, 6, 7, 8\nPAspect=2\n");
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].width, 720);
    EXPECT_EQ(table[0].height, 480);
    // A PAspect of 0 is stored as 1.0, so square pixels never carry a zero aspect.
    EXPECT_EQ(table[0].pixel_aspect, 1.0f);  // 0 means square pixels
    EXPECT_EQ(table[0].underscan[0], 8);
    EXPECT_EQ(table[0].underscan[2], 704);
    EXPECT_EQ(table[0].underscan[3], 464);
    EXPECT_EQ(table[1].height, 576);
    EXPECT_NEAR(table[1].pixel_aspect, 1.0926f, 1e-6);
    EXPECT_EQ(table[1].underscan[3], 560);
    EXPECT_EQ(table[2].underscan[0], 1);  // the first of two same sizes comes first
    EXPECT_EQ(table[3].pixel_aspect, 2.0f);
}

// Each case is placed as section B between valid sections A and C. Rejection must drop only B,
// leaving two entries with C last; acceptance gives three.
TEST(TvFormatsTest, SkipsMalformedSectionsOneByOne) {
    struct Case {
        const char* section;
        bool accepted;
    };
    const Case cases[] = {
        {"Frame=720x480\nUnderscan=8, 8, 704, 464", true},
        {"Frame=720X480\nUnderscan=8, 8, 704, 464", false},   // another separator
        {"Frame=720 x 480\nUnderscan=8, 8, 704, 464", false},
        {"Frame=720*480\nUnderscan=8, 8, 704, 464", false},
        {"Frame=720x480\nUnderscan=8, 8, 704", false},        // three numbers
        {"Frame=720x480", false},                             // no underscan
        {"Underscan=8, 8, 704, 464", false},                  // no frame
        {"Frame=0x480\nUnderscan=8, 8, 704, 464", false},     // no size
        {"Frame=-720x480\nUnderscan=8, 8, 704, 464", false},
        {"Frame=70000x480\nUnderscan=8, 8, 704, 464", false}, // beyond 16 bits
        {"Frame=720x480\nUnderscan=8, 8, 99999, 464", false},
        {"Frame=720x480\nPAspect=junk\nUnderscan=1,2,3,4", true},
        {"Frame=4294967297x480\nUnderscan=8, 8, 704, 464", false},  // wraps to 1 in 32 bits
        {"Frame=720x99999999999999999999\nUnderscan=8, 8, 704, 464", false},
        {"Frame=720x480\nUnderscan=8, 8, 704, 4294967760", false},
        {"Frame=720x480\nPAspect=1e-50\nUnderscan=8, 8, 704, 464", false},  // 0 as a float
        {"Frame=720x480\nPAspect=1e50\nUnderscan=8, 8, 704, 464", false},
    };
    for (const Case& c : cases) {
        const auto table = ParseTvFormats(std::string("[A]\nFrame=10x10\nUnderscan=0,0,10,10\n[B]\n") + c.section +
                                          "\n[C]\nFrame=20x20\nUnderscan=0,0,20,20\n");
        EXPECT_EQ(table.size(), c.accepted ? 3u : 2u) << c.section;
        // Asserted so that back() and [1] are never read from a table that is too short.
        ASSERT_GE(table.size(), 2u);
        EXPECT_EQ(table.back().width, 20) << c.section;
        if (c.accepted) {
            // Neither accepted case gives a usable PAspect (one has none, one has junk), so both
            // must fall back to the square-pixel default of 1.0.
            EXPECT_EQ(table[1].pixel_aspect, 1.0f);
        }
    }
}

TEST(TvFormatsTest, ReadsTheInstalledFileAndNothingWhereThereIsNone) {
    const auto installed = ReadTvFormatFile(zn::testing::DistDir() / "Presets" / "TvFormats.cfg");
    // The installed file must hold at least six formats, the first 720x480.
    ASSERT_GE(installed.size(), 6u);
    EXPECT_EQ(installed[0].width, 720);
    EXPECT_EQ(installed[0].height, 480);
    // A missing file, empty text and keys that come before any section header all give an empty
    // table.
    EXPECT_TRUE(ReadTvFormatFile(zn::testing::DistDir() / "Presets" / "Missing.cfg").empty());
    EXPECT_TRUE(ParseTvFormats("").empty());
    EXPECT_TRUE(ParseTvFormats("Frame=720x480\nUnderscan=1,2,3,4\n").empty());  // outside any section
}

}  // namespace
}  // namespace zn::common
