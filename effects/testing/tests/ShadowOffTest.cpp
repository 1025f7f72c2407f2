// Every installed plug-in with a shadow group, on the recording stage: a block with the
// shadow on and a visibility of 0 draws exactly what the block with the shadow off draws,
// while a visibility of 50 adds the shadow.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/shared/FxGroupParams.h"
#include "effects/testing/FxRecordingHost.h"
#include "fxcore/FxSettingsBlock.h"

namespace {

using zn::effects::testing::FxRecordingHost;

struct ShadowCase {
    const char* module;
    std::size_t shadow;  // the shadow group's offset in the settings record
    float t;             // a moment the shadow is drawn at
};

// The record layouts are the stored formats of the plug-ins.
const ShadowCase kShadowCases[] = {
    {"trans01", 640, 0.4f},  {"trans02", 304, 0.4f},  {"trans03", 308, 0.4f},  {"trans04", 352, 0.4f},
    {"trans05", 300, 0.4f},  {"trans06", 636, 0.4f},  {"trans07", 24, 0.4f},   {"trans08", 44, 0.4f},
    {"trans16", 636, 0.4f},  {"trans17", 624, 0.4f},  {"trans19", 92, 0.4f},   {"trans20", 868, 0.4f},
    {"trans21", 96, 0.4f},   {"trans30", 2980, 0.4f}, {"trans31", 3620, 0.4f},
};

// What a frame draws: the draws' passes and vertex counts, then every opacity it sets.
std::vector<float> DrawnAt(FxRecordingHost& host, float t) {
    std::vector<float> drawn;
    EXPECT_EQ(host.Prepare(), 0u);
    EXPECT_EQ(host.Render(t), 0u);
    for (const FxRecordedDraw& draw : host.Stage().Draws()) {
        drawn.push_back(static_cast<float>(draw.pass));
        drawn.push_back(static_cast<float>(draw.vertex_count));
    }
    const std::vector<float> opacities = host.Opacities();
    drawn.insert(drawn.end(), opacities.begin(), opacities.end());
    return drawn;
}

TEST(ShadowOff, AVisibilityOfZeroDrawsNoShadow) {
    for (const ShadowCase& c : kShadowCases) {
        SCOPED_TRACE(c.module);
        FxRecordingHost host(c.module, 64, 48);
        ASSERT_TRUE(host.Load());
        auto& shadow = *reinterpret_cast<FxShadowParams*>(host.Block().data() + kFxSettingsHeaderSize + c.shadow);
        shadow.enable = 0;
        shadow.visible = 50.0f;
        const std::vector<float> off = DrawnAt(host, c.t);
        shadow.enable = 1;
        EXPECT_NE(DrawnAt(host, c.t), off) << "the shadow is drawn at " << c.t;
        shadow.visible = 0.0f;
        EXPECT_EQ(DrawnAt(host, c.t), off);
    }
}

}  // namespace
