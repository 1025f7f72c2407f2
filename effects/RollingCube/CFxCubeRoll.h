#pragma once

// The two value sources that move one box of Rolling Cube: it rolls over its leading edge,
// one box width per quarter turn, the first roll eased in and lasting until roll progress
// 0.2, the next ones faster by the step table, then one every 0.015 of progress. Progress
// x = (t - start) / duration + offset.

#include <array>

#include "scene/CFxValue.h"

// The progress at which roll 0 to roll 9 end.
inline constexpr std::array<float, 10> FxCubeRollSteps{0.2f,   0.28f,  0.33f,  0.36f,  0.385f,
                                                       0.408f, 0.426f, 0.443f, 0.459f, 0.474f};
inline constexpr float kFxCubeRollPace = 0.015f;  // progress per roll beyond the table

// The progress at which roll n ends (beyond the table at the constant pace).
float FxCubeRollEnd(int n);

// Where a box is at progress x: roll `roll`, r from 0 to 1 through it (eased in roll 0).
struct FxCubeRollPhase {
    int roll = 0;
    float r = 0.0f;
};

// The phase at x, the table searched from *step (the last segment found), which it updates.
FxCubeRollPhase FxCubeRollPhaseAt(float x, float offset, int* step);

// The box's position: the start position, moved (i + r) x edge along x (towards -x when
// direction is 0) and lifted towards the camera while it tips.
class CFxCubeRoll : public CFxVec3Value {
public:
    CFxCubeRoll(float edge, float direction, float x, float y, float z, float start, float offset, float duration);
    FxVec3 Evaluate(float t) override;

private:
    float m_edge, m_direction;
    FxVec3 m_start_position;
    float m_duration, m_start, m_offset;
    float m_cached_t = 0.0f;
    FxVec3 m_cached;
    int m_step = 0;
};

// The box's turn about y: a quarter turn per roll.
class CFxCubeRollTurn : public CFxVec3Value {
public:
    CFxCubeRollTurn(float direction, float start, float offset, float duration);
    FxVec3 Evaluate(float t) override;

private:
    float m_direction, m_duration, m_start, m_offset;
    float m_cached_t = 0.0f;
    FxVec3 m_cached{0.0f, 0.0f, 0.0f};
    int m_step = 0;
};
