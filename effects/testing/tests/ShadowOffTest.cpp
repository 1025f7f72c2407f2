// Every installed plug-in with a shadow group: a block with the shadow on and a visibility
// of 0 draws exactly the frame of the block with the shadow off, while a visibility of 50
// adds the shadow.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/shared/FxGroupParams.h"
#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxFrameCompare.h"
#include "fxcore/FxSettingsBlock.h"

namespace {

using namespace zn::effects::testing;

struct ShadowCase {
    const char* module;
    std::size_t shadow;  // the shadow group's offset in the settings record
};

// The record layouts are the stored formats of the plug-ins.
const ShadowCase kShadowCases[] = {
    {"trans01", 640}, {"trans02", 304}, {"trans03", 308}, {"trans04", 352},  {"trans05", 300},
    {"trans06", 636}, {"trans07", 24},  {"trans08", 44},  {"trans16", 636},  {"trans17", 624},
    {"trans19", 92},  {"trans20", 868}, {"trans21", 96},  {"trans30", 2980}, {"trans31", 3620},
};

// A moment every one of them draws its shadow at, on small frames.
constexpr float kShadowTime = 0.3f;
constexpr int kShadowWidth = 160, kShadowHeight = 120;

std::vector<std::uint8_t> FrameOf(FxEffectHost& host, std::vector<std::uint8_t>& block) {
    FxReseal(block);
    EXPECT_EQ(host.Prepare(block), 0u);
    EXPECT_EQ(host.Render(block, kShadowTime), 0u);
    return FxPack(host.Out()).bytes;
}

TEST(ShadowOff, AVisibilityOfZeroDrawsNoShadow) {
    for (const ShadowCase& c : kShadowCases) {
        SCOPED_TRACE(c.module);
        FxEffectHost host(c.module);
        host.Furnish();
        ASSERT_TRUE(host.Load());
        host.Pictures(FX_PIXFMT_RGB32, kShadowWidth, kShadowHeight);
        std::vector<std::uint8_t> block = host.Defaults();
        auto& shadow = *reinterpret_cast<FxShadowParams*>(block.data() + kFxSettingsHeaderSize + c.shadow);
        shadow.enable = 0;
        shadow.visible = 50.0f;
        const std::vector<std::uint8_t> off = FrameOf(host, block);
        shadow.enable = 1;
        EXPECT_NE(FrameOf(host, block), off) << "the shadow is drawn at " << kShadowTime;
        shadow.visible = 0.0f;
        EXPECT_EQ(FrameOf(host, block), off);
    }
}

}  // namespace
