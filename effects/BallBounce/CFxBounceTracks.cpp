/*
 * Evaluates the bounce tracks. All three split each segment by the same fall/rise rule and share
 * Depth, the measure of how far into a contact window t lies. The time track holds still inside
 * the windows. The path track runs parabolic arcs between keys and presses the ball down near
 * contacts by the scale at the contact. The size track adds a widening to a base size. Evaluation
 * goes through the base's EvaluateWith, which caches the last t.
 */
#include "effects/BallBounce/CFxBounceTracks.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPress = 333.3333f;
constexpr float kWiden = 1047.1975f;
// The last rise stops where the ball has risen half of it (Q = 0.1464466).
constexpr float kLastRise = 0.2928932f;

// How far into its contact window f lies, 0 at the window's edge to 1 at the contact;
// -1 outside the window (and always with an empty window, E' = 0).
float Depth(int i, const FxBounceSegment& s) {
    if (s.e <= 0.0f)
        return -1.0f;
    // Depth runs as a square root. For a fall with e = 0.2 and f = 0.9 it is sqrt(0.1 / 0.2) ≈
    // 0.707, and 1 at f = 1. A rise gives 1 at f = 0 and 0 at f = e.
    if (i % 2 == 0)
        return s.f >= 1.0f - s.e ? std::sqrt((s.f - (1.0f - s.e)) / s.e) : -1.0f;
    return s.f <= s.e ? std::sqrt((s.e - s.f) / s.e) : -1.0f;
}
}  // namespace

CFxBounceTimeTrack::CFxBounceTimeTrack(int count, const FxFloatKey* keys, float e) : CFxBounceTrack(e) {
    SetKeys(count, keys);
}

float CFxBounceTimeTrack::Interpolate(int i, float t) {
    const FxBounceSegment s = SegmentAt(i, t);
    const float v0 = m_keys[i].value, v1 = m_keys[i + 1].value;
    if (i % 2 == 0)
        return s.f >= 1.0f - s.e ? v1 : v0 + (v1 - v0) * s.f / (1.0f - s.e);
    // On a rise, time holds v0 through the window and then runs to v1 by the segment's end.
    return s.f > s.e ? v0 + (v1 - v0) * (s.f - s.e) / (1.0f - s.e) : v0;
}

CFxBounceTrack3::CFxBounceTrack3(int count, const FxVec3Key* keys, float e, CFxFloatValue* scale)
    : CFxBounceTrack(e) {
    m_scale.Assign(scale);
    SetKeys(count, keys);
}

int CFxBounceTrack3::Notify(std::uint32_t event, void* argument) {
    // Events are passed on to the scale element, and its result is returned.
    return FxNotifyElement(m_scale.Get(), event, argument);
}

FxVec3 CFxBounceTrack3::Evaluate(float t) {
    // Before the first key the path sits on key 0. At or after the last key it is the last segment
    // at f = 1, so the half-way cap still applies.
    return EvaluateWith(t, [this] { return KeyValue(0); }, [this] { return Interpolate(m_count - 2, 1.0f); });
}

FxVec3 CFxBounceTrack3::Interpolate(int i, float t) {
    FxBounceSegment s = SegmentAt(i, t);
    // With e = 0.2 the cap is f = 0.2 + 0.8 × 0.2928932 ≈ 0.434. That gives q ≈ 0.146 below, and
    // 4(q - q²) = 0.5 of dy.
    if (i >= m_count - 2)
        s.f = std::min(s.f, s.e + (1.0f - s.e) * kLastRise);
    const FxVec3Key& k0 = m_keys[i];
    const FxVec3Key& k1 = m_keys[i + 1];
    const float dx = k1.x - k0.x, dy = k1.y - k0.y, dz = k1.z - k0.z;
    const float depth = Depth(i, s);
    if (i % 2 == 0) {
        if (s.f < 1.0f - s.e) {
            // h goes from 0.5 at f = 0 to 1 where the window opens. y = k1.y + 4dy(h² - h) starts
            // at k0.y and ends at k1.y, while x and z move linearly.
            const float h = s.f / (2.0f * (1.0f - s.e)) + 0.5f;
            return {k0.x + 2.0f * dx * (h - 0.5f), k1.y + 4.0f * dy * (h * h - h), k0.z + 2.0f * dz * (h - 0.5f)};
        }
        // Landing; an empty window leaves the ball on the key.
        const float press = depth < 0.0f ? 0.0f : kPress * m_e * FxEvaluateOr(m_scale.Get(), k1.time, 1.0f) * depth;
        return {k1.x, k1.y - press, k1.z};
    }
    if (s.f <= s.e) {
        // Leaving the ground.
        const float press = depth < 0.0f ? 0.0f : kPress * m_e * FxEvaluateOr(m_scale.Get(), k0.time, 1.0f) * depth;
        return {k0.x, k0.y - press, k0.z};
    }
    // q goes from 0 to 0.5 after the window, so y = k0.y + 4dy(q - q²) climbs to k1.y as x and z
    // reach k1.
    const float q = (s.f - s.e) / (2.0f * (1.0f - s.e));
    return {k0.x + 2.0f * q * dx, k0.y + 4.0f * dy * (q - q * q), k0.z + 2.0f * q * dz};
}

CFxBounceTrack2::CFxBounceTrack2(int count, const FxVec2Key* keys, float e, CFxVec2Value* base)
    : CFxBounceTrack(e) {
    m_base.Assign(base);
    SetKeys(count, keys);
}

int CFxBounceTrack2::Notify(std::uint32_t event, void* argument) {
    return FxNotifyElement(m_base.Get(), event, argument);
}

FxVec2 CFxBounceTrack2::Evaluate(float t) {
    // The base size is used both before the first key and after the last, so the track has no
    // fixed end value.
    const auto base = [this, t] { return FxEvaluateOr(m_base.Get(), t, FxVec2{0.0f, 0.0f}); };
    return EvaluateWith(t, base, base);
}

FxVec2 CFxBounceTrack2::Interpolate(int i, float t) {
    const FxVec2 base = FxEvaluateOr(m_base.Get(), t, FxVec2{0.0f, 0.0f});
    const float depth = Depth(i, SegmentAt(i, t));
    if (depth < 0.0f)
        return base;
    // Width grows by the same amount that height loses.
    const float widen = kWiden * m_e * depth;
    return {base.x + widen, base.y - widen};
}
