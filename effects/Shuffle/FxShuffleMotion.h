#pragma once

// The twenty motions of Shuffle, one per kind and direction (record kind x 4 + direction).
// Offsets and the pivot are in frame widths (x), frame heights (y) and card depths (z).

#include <cstdint>

#include "scene/FxMath.h"

struct FxShuffleMotion {
    FxVec3 offset_a;    // card A's displacement at the middle position key
    FxVec3 offset_b;    // card B's displacement from the pivot at the middle position key
    FxVec3 turn_a;      // card A's Euler angles (radians) at the middle turn key
    FxVec3 turn_b;      // card B's
    float turn_lead;    // the middle turn key lies at t = 0.5 - turn lead
    float move_lead;    // the middle position key lies at t = 0.5 - move lead
    FxVec3 pivot;       // P: card A turns about its point -P, card B about +P
    float depth;        // d in scene units; 0: DistBtwnCards x 10
    FxVec3 light_turn;  // the light's Euler angles; no light when the first two are 0
};
static_assert(sizeof(FxShuffleMotion) == 21 * sizeof(float));

inline constexpr int kFxShuffleMotionCount = 20;
extern const FxShuffleMotion kFxShuffleMotions[kFxShuffleMotionCount];

// The motion of a kind and direction; a kind above 4 or a direction above 3 counts as 0
// (kind x 4 + direction would read past the table).
const FxShuffleMotion& FxShuffleMotionOf(std::uint32_t kind, std::uint32_t direction);
// Its card depth d: the motion's own, or DistBtwnCards x 10 for kind 0.
float FxShuffleDepth(const FxShuffleMotion& motion, float dist_btwn_cards);
// Whether it lights the cards (kinds 1 and 2).
bool FxShuffleHasLight(const FxShuffleMotion& motion);
