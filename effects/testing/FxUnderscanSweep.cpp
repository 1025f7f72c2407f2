/*
 * Loads a plug-in into an effect host and prepares its defaults over a frame whose active area is
 * set explicitly, with the overscan flag asking the effect to keep to that area. The sweep then
 * renders t = 0 and t = 1 against the A and B pictures, and one middle time against both. It saves
 * that middle frame as a PNG.
 */
#include "effects/testing/FxUnderscanSweep.h"

#include <string>

#include "effects/testing/FxFrameCompare.h"
#include "platform/testing/TestEnv.h"

namespace zn::effects::testing {

void FxPrepareUnderscan(const FxSweepPlugin& plugin, FxEffectHost& host, const FxUnderscanFrame& frame,
                        std::vector<std::uint8_t>& block) {
    // A fatal assertion here returns only from this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    // The host asks the effect to keep to the active area (else it takes the whole frame).
    block = host.Defaults();
    reinterpret_cast<FxSettingsHeader*>(block.data())->flags |= FX_SETTINGS_OVERSCAN;
    // Setting the flag changes the header, so the block must be resealed before Prepare.
    FxReseal(block);
    host.Pictures(FX_PIXFMT_RGB24, frame.width, frame.height, frame.display_aspect);
    FxVideoFormat format = host.Format();
    // With the defaults, 36 + 648 + 36 = 720 and 29 + 518 + 29 = 576, which gives equal margins on
    // each side.
    format.active_x = frame.active_x;
    format.active_y = frame.active_y;
    format.active_width = frame.active_width;
    format.active_height = frame.active_height;
    host.SetFormat(format);
    // Prepare runs after SetFormat so the effect sees the active area.
    ASSERT_EQ(host.Prepare(block), 0u);
}

void FxSweepUnderscan(const FxSweepPlugin& plugin, const FxUnderscanFrame& frame) {
    FxEffectHost host(plugin.module);
    std::vector<std::uint8_t> block;
    ASSERT_NO_FATAL_FAILURE(FxPrepareUnderscan(plugin, host, frame, block));
    // A and B are packed once, before any render, and reused for every comparison.
    const FxPackedFrame a = FxPack(host.A()), b = FxPack(host.B());
    for (float t : {0.0f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(host.Render(block, t), 0u);
        FxExpectSameFrame(FxPack(host.Out()), t == 0.0f ? a : b, plugin.exact_ends, t == 0.0f ? "A" : "B");
    }
    // at(1) throws when the plug-in lists fewer than two middle times. For example, 50 renders t =
    // 0.5 and saves underscan-t50.png.
    const int percent = plugin.middles.at(1);
    ASSERT_EQ(host.Render(block, static_cast<float>(percent) / 100.0f), 0u);
    const FxPackedFrame middle = FxPack(host.Out());
    // The middle frame must differ from both ends by at least least_change.
    EXPECT_TRUE(FxShowsOther(FxCompare(middle, a), plugin.least_change)) << "t = " << percent << " % against A";
    EXPECT_TRUE(FxShowsOther(FxCompare(middle, b), plugin.least_change)) << "t = " << percent << " % against B";
    EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / plugin.module /
                                                          ("underscan-t" + std::to_string(percent) + ".png")));
}

}  // namespace zn::effects::testing
