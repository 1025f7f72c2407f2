/*
 * Builds the tilt group: position and rotation curves weighted between the start and end times, an
 * optional opacity curve, and, when the pause rule holds, a group whose children take their time
 * from a two-key track. Settings pass through FiniteFxBuildTilt, so NaN or infinite values fall
 * back to fixed defaults.
 */
#include "effects/shared/FxBuildTilt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/shared/CFxSineEase2.h"
#include "fxcore/FxSettingsView.h"
#include "scene/CFxTrack.h"

namespace {

constexpr float kPercentFxBuildTilt = 0.01f;
// The pause needs a gap of this many percent between start and end.
constexpr float kPauseGap = 20.0f;
constexpr std::uint32_t kPauseBit = 2;

float FiniteFxBuildTilt(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

float CFxTiltCurve::Evaluate(float t) { return m_base + m_amplitude * FxEaseHoldWeight(t, m_start, m_end); }

FxVec3 CFxTiltCurve3::Evaluate(float t) {
    const float w = FxEaseHoldWeight(t, m_start, m_end);
    return {m_base.x + m_delta.x * w, m_base.y + m_delta.y * w, m_base.z + m_delta.z * w};
}

// ANDs the group's result with the time value's, so the time track also receives every event the
// group gets.
int CFxTiltNode::Notify(std::uint32_t event, void* argument) {
    int ok = CFxGroupNode::Notify(event, argument);
    ok &= FxNotifyElement(m_time.Get(), event, argument);
    return ok;
}

void CFxTiltNode::Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    FxDrawContext children = context;
    // Children draw with t taken from the time value evaluated at the parent's t.
    children.t = FxEvaluateOr(m_time.Get(), context.t, context.t);
    DrawWith(context, children, parent, opacity);
}

int CFxTiltRangeCondition::Test(FxSettingsView* view) {
    float pair[2];
    // memcpy reads the two floats without relying on the settings bytes being float-aligned.
    std::memcpy(pair, view->base + m_offset, sizeof(pair));
    return pair[1] - pair[0] >= m_minimum;  // false for a NaN
}

CFxGroupNode* FxBuildTilt(const FxTiltParams* tilt, float width, float height, float depth_range,
                          float camera_distance, float centre_x, float centre_y, float centre_z, std::uint32_t flags) {
    if (!tilt || !tilt->enable)
        return new CFxGroupNode;
    // Percent as stored; the pause rule compares those, the curves take fractions.
    const float start_percent = FiniteFxBuildTilt(tilt->timing[0], 20.0f), end_percent = FiniteFxBuildTilt(tilt->timing[1], 80.0f);
    const float start = std::clamp(start_percent * kPercentFxBuildTilt, 0.0f, 1.0f);
    // An end stored before the start is raised to it: timing {70, 40} gives start = end = 0.7.
    const float end = std::max(start, std::clamp(end_percent * kPercentFxBuildTilt, 0.0f, 1.0f));
    CFxGroupNode* node = nullptr;
    // The gap is checked on the stored percents, before clamping. Timing {20, 30} has a gap of 10
    // and never pauses; timing {30, 60} pauses when TiltPause has bit 2 set.
    if (!(flags & FX_TILT_NO_PAUSE) && (tilt->pause & kPauseBit) && end_percent - start_percent >= kPauseGap) {
        const FxFloatKey keys[] = {{0.0f, start}, {1.0f, end}};
        node = new CFxTiltNode(new CFxFloatLinearTrack(2, keys));
    } else {
        node = new CFxGroupNode;
    }
    const float hold_end = (flags & FX_TILT_HOLD) ? 1.0f : end;
    if (flags & FX_TILT_FADE)
        node->SetOpacity(new CFxTiltCurve(0.0f, 1.0f, 0.0f, end));
    const float m = std::max(width, height);
    // Worked: depth_range 1000, a 640 x 480 frame and depth 50 give (1000 - 320) * 50 * 0.01 =
    // 340.
    const float dz = (depth_range - m / 2.0f) * FiniteFxBuildTilt(tilt->depth, 0.0f) * kPercentFxBuildTilt;
    // A camera at or behind the picture has no perspective to correct for.
    const float k = camera_distance > 0.0f ? (dz + camera_distance) / camera_distance : 1.0f;
    // With dz 340 and camera 1000, k = 1.34; position x 0.75 then gives dx = 1.34 * 0.25 * 640 =
    // 214.4.
    const float dx = k * (FiniteFxBuildTilt(tilt->position[0], 0.5f) - 0.5f) * width;
    const float dy = k * (FiniteFxBuildTilt(tilt->position[1], 0.5f) - 0.5f) * height;
    node->SetPosition(new CFxTiltCurve3({centre_x, centre_y, centre_z}, {dx, dy, dz}, start, hold_end));
    node->SetRotation(new CFxTiltCurve3({0.0f, 0.0f, 0.0f},
                                        {FiniteFxBuildTilt(tilt->angle[0], 0.0f), FiniteFxBuildTilt(tilt->angle[1], 0.0f),
                                         FiniteFxBuildTilt(tilt->angle[2], 0.0f)},
                                        start, hold_end));
    return node;
}
