// What Mosaic derives from its settings: the turn slots of the checkerboard, the back
// windows, the camera distance and when the grid wants antialiasing.

#include <gtest/gtest.h>

#include <numbers>

#include "effects/Mosaic/FxMosaicLayout.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(MosaicLayout, TurnSlots) {
    struct Case {
        std::uint16_t first_axis;
        int slot;
        std::uint16_t sense_vertical, sense_horizontal;
        FxMosaicTurnAxis axis;
        float end;  // in pi
    };
    const Case cases[] = {
        // FirstAxis 0: slot 0 about x, slot 1 about y; each sense field turns its own axis.
        {0, 0, 0, 0, FxMosaicTurnAxis::kHorizontal, 1},
        {0, 0, 1, 0, FxMosaicTurnAxis::kHorizontal, 1},
        {0, 0, 0, 1, FxMosaicTurnAxis::kHorizontal, -1},
        {0, 1, 0, 0, FxMosaicTurnAxis::kVertical, 1},
        {0, 1, 1, 0, FxMosaicTurnAxis::kVertical, -1},
        {0, 1, 0, 1, FxMosaicTurnAxis::kVertical, 1},
        // FirstAxis 1: the slots change places.
        {1, 0, 0, 0, FxMosaicTurnAxis::kVertical, 1},
        {1, 0, 1, 1, FxMosaicTurnAxis::kVertical, -1},
        {1, 1, 0, 1, FxMosaicTurnAxis::kHorizontal, -1},
        // Any other FirstAxis is 0.
        {7, 0, 0, 0, FxMosaicTurnAxis::kHorizontal, 1},
        {7, 1, 1, 1, FxMosaicTurnAxis::kVertical, -1},
        {0xFFFF, 1, 0, 0, FxMosaicTurnAxis::kVertical, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first_axis << " slot " << c.slot << " senses "
                                        << c.sense_vertical << c.sense_horizontal);
        FxMosaicParams p{};
        p.first_axis = c.first_axis;
        p.sense_vertical = c.sense_vertical;
        p.sense_horizontal = c.sense_horizontal;
        const FxMosaicTurn turn = FxMosaicTurnOfSlot(p, c.slot);
        EXPECT_EQ(turn.axis, c.axis);
        EXPECT_FLOAT_EQ(turn.end, c.end * kPi);
    }
    // Rotations 0 and 2: a half turn and five half turns; a fraction of a turn is dropped, so that
    // every tile ends on its back.
    const float rotations[][2] = {{0.0f, 1}, {2.0f, 5}, {0.5f, 1}, {0.99f, 1}, {2.5f, 5}, {9.75f, 19}};
    for (const auto& [count, half_turns] : rotations)
        for (int slot : {0, 1}) {
            FxMosaicParams p{};
            p.rotations = count;
            EXPECT_FLOAT_EQ(FxMosaicTurnOfSlot(p, slot).end, half_turns * kPi) << count << " slot " << slot;
        }
}

TEST(MosaicLayout, BackWindowMirrorsAlongTheTurn) {
    for (std::uint32_t first : {0u, 1u})
        for (int parity : {0, 1}) {
            const FxMosaicWindow w = FxMosaicBackWindow(first, parity);
            if (static_cast<std::uint32_t>(parity) == first) {
                EXPECT_EQ(w.origin.x, 0.0f);
                EXPECT_EQ(w.origin.y, 1.0f);
                EXPECT_EQ(w.size.x, 1.0f);
                EXPECT_EQ(w.size.y, -1.0f);
            } else {
                EXPECT_EQ(w.origin.x, 1.0f);
                EXPECT_EQ(w.origin.y, 0.0f);
                EXPECT_EQ(w.size.x, -1.0f);
                EXPECT_EQ(w.size.y, 1.0f);
            }
        }
}

TEST(MosaicLayout, CameraDistanceAndAntialiasing) {
    EXPECT_NEAR(FxMosaicCameraDistance(0.0f), 401.0f, 1e-3f);
    EXPECT_NEAR(FxMosaicCameraDistance(90.0f), 14.2231f, 1e-3f);
    EXPECT_NEAR(FxMosaicCameraDistance(100.0f), 4.3058f, 1e-3f);
    EXPECT_FALSE(FxMosaicWantsAntialias(5.0f, 5.0f));
    EXPECT_TRUE(FxMosaicWantsAntialias(13.0f, 2.0f));
    EXPECT_FALSE(FxMosaicWantsAntialias(5.9f, 5.9f));  // 25 whole tiles
    EXPECT_TRUE(FxMosaicWantsAntialias(36.0f, 24.0f));
}

}  // namespace
