/*
 * Turns a time into one rolling box's state: Progress maps t to roll progress, FxCubeRollPhaseAt
 * splits that into a roll index and a fraction r, and each Evaluate turns the phase into a
 * position or a y turn. Each object keeps the last table segment it found in m_step, along with
 * its last result.
 */
#include "effects/RollingCube/CFxCubeRoll.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kLastStep = FxCubeRollSteps[9];
// Progress beyond any transition's reach; keeps the roll count a small integer.
constexpr float kFarProgress = 10000.0f;

float Progress(float t, float start, float duration, float offset) {
    const float x = (t - start) / duration + offset;
    return x < kFarProgress ? x : kFarProgress;
}

}  // namespace

float FxCubeRollEnd(int n) {
    if (n <= 9)
        return FxCubeRollSteps[n < 0 ? 0 : n];
    // Past the table each roll takes kFxCubeRollPace: n = 11 ends at 0.474 + 2 x 0.015 = 0.504.
    return kLastStep + static_cast<float>(n - 9) * kFxCubeRollPace;
}

FxCubeRollPhase FxCubeRollPhaseAt(float x, float offset, int* step) {
    int i;
    float lo, hi;
    if (x > kLastStep) {
        // Found by arithmetic, not search: x = 0.5 gives floor(0.026 / 0.015) + 10 = 11, lo 0.489,
        // hi 0.504 and r about 0.73.
        i = static_cast<int>(std::floor((x - kLastStep) / kFxCubeRollPace)) + 10;
        lo = kLastStep + static_cast<float>(i - 10) * kFxCubeRollPace;
        hi = lo + kFxCubeRollPace;
    } else {
        // *step must be 0 to 9; the walk starts there and moves either way, so a time near the
        // previous call takes few steps.
        i = *step;
        if (x > FxCubeRollSteps[i]) {
            ++i;
            while (i < 9 && x > FxCubeRollSteps[i])
                ++i;
        } else {
            while (i > 0 && x < FxCubeRollSteps[i - 1])
                --i;
        }
        *step = i;
        // Roll 0 runs from the box's own offset to 0.2, so a larger offset makes the first roll
        // shorter.
        lo = i > 0 ? FxCubeRollSteps[i - 1] : offset;
        hi = i > 0 ? FxCubeRollSteps[i] : FxCubeRollSteps[0];
    }
    float r = (x - lo) / (hi - lo);
    // Eases in as 1 - cos(r pi/2), starting at zero speed: r = 0.5 becomes about 0.29.
    if (i == 0)
        r = std::sin(r * kHalfPi - kHalfPi) + 1.0f;
    return {i, r};
}

CFxCubeRoll::CFxCubeRoll(float edge, float direction, float x, float y, float z, float start, float offset,
                         float duration)
    : m_edge(edge),
      m_direction(direction),
      m_start_position{x, y, z},
      m_duration(duration),
      m_start(start),
      m_offset(offset),
      m_cached(m_start_position) {}

FxVec3 CFxCubeRoll::Evaluate(float t) {
    if (t < m_start)
        return m_start_position;
    if (t == m_cached_t)
        return m_cached;
    m_cached_t = t;
    const FxCubeRollPhase phase = FxCubeRollPhaseAt(Progress(t, m_start, m_duration, m_offset), m_offset, &m_step);
    float a = (static_cast<float>(phase.roll) + phase.r) * m_edge;
    if (m_direction == 0.0f)
        a = -a;
    // Zero at r = 0 and r = 1 and lowest at r = 0.5, about -0.21 x edge: the rise of a box's
    // centre as it pivots on an edge, taken along negative z.
    const float lift = m_edge / 2.0f - m_edge / std::numbers::sqrt2_v<float> *
                                           std::sin(phase.r * kHalfPi + std::numbers::pi_v<float> / 4.0f);
    m_cached = {m_start_position.x + a, m_start_position.y, m_start_position.z + lift};
    return m_cached;
}

CFxCubeRollTurn::CFxCubeRollTurn(float direction, float start, float offset, float duration)
    : m_direction(direction), m_duration(duration), m_start(start), m_offset(offset) {}

FxVec3 CFxCubeRollTurn::Evaluate(float t) {
    if (t < m_start)
        return {0.0f, 0.0f, 0.0f};
    if (t == m_cached_t)
        return m_cached;
    m_cached_t = t;
    const FxCubeRollPhase phase = FxCubeRollPhaseAt(Progress(t, m_start, m_duration, m_offset), m_offset, &m_step);
    float y = (static_cast<float>(phase.roll % 4) + phase.r) * kHalfPi;
    // The opposite test to the position's: direction 0 moves towards -x with a positive turn.
    if (m_direction != 0.0f)
        y = -y;
    m_cached = {0.0f, y, 0.0f};
    return m_cached;
}
