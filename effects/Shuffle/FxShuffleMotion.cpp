/*
 * Holds the table of twenty Shuffle motions and the three lookups over it. FxShuffleMotionOf maps
 * a kind and direction to record kind x 4 + direction, folding each out-of-range value to 0 on its
 * own, so kind 9 with direction 1 reads record 1. FxShuffleDepth and FxShuffleHasLight derive a
 * card depth and whether a light is built. Both the scene builder and the slider conditions read
 * them, so editing a record changes the scene and the dialog together.
 */
#include "effects/Shuffle/FxShuffleMotion.h"

namespace {

constexpr float kEighth = 0.7853982f;  // 45 degrees
constexpr float kNear = 0.5263158f;

}  // namespace

// offset A, offset B, turn A, turn B, turn lead, move lead, pivot, depth, light turn.
const FxShuffleMotion kFxShuffleMotions[kFxShuffleMotionCount] = {
    // 0: adjustable swap.
    {{0, kNear, kNear}, {0, -kNear, 0.5f}, {0, 0, 0}, {0, 0, 0}, 0.15f, 0, {0, 0, 0}, 0, {0, 0, 0}},
    {{0, -kNear, kNear}, {0, kNear, 0.5f}, {0, 0, 0}, {0, 0, 0}, 0.15f, 0, {0, 0, 0}, 0, {0, 0, 0}},
    {{kNear, 0, kNear}, {-kNear, 0, 0.5f}, {0, 0, 0}, {0, 0, 0}, 0.15f, 0, {0, 0, 0}, 0, {0, 0, 0}},
    {{-kNear, 0, kNear}, {kNear, 0, 0.5f}, {0, 0, 0}, {0, 0, 0}, 0.15f, 0, {0, 0, 0}, 0, {0, 0, 0}},
    // 1: parallel swap.
    {{0, 0.3333333f, 1}, {0, -0.5f, 0}, {kEighth, 0, 0}, {kEighth, 0, 0}, 0.15f, 0, {0, 0, 0}, 400, {kEighth, 0, 0}},
    {{0, -0.5f, 0}, {0, 0.3333333f, 0.5f}, {kEighth, 0, 0}, {kEighth, 0, 0}, 0.15f, 0, {0, 0, 0}, 400,
     {kEighth, 0, 0}},
    {{0.5f, 0, 1}, {-0.2702703f, 0, 0}, {0, -kEighth, 0}, {0, -kEighth, 0}, 0, 0, {0, 0, 0}, 450, {0, -kEighth, 0}},
    {{-0.5f, 0, 1}, {0.2702703f, 0, 0}, {0, kEighth, 0}, {0, kEighth, 0}, 0, 0, {0, 0, 0}, 450, {0, kEighth, 0}},
    // 2: angled swap.
    {{0, 0.3333333f, 0.5f}, {0, -0.5f, 0}, {kEighth, 0, 0}, {-kEighth, 0, 0}, 0.15f, 0, {0, 0, 0}, 400,
     {kEighth, 0, 0}},
    {{0, -0.5f, 0.5f}, {0, 0.3333333f, 0}, {-kEighth, 0, 0}, {kEighth, 0, 0}, 0.15f, 0, {0, 0, 0}, 400,
     {-kEighth, 0, 0}},
    {{0.3703704f, 0, 0.5f}, {-0.3703704f, 0, 0.5f}, {0, -kEighth, 0}, {0, kEighth, 0}, 0, 0, {0, 0, 0}, 450,
     {0, -kEighth, 0}},
    {{-0.3703704f, 0, 0.5f}, {0.3703704f, 0, 0.5f}, {0, kEighth, 0}, {0, -kEighth, 0}, 0, 0, {0, 0, 0}, 450,
     {0, kEighth, 0}},
    // 3: corner turn.
    {{0.2f, 0, 0.5f}, {-0.2f, 0, 0.5f}, {0, 0, 0.5235988f}, {0, 0, 0.5235988f}, 0, 0, {0.6666667f, -0.6666667f, 0},
     10, {0, 0, 0}},
    {{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, -0.5150152f}, {0, 0, -0.5150152f}, 0, 0, {0.6666667f, -0.6666667f, 0}, 10,
     {0, 0, 0}},
    {{-0.2f, 0, 0.5f}, {0.2f, 0, 0.5f}, {0, 0, -0.5817764f}, {0, 0, -0.5817764f}, 0, 0, {0.6666667f, 0.6666667f, 0},
     10, {0, 0, 0}},
    {{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 0.5150152f}, {0, 0, 0.5150152f}, 0, 0, {0.6666667f, 0.6666667f, 0}, 10,
     {0, 0, 0}},
    // 4: middle turn.
    {{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 0.8975979f}, {0, 0, 0.8975979f}, 0, 0, {0.5f, 0, 0}, 10, {0, 0, 0}},
    {{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, -0.8975979f}, {0, 0, -0.8975979f}, 0, 0, {0.5f, 0, 0}, 10, {0, 0, 0}},
    {{0.2f, 0, 0.5f}, {-0.2f, 0, 0.5f}, {0, 0, -1.121997f}, {0, 0, -1.121997f}, 0, 0, {0, 0.5f, 0}, 10, {0, 0, 0}},
    {{-0.2f, 0, 0.5f}, {0.2f, 0, 0.5f}, {0, 0, 1.121997f}, {0, 0, 1.121997f}, 0, 0, {0, 0.5f, 0}, 10, {0, 0, 0}},
};

const FxShuffleMotion& FxShuffleMotionOf(std::uint32_t kind, std::uint32_t direction) {
    // Kind and direction are folded separately; for example kind 2 with direction 4 becomes
    // direction 0 and reads record 8.
    if (kind > 4)
        kind = 0;
    if (direction > 3)
        direction = 0;
    // Records run 0 to 19: four directions per kind.
    return kFxShuffleMotions[kind * 4 + direction];
}

float FxShuffleDepth(const FxShuffleMotion& motion, float dist_btwn_cards) {
    // Kind 0 has a table depth of 0, so DistBtwnCards 30 gives 300. The other kinds use their own
    // 400, 450 or 10.
    return motion.depth != 0.0f ? motion.depth : dist_btwn_cards * 10.0f;
}

bool FxShuffleHasLight(const FxShuffleMotion& motion) {
    // Only x and y are tested. Records 4 to 11 have one of them nonzero; every other record has a
    // zero light turn.
    return motion.light_turn.x != 0.0f || motion.light_turn.y != 0.0f;
}
