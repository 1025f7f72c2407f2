#pragma once

// Texture-coordinate modifiers on the four corners of a rectangle (c0 top left, c1 top
// right, c2 bottom left, c3 bottom right): an axis-aligned window, quarter turns and
// mirroring. The trailing values pass through.

#include <cstdint>

#include "scene/CFxTexTransforms.h"

// A window of the incoming rectangle from two of its corners (c1 and c2): origin and
// size in fractions, (0, 0) at the bottom left.
class FxQuadUvWindow : public CFxTexTransformTracks {
public:
    using CFxTexTransformTracks::CFxTexTransformTracks;
    void Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) override;
};

// Orientation 1 to 3: that many quarter turns; 0 and other values leave the corners.
class FxQuadUvRotate : public CFxTexTransform {
public:
    explicit FxQuadUvRotate(std::uint32_t orientation) : m_orientation(orientation) {}
    void Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) override;

private:
    std::uint32_t m_orientation;
};

enum class FxMirror { kNone, kMirror };

class FxQuadUvFlip : public CFxTexTransform {
public:
    FxQuadUvFlip(FxMirror u, FxMirror v) : m_mirror_u(u), m_mirror_v(v) {}
    void Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) override;

private:
    FxMirror m_mirror_u;
    FxMirror m_mirror_v;
};
