#pragma once

// The three keyed tracks of a bouncing ball, on the key times of its bounce table. Each
// segment between two keys is a fall (even segments, ending at a contact) or a rise (odd
// ones, starting at one); the contact window is the last E' of a fall and the first E' of
// a rise, E' = E (in segment 0 scaled by the ratio of the first rise to the first fall).
// Inside a window the ball is pressed into the ground and widened, and its time stands
// still. With E = 0 the windows are empty.

#include "fxcore/FxElementRef.h"
#include "scene/CFxTrack.h"

// Where t lies in segment i: f from 0 to 1 over the segment, and its E'.
struct FxBounceSegment {
    float f;
    float e;
};

// The keyed track with the segment rule, the key search and the cache the three share.
template <typename V, typename Key>
class CFxBounceTrack : public CFxKeyTrack<V, Key> {
public:
    explicit CFxBounceTrack(float e) : m_e(e) {}

    float GetE() const { return m_e; }

protected:
    V KeyValue(int i) override { return FxKeyValue(this->m_keys[i]); }

    FxBounceSegment SegmentAt(int i, float t) const {
        const Key* k = this->m_keys.get();
        const float f = (t - k[i].time) / (k[i + 1].time - k[i].time);
        float e = m_e;
        if (i == 0 && this->m_count > 2)
            e = m_e * (k[2].time - k[1].time) / (k[1].time - k[0].time);
        return {f, e};
    }
    // The segment holding t (key i <= t < key i + 1), searched from the last one.
    int FindSegment(float t) {
        int d = this->m_current_key;
        if (d >= this->m_count - 1)
            d = 0;
        while (d > 0 && t < this->KeyTime(d))
            --d;
        while (d < this->m_count - 2 && t >= this->KeyTime(d + 1))
            ++d;
        this->m_current_key = d;
        return d;
    }
    // The value at t by the rule of the bounce's own tracks: before the first key `before`,
    // at or after the last `after`, else the segment's; the same t evaluates once.
    template <typename Before, typename After>
    V EvaluateWith(float t, Before before, After after) {
        if (this->m_count < 2)
            return V{};
        if (m_have && t == m_last_t)
            return m_last;
        if (t < this->KeyTime(0))
            m_last = before();
        else if (t >= this->KeyTime(this->m_count - 1))
            m_last = after();
        else
            m_last = this->Interpolate(FindSegment(t), t);
        m_last_t = t;
        m_have = true;
        return m_last;
    }

    float m_e;

private:
    bool m_have = false;
    float m_last_t = 0.0f;
    V m_last{};
};

// Time remapped so that it stands still inside the contact windows; keys (T[i], T[i]).
class CFxBounceTimeTrack : public CFxBounceTrack<float, FxFloatKey> {
public:
    CFxBounceTimeTrack(int count, const FxFloatKey* keys, float e);
    float Interpolate(int i, float t) override;
};

// The ball's path: parabolas between the keys, pressed down by up to 333.3333 E x the
// scale in the contact windows; the last rise stops half way up.
class CFxBounceTrack3 : public CFxBounceTrack<FxVec3, FxVec3Key> {
public:
    // scale: the ball's scale at t (null: 1).
    CFxBounceTrack3(int count, const FxVec3Key* keys, float e, CFxFloatValue* scale);
    int Notify(std::uint32_t event, void* argument) override;
    FxVec3 Evaluate(float t) override;
    FxVec3 Interpolate(int i, float t) override;

private:
    FxElementRef<CFxFloatValue> m_scale;
};

// The ball's size: the base size at t, widened and flattened by up to 1047.1975 E in the
// contact windows. Only the keys' times are used.
class CFxBounceTrack2 : public CFxBounceTrack<FxVec2, FxVec2Key> {
public:
    CFxBounceTrack2(int count, const FxVec2Key* keys, float e, CFxVec2Value* base);
    int Notify(std::uint32_t event, void* argument) override;
    FxVec2 Evaluate(float t) override;
    FxVec2 Interpolate(int i, float t) override;

private:
    FxElementRef<CFxVec2Value> m_base;
};
