#pragma once

// Spline tracks built in code whose cubic per segment comes from the keys' bias and
// tension instead of from a file. The key records are the spline tracks' own: for these
// tracks the two trailing floats of a key are its bias (-1 all weight on the incoming
// chord, +1 on the outgoing one) and its tension (1: zero handles).

#include <cmath>

#include "scene/CFxSplineTrack.h"

inline constexpr float kFxOneThird = 0.33333334f;

template <typename V, typename Key>
class CFxBezierTrack : public CFxSplineTrack<V, Key> {
public:
    CFxBezierTrack() = default;
    CFxBezierTrack(int count, const Key* keys) { SetKeys(count, keys); }

    // Copies the keys and builds the coefficients; false (no keys) when out of memory.
    bool SetKeys(int count, const Key* keys) override {
        if (!CFxKeyTrack<V, Key>::SetKeys(count, keys))
            return false;
        if (!this->AllocateCoefficients(count)) {
            this->Clear();
            return false;
        }
        BuildCoefficients();
        return true;
    }
    using CFxSplineTrack<V, Key>::SetKeys;

private:
    static float Bias(const Key& k) { return k.in_tangent; }
    static float Tension(const Key& k) { return k.out_tangent; }

    V P(int k) const { return FxKeyValue(this->m_keys[k]); }
    float T(int k) const { return this->m_keys[k].time; }

    // time span ratio 2 (t(i+1) - t(i)) / span; a zero span gives a zero handle.
    static float SpanRatio(float segment, float span) { return span == 0.0f ? 0.0f : 2.0f * segment / span; }

    // The shared tangent of interior key k, component c.
    float Tangent(int k, int c) const {
        using Traits = zn::scene::ValueTraits<V>;
        V prev = P(k - 1), here = P(k), next = P(k + 1);
        const float b = Bias(this->m_keys[k]);
        const float e = Tension(this->m_keys[k]);
        const float in = Traits::At(here, c) - Traits::At(prev, c);
        const float out = Traits::At(next, c) - Traits::At(here, c);
        return (1.0f - e) / 2.0f * ((1.0f - b) * kFxOneThird * in + (1.0f + b) * kFxOneThird * out);
    }

    void BuildCoefficients() {
        using Traits = zn::scene::ValueTraits<V>;
        const int n = this->m_count;
        for (int i = 0; i < n; ++i) {
            this->m_a[i] = this->m_b[i] = this->m_c[i] = V{};
            this->m_d[i] = P(i);
        }
        if (n < 2)
            return;
        for (int i = 0; i + 1 < n; ++i) {
            V p0 = P(i), p1 = P(i + 1);
            const float segment = T(i + 1) - T(i);
            for (int c = 0; c < Traits::kCount; ++c) {
                const float y0 = Traits::At(p0, c), y1 = Traits::At(p1, c);
                const float out = i == 0 ? (1.0f - Tension(this->m_keys[0])) * kFxOneThird * (y1 - y0)
                                         : Tangent(i, c) * SpanRatio(segment, T(i + 1) - T(i - 1));
                const float in = i + 1 == n - 1 ? (1.0f - Tension(this->m_keys[n - 1])) * kFxOneThird * (y1 - y0)
                                                : Tangent(i + 1, c) * SpanRatio(segment, T(i + 2) - T(i));
                const float b0 = y0, b1 = y0 + out, b2 = y1 - in, b3 = y1;
                Traits::At(this->m_a[i], c) = -b0 + 3.0f * b1 - 3.0f * b2 + b3;
                Traits::At(this->m_b[i], c) = 3.0f * b0 - 6.0f * b1 + 3.0f * b2;
                Traits::At(this->m_c[i], c) = 3.0f * b1 - 3.0f * b0;
                Traits::At(this->m_d[i], c) = b0;
            }
        }
    }
};

using CFxBezierTrack1 = CFxBezierTrack<float, FxFloatSplineKey>;
using CFxBezierTrack2 = CFxBezierTrack<FxVec2, FxVec2SplineKey>;
using CFxBezierTrack3 = CFxBezierTrack<FxVec3, FxVec3SplineKey>;
