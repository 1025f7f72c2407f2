#pragma once

// The tilt group: the scene turns away from the viewer over the first part of the
// transition, holds, and turns back over the last part, optionally moving towards a point
// and into depth, and optionally pausing the transition itself meanwhile.

#include <cstdint>

#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxElementRef.h"
#include "scene/CFxGroupNode.h"
#include "ui/CFxCondition.h"

// Weight 0 at t = 0 easing to 1 at start, 1 until end, easing back to 0 at t = 1.
class CFxTiltCurve : public CFxFloatValue {
public:
    CFxTiltCurve(float base, float amplitude, float start, float end)
        : m_base(base), m_amplitude(amplitude), m_start(start), m_end(end) {}
    float Evaluate(float t) override;

private:
    float m_base, m_amplitude, m_start, m_end;
};

class CFxTiltCurve3 : public CFxVec3Value {
public:
    CFxTiltCurve3(const FxVec3& base, const FxVec3& delta, float start, float end)
        : m_base(base), m_delta(delta), m_start(start), m_end(end) {}
    FxVec3 Evaluate(float t) override;

private:
    FxVec3 m_base, m_delta;
    float m_start, m_end;
};

// A group whose children run on a clock of their own.
class CFxTiltNode : public CFxGroupNode {
public:
    explicit CFxTiltNode(CFxFloatValue* time) { m_time.Assign(time); }
    int Notify(std::uint32_t event, void* argument) override;
    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;

private:
    FxElementRef<CFxFloatValue> m_time;
};

// True when the float after the one at offset exceeds it by at least minimum.
class CFxTiltRangeCondition : public CFxCondition {
public:
    CFxTiltRangeCondition(std::uint32_t offset, float minimum) : m_offset(offset), m_minimum(minimum) {}
    int Test(FxSettingsView* view) override;

private:
    std::uint32_t m_offset;
    float m_minimum;
};

enum FX_TILT_BUILD : std::uint32_t {
    FX_TILT_NO_PAUSE = 1,  // never pause the children
    FX_TILT_HOLD = 2,      // do not tilt back: the end is held to t = 1
    FX_TILT_FADE = 4,      // fade the group out after the end
};

// The group the effect adds its scene to. Timing is clamped to 0..1 with end >= start.
CFxGroupNode* FxBuildTilt(const FxTiltParams* tilt, float width, float height, float depth_range,
                          float camera_distance, float centre_x, float centre_y, float centre_z, std::uint32_t flags);
