/*
 * Implements the three texture-coordinate transforms. Each reads a track at t, using a fixed
 * default when the track is null, maps the four input corners and copies the three trailing values
 * unchanged. The Pair operators let the corner formulas read as vector arithmetic.
 */
#include "scene/CFxTexTransforms.h"

#include <cmath>

namespace {

using Pair = FxTexCoordPair;

Pair operator+(Pair a, Pair b) { return {a.u + b.u, a.v + b.v}; }
Pair operator-(Pair a, Pair b) { return {a.u - b.u, a.v - b.v}; }
Pair operator*(float s, Pair a) { return {s * a.u, s * a.v}; }

void CopyTrailing(FxTexCoordRect* out, const FxTexCoordRect& in) {
    for (int i = 0; i < 3; ++i)
        out->trailing[i] = in.trailing[i];
}

}  // namespace

CFxTexTransformTracks::CFxTexTransformTracks(CFxVec2Value* origin, CFxVec2Value* size) {
    m_origin.Assign(origin);
    m_size.Assign(size);
}

int CFxTexTransformTracks::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTexTransform::Notify(event, argument);
    // Using & instead of && lets every element get the event even after one returns 0.
    ok &= FxNotifyElement(m_origin.Get(), event, argument);
    ok &= FxNotifyElement(m_size.Get(), event, argument);
    return ok;
}

void CFxTexTransformTracks::Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) {
    const FxVec2 origin = FxEvaluateOr(m_origin.Get(), t, FxVec2{0.0f, 0.0f});
    const FxVec2 size = FxEvaluateOr(m_size.Get(), t, FxVec2{1.0f, 1.0f});
    const float ox = origin.x, oy = origin.y, top = oy + size.y, right = ox + size.x;
    const Pair p0 = in.corner[0], p1 = in.corner[1], p2 = in.corner[2], p3 = in.corner[3];
    FxTexCoordRect result;
    // With the default origin (0, 0) and size (1, 1), top and right are 1, and the formulas give
    // back P0, P1, P2 and P3. Origin (0.5, 0) with size (0.5, 1) moves Q2 to the middle of the P2
    // to P3 edge.
    result.corner[0] = p2 + ox * (p1 - p0) + top * (p0 - p2);
    result.corner[1] = p3 + top * (p1 - p3) - (1.0f - right) * (p1 - p0);
    result.corner[2] = p2 + ox * (p3 - p2) + oy * (p0 - p2);
    result.corner[3] = p2 + right * (p3 - p2) + oy * (p1 - p3);
    CopyTrailing(&result, in);
    *out = result;
}

CFxTexTransformKeys::CFxTexTransformKeys(CFxFloatValue* angle) { m_angle.Assign(angle); }

int CFxTexTransformKeys::Notify(std::uint32_t event, void* argument) {
    return CFxTexTransform::Notify(event, argument) & FxNotifyElement(m_angle.Get(), event, argument);
}

void CFxTexTransformKeys::Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) {
    const float a = FxEvaluateOr(m_angle.Get(), t, 0.0f);
    // Returns the last result when t, the angle and the input rectangle are all unchanged, which
    // skips the cos and sin.
    if (m_cached && t == m_cached_t && a == m_cached_angle && FxSameTexCoordRect(in, m_cached_in)) {
        *out = m_cached_out;
        return;
    }
    // The u offset is divided by this value and the v offset multiplied by it. At angle 0 the
    // corners come back unchanged. With k = 1 and angle pi/2, an offset (1, 0) from the centre
    // becomes (0, 1).
    const float k = in.trailing[0];
    Pair c{0.0f, 0.0f};
    for (const Pair& p : in.corner)
        c = c + 0.25f * p;
    const float cos_a = std::cos(a), sin_a = std::sin(a);
    FxTexCoordRect result;
    for (int i = 0; i < 4; ++i) {
        const Pair d = in.corner[i] - c;
        result.corner[i] = {c.u + d.u * cos_a - d.v * sin_a / k, c.v + d.v * cos_a + d.u * sin_a * k};
    }
    CopyTrailing(&result, in);
    m_cached = true;
    m_cached_in = in;
    m_cached_out = result;
    m_cached_t = t;
    m_cached_angle = a;
    *out = result;
}

CFxTexTransformCrop::CFxTexTransformCrop(const FxPixelRect& frame, const FxPixelRect& picture, CFxFloatValue* blend) {
    // A frame of zero width or height has nothing to crop: the fractions stay 0.
    if (frame.width) {
        // The float cast makes this a fractional division. A frame with x 0 and width 640 and a
        // picture with x 80 and width 480 give m_left 0.125 and m_width 0.25.
        m_left = (static_cast<float>(picture.x) - frame.x) / frame.width;
        m_width = (static_cast<float>(frame.width) - picture.width) / frame.width;
    }
    if (frame.height) {
        m_top = (static_cast<float>(picture.y) - frame.y) / frame.height;
        m_height = (static_cast<float>(frame.height) - picture.height) / frame.height;
    }
    m_blend.Assign(blend);
}

int CFxTexTransformCrop::Notify(std::uint32_t event, void* argument) {
    return CFxTexTransform::Notify(event, argument) & FxNotifyElement(m_blend.Get(), event, argument);
}

void CFxTexTransformCrop::Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) {
    const float e = FxEvaluateOr(m_blend.Get(), t, 1.0f);
    // Only P1 and P2 are read, so the output is axis-aligned. With the fractions above and blend
    // 1, left is P2.u + 0.125 du and right is P2.u + 0.875 du; at blend 0 they are P2.u and P2.u +
    // du.
    const Pair p1 = in.corner[1], p2 = in.corner[2];
    const float du = p1.u - p2.u, dv = p1.v - p2.v;
    const float left = p2.u + e * m_left * du;
    const float right = p2.u + (e * m_left + 1.0f - e * m_width) * du;
    const float bottom = p2.v + e * m_top * dv;
    const float top = p2.v + (1.0f - e * m_height + e * m_top) * dv;
    FxTexCoordRect result;
    result.corner[0] = {left, top};
    result.corner[1] = {right, top};
    result.corner[2] = {left, bottom};
    result.corner[3] = {right, bottom};
    CopyTrailing(&result, in);
    *out = result;
}
