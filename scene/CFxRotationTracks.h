#pragma once

// Rotations keyed as quaternions and evaluated as the Euler angles (a, b, c) that
// FxMatrixFromEuler takes, so that they serve as a node's rotation track.

#include "scene/CFxTrack.h"

// Kind 4: spherical interpolation between neighbouring keys.
class CFxSlerpRotationTrack : public CFxKeyTrack<FxVec3, FxQuatKey> {
public:
    CFxSlerpRotationTrack() = default;
    CFxSlerpRotationTrack(std::initializer_list<FxQuatKey> keys) { SetKeys(keys); }

    // Keys as stored in a file; the track starts at key 0.
    bool LoadKeyData(int count, const FxQuatKey* keys);

    FxVec3 Interpolate(int i, float t) override;
    // The quaternion behind the last value.
    const FxVec4& GetQuaternion() const { return m_quat; }

protected:
    FxVec3 KeyValue(int i) override;

private:
    FxVec4 m_quat{0.0f, 0.0f, 0.0f, 1.0f};
};

// Kind 5: a Bezier curve on the unit sphere (de Casteljau with slerps) through each key
// with an outgoing control a[i] and an incoming control b[i]. Object files store the
// controls; tracks given keys in code use each key's own quaternion as both controls.
class CFxBezierRotationTrack : public CFxKeyTrack<FxVec3, FxQuatBezierKey> {
public:
    bool SetKeys(int count, const FxQuatBezierKey* keys) override;
    using CFxKeyTrack::SetKeys;
    bool LoadKeyData(int count, const FxQuatBezierKey* keys, const FxVec4* out_controls,
                     const FxVec4* in_controls);
    void Clear() override;

    FxVec3 Interpolate(int i, float t) override;
    const FxVec4& GetQuaternion() const { return m_quat; }

protected:
    FxVec3 KeyValue(int i) override;

private:
    bool AllocateControls(int count);

    std::unique_ptr<FxVec4[]> m_out_controls;
    std::unique_ptr<FxVec4[]> m_in_controls;
    FxVec4 m_quat{0.0f, 0.0f, 0.0f, 1.0f};
};
