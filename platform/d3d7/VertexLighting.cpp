#include "platform/d3d7/VertexLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d7/Matrix.h"

namespace zn::d3d7 {

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

float Dot(const D3DVECTOR& a, const D3DVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DVECTOR Normalized(const D3DVECTOR& v) {
    const float length = std::sqrt(Dot(v, v));
    if (length <= 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

// Three floats of a vertex; a copy of fixed size, which the compiler makes three loads.
D3DVECTOR LoadVector(const std::uint8_t* bytes) {
    D3DVECTOR v;
    std::memcpy(&v, bytes, sizeof(v));
    return v;
}

Rgb Unpack(D3DCOLOR c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f};
}

// Rounds half up; the value is in [0, 1] by then, so truncation after adding a half is the
// rounding (and far cheaper than lround). Total: NaN (which a clamp lets through, and whose
// conversion to an integer is undefined) gives 0.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// A light moved into camera space once per draw.
struct CameraLight {
    const D3DLIGHT7* light;
    D3DVECTOR position;
    D3DVECTOR direction;  // unit vector the light travels along
    float cos_half_theta;
    float cos_half_phi;
    Rgb ambient;  // the light's ambient colour times the material's
};

// What one light does at one vertex: the unit vector toward it and its scale
// (attenuation times spot factor); unlit outside its range or cone.
struct LightOnVertex {
    bool lit = false;
    D3DVECTOR to_light{};
    float scale = 1.0f;
};

LightOnVertex LightAt(const CameraLight& c, const D3DVECTOR& p) {
    const D3DLIGHT7& light = *c.light;
    LightOnVertex on;
    if (light.dltType == D3DLIGHT_DIRECTIONAL) {
        on.lit = true;
        on.to_light = {-c.direction.x, -c.direction.y, -c.direction.z};
        return on;
    }
    const D3DVECTOR delta{c.position.x - p.x, c.position.y - p.y, c.position.z - p.z};
    const float distance = std::sqrt(Dot(delta, delta));
    if (distance > light.dvRange)
        return on;
    on.to_light = distance > 0.0f ? D3DVECTOR{delta.x / distance, delta.y / distance, delta.z / distance}
                                  : D3DVECTOR{0.0f, 0.0f, 0.0f};
    const float denominator =
        light.dvAttenuation0 + light.dvAttenuation1 * distance + light.dvAttenuation2 * distance * distance;
    const float attenuation = denominator > 0.0f ? 1.0f / denominator : 1.0f;
    float spot = 1.0f;
    if (light.dltType == D3DLIGHT_SPOT) {
        const float rho = -Dot(on.to_light, c.direction);
        if (rho <= c.cos_half_phi)
            return on;
        if (rho <= c.cos_half_theta) {
            const float range = c.cos_half_theta - c.cos_half_phi;
            const float t = range > 0.0f ? (rho - c.cos_half_phi) / range : 1.0f;
            spot = light.dvFalloff == 1.0f ? t : std::pow(t, light.dvFalloff);
        }
    }
    on.lit = true;
    on.scale = attenuation * spot;
    return on;
}

// The specular byte is 0 when the sum stays below half of 1/255. Per directional light a
// bound on n.h under which its part stays below a quarter of 1/255 shared among the
// lights, so that all parts together leave the byte 0 with room for rounding. False when
// no bound holds: a power outside 1..1000 (above, the bound's own rounding grows past the
// room), a colour product negative or not finite.
bool FaintBounds(const CameraLight* lights, int light_count, const D3DMATERIAL7& m, float* bounds) {
    if (!(m.power >= 1.0f && m.power <= 1000.0f))
        return false;
    const float share = 0.25f / 255.0f / static_cast<float>(light_count);
    for (int i = 0; i < light_count; ++i) {
        const D3DCOLORVALUE& c = lights[i].light->dcvSpecular;
        const float products[3] = {c.r * m.specular.r, c.g * m.specular.g, c.b * m.specular.b};
        float largest = 0.0f;
        for (float product : products) {
            if (!(product >= 0.0f) || !std::isfinite(product))
                return false;
            largest = std::max(largest, product);
        }
        // n.h^power x largest < share, with n.h at most 1; a light without specular colour
        // adds 0 at any n.h.
        bounds[i] = largest > 0.0f ? std::pow(share / largest, 1.0f / m.power) : 2.0f;
    }
    return true;
}

}  // namespace

bool LightVertices(const LightingSetup& setup, const std::uint8_t* vertices, std::size_t stride, std::size_t count,
                   std::uint8_t* diffuse, std::uint8_t* specular) {
    const D3DMATERIAL7& m = setup.material;
    // A material without specular colour gives no specular part whatever the lights do.
    const bool shiny = setup.specular && (m.specular.r != 0.0f || m.specular.g != 0.0f || m.specular.b != 0.0f);
    std::uint8_t any_specular = 0;
    const D3DMATRIX normal_matrix = NormalMatrix(setup.world_view);
    const Rgb global_ambient = Unpack(setup.ambient);

    CameraLight lights[8];
    int light_count = 0;
    bool positional = false;  // some light has a position
    for (const D3DLIGHT7* light : setup.lights) {
        if (!light)
            continue;
        CameraLight& c = lights[light_count++];
        c.light = light;
        c.position = TransformPoint(light->dvPosition, setup.view);
        c.direction = Normalized(TransformDirection(light->dvDirection, setup.view));
        c.cos_half_theta = std::cos(light->dvTheta * 0.5f);
        c.cos_half_phi = std::cos(light->dvPhi * 0.5f);
        c.ambient = {light->dcvAmbient.r * m.ambient.r, light->dcvAmbient.g * m.ambient.g,
                     light->dcvAmbient.b * m.ambient.b};
        positional = positional || light->dltType != D3DLIGHT_DIRECTIONAL;
    }
    // Emissive and ambient light: the start of every vertex's colour.
    const Rgb base{m.emissive.r + global_ambient.r * m.ambient.r, m.emissive.g + global_ambient.g * m.ambient.g,
                   m.emissive.b + global_ambient.b * m.ambient.b};
    const std::uint8_t alpha = ToByte(m.diffuse.a);
    if (light_count == 0) {
        // One colour for every vertex, no specular part.
        const std::uint8_t bytes[4] = {ToByte(base.r), ToByte(base.g), ToByte(base.b), alpha};
        for (std::size_t v = 0; v < count; ++v)
            std::memcpy(diffuse + v * 4, bytes, 4);
        std::memset(specular, 0, count * 4);
        return false;
    }

    // A highlight too faint to reach a byte is not worked out (FaintBounds): every
    // specular byte would stay 0.
    float faint[8];
    const bool bounded = shiny && !positional && FaintBounds(lights, light_count, m, faint);
    // Directional lights are the same at every vertex, and light a vertex by its normal
    // alone: a vertex with the same normal bits as the one before takes the same normal
    // and diffuse colour.
    LightOnVertex on[8];
    for (int i = 0; i < light_count; ++i)
        on[i] = LightAt(lights[i], D3DVECTOR{});
    D3DVECTOR last_raw{};
    D3DVECTOR n{};
    Rgb last_d;
    bool have_last = false;

    for (std::size_t v = 0; v < count; ++v) {
        const std::uint8_t* vertex = vertices + v * stride;
        // Directional lights without a local viewer's specular part need no position.
        const D3DVECTOR p = positional || (shiny && setup.local_viewer)
                                ? TransformPoint(LoadVector(vertex), setup.world_view)
                                : D3DVECTOR{};
        if (positional)
            for (int i = 0; i < light_count; ++i)
                on[i] = LightAt(lights[i], p);
        const D3DVECTOR raw = setup.has_normals ? LoadVector(vertex + 12) : D3DVECTOR{};
        const bool same_normal = have_last && std::memcmp(&raw, &last_raw, sizeof(raw)) == 0;
        if (!same_normal) {
            n = TransformDirection(raw, normal_matrix);
            if (setup.normalize)
                n = Normalized(n);
        }
        last_raw = raw;
        have_last = true;

        Rgb d = base;
        if (!positional && same_normal) {
            d = last_d;
        } else {
            for (int i = 0; i < light_count; ++i) {
                if (!on[i].lit)
                    continue;
                const D3DLIGHT7& light = *lights[i].light;
                const float lambert = std::max(Dot(n, on[i].to_light), 0.0f);
                d.r += on[i].scale * (lights[i].ambient.r + lambert * light.dcvDiffuse.r * m.diffuse.r);
                d.g += on[i].scale * (lights[i].ambient.g + lambert * light.dcvDiffuse.g * m.diffuse.g);
                d.b += on[i].scale * (lights[i].ambient.b + lambert * light.dcvDiffuse.b * m.diffuse.b);
            }
            last_d = d;
        }

        Rgb s;
        if (shiny) {
            const D3DVECTOR to_eye =
                setup.local_viewer ? Normalized({-p.x, -p.y, -p.z}) : D3DVECTOR{0.0f, 0.0f, -1.0f};
            float n_dot_h[8];
            bool faint_only = bounded;
            for (int i = 0; i < light_count; ++i) {
                n_dot_h[i] = 0.0f;
                if (!on[i].lit || !(Dot(n, on[i].to_light) > 0.0f))
                    continue;
                const D3DVECTOR& l = on[i].to_light;
                n_dot_h[i] = Dot(n, Normalized({l.x + to_eye.x, l.y + to_eye.y, l.z + to_eye.z}));
                faint_only = faint_only && !(n_dot_h[i] >= faint[i]);
            }
            for (int i = 0; i < light_count && !faint_only; ++i) {
                if (!on[i].lit || !(Dot(n, on[i].to_light) > 0.0f) || !(n_dot_h[i] > 0.0f))
                    continue;
                const D3DLIGHT7& light = *lights[i].light;
                const float power = on[i].scale * std::pow(n_dot_h[i], m.power);
                s.r += power * light.dcvSpecular.r * m.specular.r;
                s.g += power * light.dcvSpecular.g * m.specular.g;
                s.b += power * light.dcvSpecular.b * m.specular.b;
            }
        }
        std::uint8_t* out_d = diffuse + v * 4;
        out_d[0] = ToByte(d.r);
        out_d[1] = ToByte(d.g);
        out_d[2] = ToByte(d.b);
        out_d[3] = alpha;
        std::uint8_t* out_s = specular + v * 4;
        out_s[0] = ToByte(s.r);
        out_s[1] = ToByte(s.g);
        out_s[2] = ToByte(s.b);
        out_s[3] = 0;
        any_specular |= out_s[0] | out_s[1] | out_s[2];
    }
    return any_specular != 0;
}

}  // namespace zn::d3d7
