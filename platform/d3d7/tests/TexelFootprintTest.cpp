#include "platform/d3d7/TexelFootprint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zn::d3d7 {
namespace {

D3DMATRIX IdentityTexelFootprintTest() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

TEST(TexelFootprint, CoversTheFilteredTexelsOfEachAddressMode) {
    struct Case {
        const char* name;
        CoordinateBounds bounds;
        DWORD address;
        TexelRect expected;  // in a 64 x 32 texture
    };
    const Case cases[] = {
        // A frame in the top-left part of a larger texture, with two texels of margin.
        {"clamp inside", {0.0f, 0.0f, 0.5f, 0.5f}, D3DTADDRESS_CLAMP, {0, 0, 35, 19}},
        {"clamp past both edges", {-3.0f, -3.0f, 7.0f, 7.0f}, D3DTADDRESS_CLAMP, {0, 0, 64, 32}},
        // Wholly past the far edge still reads the edge texels.
        {"clamp beyond the edge", {2.0f, 2.0f, 3.0f, 3.0f}, D3DTADDRESS_CLAMP, {63, 31, 64, 32}},
        {"wrap one span", {1.25f, 1.25f, 1.5f, 1.5f}, D3DTADDRESS_WRAP, {14, 6, 35, 19}},
        {"wrap more than once", {0.0f, 0.0f, 1.5f, 1.5f}, D3DTADDRESS_WRAP, {0, 0, 64, 32}},
        {"mirror", {0.25f, 0.25f, 0.5f, 0.5f}, D3DTADDRESS_MIRROR, {0, 0, 64, 32}},
        {"far coordinates", {5000.0f, 5000.0f, 5000.1f, 5000.1f}, D3DTADDRESS_WRAP, {0, 0, 64, 32}},
        {"not finite", {NAN, 0.0f, 0.5f, 0.5f}, D3DTADDRESS_CLAMP, {0, 0, 64, 19}},
    };
    for (const Case& c : cases) {
        const TexelRects rects = TexelFootprint(c.bounds, nullptr, c.address, c.address, 64, 32);
        ASSERT_EQ(rects.count, 1) << c.name;
        const TexelRect& r = rects.rects[0];
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

// Wrapping across an edge needs a span at each end of the axis: linear filtering at
// u = 0 reads the last column too.
TEST(TexelFootprint, WrapAcrossAnEdgeTakesBothEnds) {
    const TexelRects rects =
        TexelFootprint({0.0f, 0.25f, 0.5f, 0.5f}, nullptr, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, 64, 32);
    ASSERT_EQ(rects.count, 2);
    EXPECT_EQ(rects.rects[0].left, 0u);
    EXPECT_EQ(rects.rects[0].right, 35u);
    EXPECT_EQ(rects.rects[1].left, 62u);
    EXPECT_EQ(rects.rects[1].right, 64u);
    for (const TexelRect& r : rects.rects) {
        if (r.Empty())
            continue;
        EXPECT_EQ(r.top, 6u);
        EXPECT_EQ(r.bottom, 19u);
    }

    const TexelRects corners =
        TexelFootprint({0.9f, 0.9f, 1.1f, 1.1f}, nullptr, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, 64, 32);
    ASSERT_EQ(corners.count, 4);
    std::size_t texels = 0;
    for (const TexelRect& r : corners.rects)
        texels += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(texels, 18u * 12u);  // 57.6 - 2 .. 70.4 + 2 by 28.8 - 2 .. 35.2 + 2
}

TEST(TexelFootprint, FollowsTheTextureMatrix) {
    // u' = v + 0.5 (rows swapped, third row translates), v' = u.
    D3DMATRIX m = IdentityTexelFootprintTest();
    m.m[0][0] = m.m[1][1] = 0.0f;
    m.m[1][0] = m.m[0][1] = 1.0f;
    m.m[2][0] = 0.5f;
    const TexelRect r =
        TexelFootprint({0.0f, 0.0f, 0.25f, 0.125f}, &m, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 64, 64).rects[0];
    EXPECT_EQ(r.left, 30u);
    EXPECT_EQ(r.right, 43u);
    EXPECT_EQ(r.top, 0u);
    EXPECT_EQ(r.bottom, 19u);

    m.m[2][1] = INFINITY;
    const TexelRect whole =
        TexelFootprint({0.0f, 0.0f, 0.25f, 0.125f}, &m, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 64, 64).rects[0];
    EXPECT_TRUE(whole.Contains({0, 0, 64, 64}));
}

// Around a picture: every texel that a draw whose coordinates stay on the picture can
// read (the footprint of its whole area), within the texture; nothing around nothing.
TEST(TexelFootprint, AroundAPictureHoldsEveryFootprintOnIt) {
    const TexelRect picture{0, 0, 32, 16};  // the top-left quarter of a 64 x 32 texture
    const TexelRect around = FootprintAround(picture, 64, 32);
    const TexelRect whole_picture =
        TexelFootprint({0.0f, 0.0f, 0.5f, 0.5f}, nullptr, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 64, 32).rects[0];
    EXPECT_TRUE(around.Contains(whole_picture));
    EXPECT_EQ(around.right, 35u);
    EXPECT_EQ(around.bottom, 19u);

    const TexelRect inner = FootprintAround({10, 5, 62, 31}, 64, 32);
    EXPECT_EQ(inner.left, 8u);
    EXPECT_EQ(inner.top, 3u);
    EXPECT_EQ(inner.right, 64u);
    EXPECT_EQ(inner.bottom, 32u);
    EXPECT_TRUE(FootprintAround({}, 64, 32).Empty());
}

}  // namespace
}  // namespace zn::d3d7
