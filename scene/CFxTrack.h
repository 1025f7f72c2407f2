#pragma once

// Keyed tracks: time-stamped keys, sorted by time, and the value between them.
//
// Before the first key a track gives the first key's value, at or after the last key the
// last key's value, otherwise Interpolate(d, t) in the segment time(d) <= t < time(d + 1).
// The search starts at the segment of the previous evaluation and walks in the direction
// t moved, so monotonic playback costs O(1) per frame and a repeated t is a cache hit.

#include <initializer_list>
#include <memory>
#include <new>

#include "scene/CFxValue.h"
#include "scene/FxKeys.h"

namespace zn::scene {

// Component access for the value types of keyed tracks.
template <typename V>
struct ValueTraits;
template <>
struct ValueTraits<float> {
    static constexpr int kCount = 1;
    static float& At(float& v, int) { return v; }
};
template <>
struct ValueTraits<FxVec2> {
    static constexpr int kCount = 2;
    static float& At(FxVec2& v, int i) { return i == 0 ? v.x : v.y; }
};
template <>
struct ValueTraits<FxVec3> {
    static constexpr int kCount = 3;
    static float& At(FxVec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
};

}  // namespace zn::scene

template <typename V>
class CFxTrack : public CFxValue<V> {
public:
    V Evaluate(float t) override {
        if (m_count == 0)
            return V{};
        if (t == m_cached_t)
            return m_cached_value;
        int d = m_current_key;
        if (d >= m_count - 1) {
            d = 0;
            m_cached_t = 0.0f;
        }
        V value;
        if (t < m_cached_t) {
            while (d > 0 && t < KeyTime(d))
                --d;
            // d is the last key only for a one-key track; there is no segment to use.
            value = (t < KeyTime(d) || d >= m_count - 1) ? KeyValue(d) : Interpolate(d, t);
        } else {
            while (d < m_count - 1 && t >= KeyTime(d + 1))
                ++d;
            value = (t < KeyTime(d) || d == m_count - 1) ? KeyValue(d) : Interpolate(d, t);
        }
        m_current_key = d;
        m_cached_value = value;
        m_cached_t = t;
        return value;
    }

    // Frees the keys (and whatever a kind keeps beside them): an empty track.
    virtual void Clear() {
        m_count = 0;
        m_current_key = 0;
        m_cached_t = 0.0f;
        m_cached_value = V{};
    }

    // The value between key i and key i + 1 (i + 1 < count).
    virtual V Interpolate(int i, float t) = 0;

    int GetKeyCount() const { return m_count; }

protected:
    virtual float KeyTime(int i) const = 0;
    virtual V KeyValue(int i) = 0;

    // After keys were given in code: start in the segment active at t = 0.
    void StartAtZero() {
        int i = 0;
        while (i + 1 < m_count && KeyTime(i + 1) <= 0.0f)
            ++i;
        StartAt(i);
    }
    // After keys were read from a file: start at key 0.
    void StartAt(int i) {
        m_current_key = i;
        m_cached_value = KeyValue(i);
        m_cached_t = KeyTime(i);
    }

    int m_count = 0;
    V m_cached_value{};
    float m_cached_t = 0.0f;
    int m_current_key = 0;
};

using CFxFloatTrack = CFxTrack<float>;
using CFxVec2Track = CFxTrack<FxVec2>;
using CFxVec3Track = CFxTrack<FxVec3>;

// A keyed track whose keys are records of type Key.
template <typename V, typename Key>
class CFxKeyTrack : public CFxTrack<V> {
public:
    using KeyType = Key;

    // Copies the keys. Count 0 or no memory leaves the track empty (false).
    virtual bool SetKeys(int count, const Key* keys) {
        Clear();
        if (count <= 0 || !keys)
            return false;
        m_keys.reset(new (std::nothrow) Key[count]);
        if (!m_keys)
            return false;
        for (int i = 0; i < count; ++i)
            m_keys[i] = keys[i];
        this->m_count = count;
        this->StartAtZero();
        return true;
    }
    bool SetKeys(std::initializer_list<Key> keys) { return SetKeys(static_cast<int>(keys.size()), keys.begin()); }

    void Clear() override {
        m_keys.reset();
        CFxTrack<V>::Clear();
    }

    const Key* GetKeys() const { return m_keys.get(); }

protected:
    float KeyTime(int i) const override { return m_keys[i].time; }

    std::unique_ptr<Key[]> m_keys;
};

// Kind 1: the value of the segment's first key, switching exactly at each key's time.
template <typename V, typename Key>
class CFxStepTrack : public CFxKeyTrack<V, Key> {
public:
    CFxStepTrack() = default;
    CFxStepTrack(std::initializer_list<Key> keys) { this->SetKeys(keys); }
    V Interpolate(int i, float) override { return FxKeyValue(this->m_keys[i]); }

protected:
    V KeyValue(int i) override { return FxKeyValue(this->m_keys[i]); }
};

// Kind 2: straight lines between keys.
template <typename V, typename Key>
class CFxLinearTrack : public CFxKeyTrack<V, Key> {
public:
    CFxLinearTrack() = default;
    CFxLinearTrack(std::initializer_list<Key> keys) { this->SetKeys(keys); }
    CFxLinearTrack(int count, const Key* keys) { this->SetKeys(count, keys); }

    V Interpolate(int i, float t) override {
        using Traits = zn::scene::ValueTraits<V>;
        const Key& k0 = this->m_keys[i];
        const Key& k1 = this->m_keys[i + 1];
        V v0 = FxKeyValue(k0), v1 = FxKeyValue(k1), out{};
        for (int c = 0; c < Traits::kCount; ++c) {
            Traits::At(out, c) =
                Traits::At(v0, c) + (Traits::At(v1, c) - Traits::At(v0, c)) / (k1.time - k0.time) * (t - k0.time);
        }
        return out;
    }

protected:
    V KeyValue(int i) override { return FxKeyValue(this->m_keys[i]); }
};

using CFxFloatStepTrack = CFxStepTrack<float, FxFloatKey>;
using CFxVec2StepTrack = CFxStepTrack<FxVec2, FxVec2Key>;
using CFxVec3StepTrack = CFxStepTrack<FxVec3, FxVec3Key>;
using CFxFloatLinearTrack = CFxLinearTrack<float, FxFloatKey>;
using CFxVec2LinearTrack = CFxLinearTrack<FxVec2, FxVec2Key>;
using CFxVec3LinearTrack = CFxLinearTrack<FxVec3, FxVec3Key>;
