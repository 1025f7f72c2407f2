#pragma once

// Kind 3: one cubic per segment, ((A s + B) s + C) s + D with s = 0..1 over the segment
// and A, B, C, D per key and component.
//
// Object files store the coefficients beside the keys (LoadKeyData). Tracks built in code
// have none, so SetKeys derives them: a Hermite cubic through the two keys of each
// segment whose tangents are Catmull-Rom slopes, (v(i + 1) - v(i - 1)) / (time(i + 1) -
// time(i - 1)), one-sided at the first and last key. The curve passes through every key
// and is smooth across keys.

#include "scene/CFxTrack.h"

template <typename V, typename Key>
class CFxSplineTrack : public CFxKeyTrack<V, Key> {
public:
    CFxSplineTrack() = default;

    bool SetKeys(int count, const Key* keys) override {
        if (!CFxKeyTrack<V, Key>::SetKeys(count, keys))
            return false;
        if (!AllocateCoefficients(count)) {
            Clear();
            return false;
        }
        ComputeCatmullRom();
        return true;
    }
    using CFxKeyTrack<V, Key>::SetKeys;

    // Keys and coefficients as stored in a file; the track starts at key 0.
    bool LoadKeyData(int count, const Key* keys, const V* a, const V* b, const V* c, const V* d) {
        Clear();
        if (count <= 0 || !CFxKeyTrack<V, Key>::SetKeys(count, keys) || !AllocateCoefficients(count)) {
            Clear();
            return false;
        }
        for (int i = 0; i < count; ++i) {
            m_a[i] = a[i];
            m_b[i] = b[i];
            m_c[i] = c[i];
            m_d[i] = d[i];
        }
        this->StartAt(0);
        return true;
    }

    void Clear() override {
        m_a.reset();
        m_b.reset();
        m_c.reset();
        m_d.reset();
        CFxKeyTrack<V, Key>::Clear();
    }

    V Interpolate(int i, float t) override {
        using Traits = zn::scene::ValueTraits<V>;
        const Key& k0 = this->m_keys[i];
        const float s = (t - k0.time) / (this->m_keys[i + 1].time - k0.time);
        V out{};
        for (int c = 0; c < Traits::kCount; ++c) {
            Traits::At(out, c) =
                ((Traits::At(m_a[i], c) * s + Traits::At(m_b[i], c)) * s + Traits::At(m_c[i], c)) * s +
                Traits::At(m_d[i], c);
        }
        return out;
    }

protected:
    V KeyValue(int i) override { return FxKeyValue(this->m_keys[i]); }

    bool AllocateCoefficients(int count) {
        m_a.reset(new (std::nothrow) V[count]);
        m_b.reset(new (std::nothrow) V[count]);
        m_c.reset(new (std::nothrow) V[count]);
        m_d.reset(new (std::nothrow) V[count]);
        return m_a && m_b && m_c && m_d;
    }

    std::unique_ptr<V[]> m_a, m_b, m_c, m_d;

private:

    // Slope per unit of t at key i; 0 where keys share a time.
    float Slope(int c, int from, int to) {
        using Traits = zn::scene::ValueTraits<V>;
        const float dt = this->m_keys[to].time - this->m_keys[from].time;
        if (dt == 0.0f)
            return 0.0f;
        V v0 = FxKeyValue(this->m_keys[from]), v1 = FxKeyValue(this->m_keys[to]);
        return (Traits::At(v1, c) - Traits::At(v0, c)) / dt;
    }
    float Tangent(int c, int i) {
        const int last = this->m_count - 1;
        if (last == 0)
            return 0.0f;
        return Slope(c, i == 0 ? 0 : i - 1, i == last ? last : i + 1);
    }

    void ComputeCatmullRom() {
        using Traits = zn::scene::ValueTraits<V>;
        const int count = this->m_count;
        for (int i = 0; i < count; ++i) {
            V p0 = FxKeyValue(this->m_keys[i]);
            V p1 = i + 1 < count ? FxKeyValue(this->m_keys[i + 1]) : p0;
            const float h = i + 1 < count ? this->m_keys[i + 1].time - this->m_keys[i].time : 0.0f;
            m_a[i] = m_b[i] = m_c[i] = V{};
            m_d[i] = p0;
            for (int c = 0; c < Traits::kCount; ++c) {
                const float y0 = Traits::At(p0, c), y1 = Traits::At(p1, c);
                const float m0 = h * Tangent(c, i);
                const float m1 = i + 1 < count ? h * Tangent(c, i + 1) : 0.0f;
                Traits::At(m_a[i], c) = 2.0f * y0 - 2.0f * y1 + m0 + m1;
                Traits::At(m_b[i], c) = -3.0f * y0 + 3.0f * y1 - 2.0f * m0 - m1;
                Traits::At(m_c[i], c) = m0;
            }
        }
    }
};

using CFxFloatSplineTrack = CFxSplineTrack<float, FxFloatSplineKey>;
using CFxVec2SplineTrack = CFxSplineTrack<FxVec2, FxVec2SplineKey>;
using CFxVec3SplineTrack = CFxSplineTrack<FxVec3, FxVec3SplineKey>;
