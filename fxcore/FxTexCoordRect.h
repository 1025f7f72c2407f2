#pragma once

// The texture coordinates of a picture's four corners: what the stage's texture
// operations report, a texture's Select and a texture transform's Map produce and a
// mesh's MapTexCoords consumes.

#include <cstring>

struct FxTexCoordPair {
    float u, v;
};

struct FxTexCoordRect {
    FxTexCoordPair corner[4];  // top left, top right, bottom left, bottom right
    // Passed through transforms: [0] the picture's aspect (rotating transform); [1] and
    // [2] limit the edge ramp of grid surfaces. 1.0 by default.
    float trailing[3];
};
static_assert(sizeof(FxTexCoordRect) == 44);

// Corners (u, v), (u + du, v), (u, v + dv), (u + du, v + dv).
inline FxTexCoordRect FxMakeTexCoordRect(float u, float v, float du, float dv, float w0 = 1.0f, float w1 = 1.0f,
                                         float w2 = 1.0f) {
    return {{{u, v}, {u + du, v}, {u, v + dv}, {u + du, v + dv}}, {w0, w1, w2}};
}

// The rectangle of a layer without texture.
inline FxTexCoordRect FxEmptyTexCoordRect() { return {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {1.0f, 1.0f, 1.0f}}; }

// Rectangles are compared as bytes so that an unset (NaN) rectangle equals itself.
inline bool FxSameTexCoordRect(const FxTexCoordRect& a, const FxTexCoordRect& b) {
    return std::memcmp(&a, &b, sizeof(FxTexCoordRect)) == 0;
}
