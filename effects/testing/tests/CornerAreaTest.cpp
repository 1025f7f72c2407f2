// Every installed 3D plug-in that draws a ring around the active area, with the area in the
// top-left corner of the frame: the ring covers the margins to the right and below the area
// (not their mirror image above it), and the area itself is what moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "platform/testing/TestEnv.h"

namespace {

using namespace zn::effects::testing;

// 600 x 480 at (0, 0) of 720 x 576: margins of 120 pixels on the right and 96 at the bottom.
// Half way between open and closed the ring's window reaches 60 and 48 pixels into them.
constexpr int kWidth = 720, kHeight = 576, kAreaWidth = 600, kAreaHeight = 480;
constexpr FxUnderscanFrame kCorner{kWidth, kHeight, 4.0f / 3.0f, 0, 0, kAreaWidth, kAreaHeight};

// The outer part of the margins, which the ring still covers half way.
bool OuterMargins(int x, int y) { return x >= kWidth - 40 || y >= kHeight - 40; }
// The opening between the area's bottom edge and the ring, where the scene behind shows.
bool Opening(int x, int y) { return y >= kAreaHeight + 8 && y < kAreaHeight + 40 && x < kAreaWidth - 40; }

struct CornerCase {
    const char* module;
    float t;      // the ring's window half way between the area and the whole frame
    bool ring_b;  // the ring shows B (it closes in over the margins at the end), else A
};

const CornerCase kCases[] = {
    {"trans01", 0.1f, false},  {"trans02", 0.15f, false}, {"trans03", 0.15f, false}, {"trans04", 0.15f, false},
    {"trans05", 0.15f, false}, {"trans06", 0.1f, false},  {"trans07", 0.95f, true},  {"trans08", 0.9f, true},
    {"trans10", 0.1f, false},  {"trans11", 0.1f, false},  {"trans12", 0.1f, false},  {"trans13", 0.1f, false},
    {"trans16", 0.1f, false},  {"trans17", 0.1f, false},  {"trans18", 0.1f, false},  {"trans19", 0.1f, false},
    {"trans20", 0.1f, false},  {"trans21", 0.1f, false},  {"trans22", 0.75f, true},  {"trans31", 0.05f, false},
};

// The ring's picture as the scene's lights show it: near a scaled and shifted copy (a light on a
// flat ring is not quite even).
bool ShowsLit(const FxDifference& d) { return d.mean <= 6.0 && d.within >= 0.9; }

TEST(CornerArea, TheRingCoversTheMarginsBesideTheArea) {
    for (const CornerCase& c : kCases) {
        SCOPED_TRACE(c.module);
        FxSweepPlugin plugin;
        plugin.module = c.module;
        FxEffectHost host(c.module);
        std::vector<std::uint8_t> block;
        ASSERT_NO_FATAL_FAILURE(FxPrepareUnderscan(plugin, host, kCorner, block));
        ASSERT_EQ(host.Render(block, c.t), 0u);
        const FxPackedFrame ring = FxPack(c.ring_b ? host.B() : host.A()), out = FxPack(host.Out());
        const std::string name = "corner-area-t" + std::to_string(static_cast<int>(c.t * 100.0f + 0.5f)) + ".png";
        EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / c.module / name));
        const FxDifference margins = FxCompareLit(out, ring, OuterMargins), opening = FxCompareLit(out, ring, Opening);
        EXPECT_TRUE(ShowsLit(margins)) << "the margins: " << margins.mean << ", " << margins.within;
        // Laid at its mirror image, the area itself would fill this band.
        EXPECT_TRUE(FxShowsOther(opening)) << "the opening below the area: " << opening.mean << ", " << opening.within;
    }
}

}  // namespace
