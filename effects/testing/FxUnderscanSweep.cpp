#include "effects/testing/FxUnderscanSweep.h"

#include "effects/testing/FxFrameCompare.h"
#include "platform/testing/TestEnv.h"

namespace zn::effects::testing {

void FxSweepUnderscan(const FxSweepPlugin& plugin) {
    FxEffectHost host(plugin.module);
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
    std::vector<std::uint8_t> block = host.Defaults();
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    FxVideoFormat format = host.Format();
    format.active_x = 36;
    format.active_y = 29;
    format.active_width = 648;
    format.active_height = 518;
    host.SetFormat(format);
    ASSERT_EQ(host.Prepare(block), 0u);
    for (float t : {0.0f, 1.0f}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(host.Render(block, t), 0u);
        EXPECT_TRUE(FxShowsSame(FxCompare(FxPack(host.Out()), FxPack(t == 0.0f ? host.A() : host.B()))));
    }
    ASSERT_EQ(host.Render(block, 0.5f), 0u);
    EXPECT_TRUE(zn::testing::SaveFramePng(host.Out(), zn::testing::BinaryDir() / "screens" / plugin.module /
                                                          "underscan-t50.png"));
}

}  // namespace zn::effects::testing
