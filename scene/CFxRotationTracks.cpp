/*
 * Evaluates quaternion-keyed rotation tracks as Euler angles. The slerp track blends the two keys
 * around t, and the Bezier track runs de Casteljau with slerps over each key and its stored
 * controls. Every evaluation first stores its quaternion in m_quat, so GetQuaternion returns the
 * rotation behind the last value. Loading key data always restarts the track at key 0.
 */
#include "scene/CFxRotationTracks.h"

namespace {

FxVec4 Normalized(const FxVec4& q) {
    FxVec4 out;
    FxVec4Normalize(&out, q);
    return out;
}

// The share of the segment already passed, e.g. t = 1.5 between keys at 1 and 3 gives 0.25.
float SegmentFraction(float t, float t0, float t1) { return (t - t0) / (t1 - t0); }

}  // namespace

bool CFxSlerpRotationTrack::LoadKeyData(int count, const FxQuatKey* keys) {
    if (!SetKeys(count, keys))
        return false;
    StartAt(0);
    return true;
}

FxVec3 CFxSlerpRotationTrack::KeyValue(int i) {
    m_quat = FxKeyQuat(m_keys[i]);
    return FxQuatToEuler(m_quat);
}

FxVec3 CFxSlerpRotationTrack::Interpolate(int i, float t) {
    const float s = SegmentFraction(t, m_keys[i].time, m_keys[i + 1].time);
    // Renormalised so that rounding in the slerp does not leave the quaternion off unit length
    // before the Euler conversion.
    m_quat = Normalized(FxQuatSlerp(FxKeyQuat(m_keys[i]), FxKeyQuat(m_keys[i + 1]), s));
    return FxQuatToEuler(m_quat);
}

bool CFxBezierRotationTrack::AllocateControls(int count) {
    // Both arrays are replaced, so any earlier controls are dropped; false when either allocation
    // fails.
    m_out_controls.reset(new (std::nothrow) FxVec4[count]);
    m_in_controls.reset(new (std::nothrow) FxVec4[count]);
    return m_out_controls && m_in_controls;
}

bool CFxBezierRotationTrack::SetKeys(int count, const FxQuatBezierKey* keys) {
    if (!CFxKeyTrack::SetKeys(count, keys))
        return false;
    if (!AllocateControls(count)) {
        // Clearing drops the keys as well, so the track never keeps keys without control arrays.
        Clear();
        return false;
    }
    // Keys given in code get their own quaternion as both controls.
    for (int i = 0; i < count; ++i)
        m_out_controls[i] = m_in_controls[i] = FxKeyQuat(m_keys[i]);
    return true;
}

bool CFxBezierRotationTrack::LoadKeyData(int count, const FxQuatBezierKey* keys, const FxVec4* out_controls,
                                         const FxVec4* in_controls) {
    // SetKeys fills the default controls first, which are then overwritten; both control arrays
    // must hold count entries.
    if (!SetKeys(count, keys))
        return false;
    for (int i = 0; i < count; ++i) {
        m_out_controls[i] = out_controls[i];
        m_in_controls[i] = in_controls[i];
    }
    StartAt(0);
    return true;
}

void CFxBezierRotationTrack::Clear() {
    m_out_controls.reset();
    m_in_controls.reset();
    CFxKeyTrack::Clear();
}

FxVec3 CFxBezierRotationTrack::KeyValue(int i) {
    m_quat = FxKeyQuat(m_keys[i]);
    return FxQuatToEuler(m_quat);
}

FxVec3 CFxBezierRotationTrack::Interpolate(int i, float t) {
    const float s = SegmentFraction(t, m_keys[i].time, m_keys[i + 1].time);
    const FxVec4 q0 = FxKeyQuat(m_keys[i]);
    const FxVec4 q1 = FxKeyQuat(m_keys[i + 1]);
    // De Casteljau on the polygon q0, a[i], b[i + 1], q1: three slerps, then two, then one; s = 0
    // gives q0 and s = 1 gives q1.
    const FxVec4 p1 = FxQuatSlerp(q0, m_out_controls[i], s);
    const FxVec4 p2 = FxQuatSlerp(m_out_controls[i], m_in_controls[i + 1], s);
    const FxVec4 p3 = FxQuatSlerp(m_in_controls[i + 1], q1, s);
    const FxVec4 p12 = FxQuatSlerp(p1, p2, s);
    const FxVec4 p23 = FxQuatSlerp(p2, p3, s);
    m_quat = Normalized(FxQuatSlerp(p12, p23, s));
    return FxQuatToEuler(m_quat);
}
