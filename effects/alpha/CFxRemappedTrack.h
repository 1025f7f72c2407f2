#pragma once

// A track evaluated through a time remap (an acceleration curve or any 1-float source):
// value(x) = track(remap(x)). The last x and its value are cached, so asking again for
// the same x evaluates neither input. V is float (the scalar kind),
// FxVec2 or FxVec3.

#include "scene/CFxValue.h"
#include "fxcore/FxElementRef.h"

template <typename V>
class CFxRemappedTrack : public CFxValue<V> {
public:
    explicit CFxRemappedTrack(CFxValue<V>* track) { m_track.Assign(track); }

    void SetRemap(CFxFloatValue* remap) { m_remap.Assign(remap); }

    int Notify(std::uint32_t event, void* argument) override {
        const int track = FxNotifyElement(m_track.Get(), event, argument);
        const int remap = FxNotifyElement(m_remap.Get(), event, argument);
        return track & remap;
    }

    V Evaluate(float x) override {
        if (x == m_last_x)
            return m_value;
        const float u = m_remap ? m_remap->Evaluate(x) : x;
        m_value = m_track ? m_track->Evaluate(u) : V{};
        m_last_x = x;
        return m_value;
    }

private:
    FxElementRef<CFxValue<V>> m_track;
    FxElementRef<CFxFloatValue> m_remap;
    float m_last_x = -1.0f;
    V m_value{};
};
