#include "platform/d3d7/VertexLighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/d3d7/Matrix.h"

namespace zn::d3d7 {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One vertex at the origin facing the viewer, lit by a directional light shining along +z
// with the given diffuse colour, on a white material with the given emissive red and
// diffuse alpha. Its diffuse bytes.
std::array<std::uint8_t, 4> Lit(float emissive_r, float light_r, float alpha) {
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {light_r, 0.0f, 0.0f, 1.0f};
    light.dvDirection = {0.0f, 0.0f, 1.0f};
    LightingSetup setup{};
    setup.world_view = IdentityMatrix();
    setup.view = IdentityMatrix();
    setup.material.diffuse = {1.0f, 1.0f, 1.0f, alpha};
    setup.material.emissive = {emissive_r, 0.0f, 0.0f, 0.0f};
    setup.lights[0] = &light;
    setup.has_normals = true;
    const float vertex[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f};
    std::array<std::uint8_t, 4> diffuse{}, specular{};
    LightVertices(setup, reinterpret_cast<const std::uint8_t*>(vertex), sizeof vertex, 1, diffuse.data(),
                  specular.data());
    return diffuse;
}

// Every colour becomes a byte, whatever float reached the stage (a NaN from a stored
// setting included): NaN and what lies below 0 give 0, what lies above 1 gives 255.
TEST(VertexLighting, ColoursOfAnyFloatBecomeBytes) {
    const struct {
        const char* name;
        float emissive, light, alpha;
        std::uint8_t red, alpha_byte;
    } cases[] = {
        {"in range", 0.25f, 0.25f, 0.5f, 128, 128},
        {"NaN light", 0.0f, kNaN, 1.0f, 0, 255},
        {"NaN emissive and alpha", kNaN, 0.0f, kNaN, 0, 0},
        {"infinite light", 0.0f, kInf, -kInf, 255, 0},
        {"negative infinity", -kInf, 0.5f, kInf, 0, 255},
        {"1e30", 1e30f, 0.0f, -1e30f, 255, 0},
        {"-1e30 and the light", -1e30f, 1e30f, 1e30f, 0, 255},
        {"just below 1", 0.999f, 0.0f, 1.0f, 255, 255},
        {"just above 0", 0.003f, 0.0f, 0.0f, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<std::uint8_t, 4> bytes = Lit(c.emissive, c.light, c.alpha);
        EXPECT_EQ(bytes[0], c.red);
        EXPECT_EQ(bytes[3], c.alpha_byte);
    }
}

// The lighting answers whether any vertex has a specular part: a material without
// specular colour, a light that turns away or a power that dims the highlight to nothing
// give none, and all specular bytes are then zero.
TEST(VertexLighting, SaysWhetherAnyVertexHasASpecularPart) {
    const struct {
        const char* name;
        float material_specular, light_z;
        bool expected;
    } cases[] = {
        {"shiny, lit from the front", 1.0f, 1.0f, true},
        {"no specular colour", 0.0f, 1.0f, false},
        {"light from behind", 1.0f, -1.0f, false},
        {"NaN specular colour", kNaN, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DLIGHT7 light{};
        light.dltType = D3DLIGHT_DIRECTIONAL;
        light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.dcvSpecular = {1.0f, 1.0f, 1.0f, 1.0f};
        light.dvDirection = {0.0f, 0.0f, c.light_z};
        LightingSetup setup{};
        setup.world_view = IdentityMatrix();
        setup.view = IdentityMatrix();
        setup.material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        setup.material.specular = {c.material_specular, c.material_specular, c.material_specular, 1.0f};
        setup.material.power = 8.0f;
        setup.lights[0] = &light;
        setup.specular = true;
        setup.local_viewer = true;
        setup.has_normals = true;
        // Two vertices in front of the eye, facing it.
        const float vertices[2][6] = {{0.0f, 0.0f, 5.0f, 0.0f, 0.0f, -1.0f}, {0.5f, 0.0f, 5.0f, 0.0f, 0.0f, -1.0f}};
        std::array<std::uint8_t, 8> diffuse{}, specular{};
        const bool any = LightVertices(setup, reinterpret_cast<const std::uint8_t*>(vertices), sizeof vertices[0], 2,
                                       diffuse.data(), specular.data());
        EXPECT_EQ(any, c.expected);
        if (!any)
            for (std::uint8_t byte : specular)
                EXPECT_EQ(byte, 0);
    }
}

// Without lights every vertex, wherever it lies and whatever its normal, has the emissive
// colour plus the ambient light on the material's ambient colour, and no specular part.
TEST(VertexLighting, WithoutLightsEveryVertexHasTheSameColour) {
    LightingSetup setup{};
    setup.world_view = IdentityMatrix();
    setup.view = IdentityMatrix();
    setup.material.diffuse = {1.0f, 1.0f, 1.0f, 0.5f};
    setup.material.ambient = {0.5f, 1.0f, 0.0f, 1.0f};
    setup.material.emissive = {0.25f, 0.0f, 0.5f, 0.0f};
    setup.material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    setup.ambient = 0x00FF8000u;
    setup.specular = true;
    setup.has_normals = true;
    const float vertices[3][6] = {
        {0.0f, 0.0f, 5.0f, 0.0f, 0.0f, -1.0f}, {3.0f, -2.0f, 9.0f, 1.0f, 0.0f, 0.0f}, {kNaN, 0.0f, 1.0f, 0.0f, kInf, 0.0f}};
    std::array<std::uint8_t, 12> diffuse{}, specular{};
    specular.fill(7);
    EXPECT_FALSE(LightVertices(setup, reinterpret_cast<const std::uint8_t*>(vertices), sizeof vertices[0], 3,
                               diffuse.data(), specular.data()));
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(diffuse[v * 4 + 0], 191);  // 0.25 + 1 x 0.5
        EXPECT_EQ(diffuse[v * 4 + 1], 128);  // 0 + 0.502 x 1
        EXPECT_EQ(diffuse[v * 4 + 2], 128);  // 0.5 + 0 x 0
        EXPECT_EQ(diffuse[v * 4 + 3], 128);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(specular[v * 4 + i], 0);
    }
}


// A surface lit as a rippled picture is: one directional light at 45 degrees, a faint
// highlight of high power seen by a local viewer, long runs of one normal broken by
// others. Each vertex lit alone gives the bytes it gets in the run, and its specular
// bytes are those of the full formula at every n.h, those below the faint bound included.
TEST(VertexLighting, RunsOfOneNormalAndFaintHighlightsKeepEveryByte) {
    const float s45 = 0.70710678f;
    D3DLIGHT7 lights[2]{};
    for (D3DLIGHT7& light : lights) {
        light.dltType = D3DLIGHT_DIRECTIONAL;
        light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.dcvSpecular = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    lights[0].dvDirection = {s45, 0.0f, s45};
    lights[1].dvDirection = {0.0f, -0.6f, 0.8f};
    LightingSetup setup{};
    setup.world_view = IdentityMatrix();
    setup.view = IdentityMatrix();
    setup.material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    setup.material.specular = {0.2f, 0.1f, 0.2f, 1.0f};
    setup.material.power = 128.0f;
    setup.specular = true;
    setup.local_viewer = true;
    setup.normalize = true;
    setup.has_normals = true;
    // A row of points in front of the eye whose n.h runs across the faint bound; every
    // seventh point's normal leans, and the row starts again with the lean repeated.
    std::vector<std::array<float, 6>> row;
    for (int i = 0; i < 400; ++i) {
        const float lean = i % 7 == 3 ? 0.05f * static_cast<float>(i % 5) : 0.0f;
        row.push_back({-4.0f + 0.02f * static_cast<float>(i), 0.3f, 5.0f, lean, 0.0f, -1.0f});
    }
    for (int lights_on : {1, 2}) {
        SCOPED_TRACE(lights_on);
        setup.lights = {};
        for (int i = 0; i < lights_on; ++i)
            setup.lights[i] = &lights[i];
        std::vector<std::uint8_t> diffuse(row.size() * 4), specular(row.size() * 4);
        LightVertices(setup, reinterpret_cast<const std::uint8_t*>(row.data()), sizeof(row[0]), row.size(),
                      diffuse.data(), specular.data());
        int lit_highlights = 0;
        for (std::size_t v = 0; v < row.size(); ++v) {
            std::array<std::uint8_t, 4> alone_d{}, alone_s{};
            LightVertices(setup, reinterpret_cast<const std::uint8_t*>(&row[v]), sizeof(row[0]), 1, alone_d.data(),
                          alone_s.data());
            ASSERT_EQ(std::memcmp(alone_d.data(), &diffuse[v * 4], 4), 0) << v;
            ASSERT_EQ(std::memcmp(alone_s.data(), &specular[v * 4], 4), 0) << v;
            if (row[v][3] != 0.0f)
                continue;
            // The full formula for a flat point: n = (0, 0, -1), the eye at the origin.
            const auto unit = [](float x, float y, float z) {
                const float length = std::sqrt(x * x + y * y + z * z);
                return std::array<float, 3>{x / length, y / length, z / length};
            };
            const auto eye = unit(-row[v][0], -row[v][1], -row[v][2]);
            float s_red = 0.0f;
            for (int i = 0; i < lights_on; ++i) {
                const auto l = unit(-lights[i].dvDirection.x, -lights[i].dvDirection.y, -lights[i].dvDirection.z);
                const auto h = unit(l[0] + eye[0], l[1] + eye[1], l[2] + eye[2]);
                const float n_dot_h = 0.0f * h[0] + 0.0f * h[1] + -1.0f * h[2];
                if (n_dot_h > 0.0f)
                    s_red += std::pow(n_dot_h, 128.0f) * 1.0f * 0.2f;
            }
            const int red = s_red >= 1.0f ? 255 : static_cast<int>(s_red * 255.0f + 0.5f);
            EXPECT_EQ(specular[v * 4], red) << v;
            lit_highlights += red > 0;
        }
        // The row holds both faint and visible highlights.
        EXPECT_GT(lit_highlights, 10);
        EXPECT_LT(lit_highlights, 300);
    }
}

// Directional lights light a run several vertices at a time: every vertex of a run gets
// the bytes it gets lit alone, whatever its position and normal (zero, NaN, infinite and
// huge ones included), with and without a local viewer, normalising, a specular part
// and a faint bound, for one to three lights and runs that do not fill the last group.
// Most normals lie close to the first light's half vector under a high power, where a
// float that differs in its last bit moves a byte.
TEST(VertexLighting, RunsLightEveryVertexAsItIsLitAlone) {
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const float odd[] = {0.0f, -0.0f, kNaN, kInf, -kInf, 1e30f, 1e-30f};
    const D3DVECTOR to_light{-0.3f, 0.2f, -0.9f};
    std::vector<std::array<float, 6>> run(2003);
    for (std::size_t v = 0; v < run.size(); ++v) {
        const float x = 2.0f * next() - 1.0f, y = 2.0f * next() - 1.0f, z = 2.0f + 8.0f * next();
        // Half of the way to the eye at the origin and to the light, both unit, and leaned.
        const float e = std::sqrt(x * x + y * y + z * z), l = std::sqrt(0.94f);
        run[v] = {x, y, z, to_light.x / l - x / e + 0.1f * (next() - 0.5f), to_light.y / l - y / e + 0.1f * (next() - 0.5f),
                  to_light.z / l - z / e};
        if (v % 5 == 1)
            for (int k = 3; k < 6; ++k)
                run[v][k] = 2.0f * next() - 1.0f;
        if (v % 29 == 5)
            run[v][v % 6] = odd[v / 29 % 7];
        if (v % 31 == 7)
            run[v][3] = run[v][4] = run[v][5] = 0.0f;
    }
    D3DLIGHT7 lights[3]{};
    const D3DVECTOR directions[3] = {{0.3f, -0.2f, 0.9f}, {-0.7f, 0.0f, 0.7f}, {0.0f, 0.6f, -0.8f}};
    for (int i = 0; i < 3; ++i) {
        lights[i].dltType = D3DLIGHT_DIRECTIONAL;
        lights[i].dcvDiffuse = {0.9f, 0.5f + 0.2f * i, 0.3f, 1.0f};
        lights[i].dcvSpecular = {1.0f, 0.8f, 0.4f * i, 1.0f};
        lights[i].dcvAmbient = {0.1f, 0.0f, 0.05f * i, 1.0f};
        lights[i].dvDirection = directions[i];
    }
    for (int config = 0; config < 64; ++config) {
        SCOPED_TRACE(config);
        LightingSetup setup{};
        setup.world_view = IdentityMatrix();
        if (config & 32) {
            setup.world_view.m[0][1] = 0.3f;
            setup.world_view.m[3][2] = 1.5f;
        }
        setup.view = IdentityMatrix();
        setup.material.diffuse = {0.6f, 0.7f, 0.8f, 0.75f};
        setup.material.ambient = {0.2f, 0.3f, 0.4f, 1.0f};
        setup.material.specular = config & 1 ? D3DCOLORVALUE{0.5f, 0.4f, 0.3f, 1.0f} : D3DCOLORVALUE{};
        setup.material.power = config & 2 ? 500.0f : 2000.0f;  // inside and outside the faint bound's range
        setup.ambient = 0x00203040;
        setup.specular = true;
        setup.local_viewer = (config & 4) != 0;
        setup.normalize = (config & 8) != 0;
        setup.has_normals = true;
        for (int i = 0; i <= config / 16 % 2 * 2; ++i)
            setup.lights[i] = &lights[i];
        for (std::size_t count : {run.size(), std::size_t{8}, std::size_t{6}}) {
            std::vector<std::uint8_t> diffuse(count * 4), specular(count * 4);
            const bool any = LightVertices(setup, reinterpret_cast<const std::uint8_t*>(run.data()), sizeof(run[0]),
                                           count, diffuse.data(), specular.data());
            bool any_alone = false;
            for (std::size_t v = 0; v < count; ++v) {
                std::array<std::uint8_t, 4> alone_d{}, alone_s{};
                any_alone |= LightVertices(setup, reinterpret_cast<const std::uint8_t*>(&run[v]), sizeof(run[0]), 1,
                                           alone_d.data(), alone_s.data());
                ASSERT_EQ(std::memcmp(alone_d.data(), &diffuse[v * 4], 4), 0) << v;
                ASSERT_EQ(std::memcmp(alone_s.data(), &specular[v * 4], 4), 0) << v;
            }
            EXPECT_EQ(any, any_alone);
        }
    }
}

}  // namespace
}  // namespace zn::d3d7
