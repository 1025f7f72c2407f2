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

    for (std::size_t v = 0; v < count; ++v) {
        const std::uint8_t* vertex = vertices + v * stride;
        // Directional lights without a local viewer's specular part need no position.
        const D3DVECTOR p = positional || (shiny && setup.local_viewer)
                                ? TransformPoint(LoadVector(vertex), setup.world_view)
                                : D3DVECTOR{};
        D3DVECTOR n = TransformDirection(setup.has_normals ? LoadVector(vertex + 12) : D3DVECTOR{}, normal_matrix);
        if (setup.normalize)
            n = Normalized(n);
        const D3DVECTOR to_eye = !shiny                ? D3DVECTOR{}
                                 : setup.local_viewer ? Normalized({-p.x, -p.y, -p.z})
                                                      : D3DVECTOR{0.0f, 0.0f, -1.0f};

        Rgb d = base;
        Rgb s;
        for (int i = 0; i < light_count; ++i) {
            const CameraLight& c = lights[i];
            const D3DLIGHT7& light = *c.light;
            D3DVECTOR to_light;
            float attenuation = 1.0f;
            float spot = 1.0f;
            if (light.dltType == D3DLIGHT_DIRECTIONAL) {
                to_light = {-c.direction.x, -c.direction.y, -c.direction.z};
            } else {
                const D3DVECTOR delta{c.position.x - p.x, c.position.y - p.y, c.position.z - p.z};
                const float distance = std::sqrt(Dot(delta, delta));
                if (distance > light.dvRange)
                    continue;
                to_light = distance > 0.0f ? D3DVECTOR{delta.x / distance, delta.y / distance, delta.z / distance}
                                           : D3DVECTOR{0.0f, 0.0f, 0.0f};
                const float denominator = light.dvAttenuation0 + light.dvAttenuation1 * distance +
                                          light.dvAttenuation2 * distance * distance;
                attenuation = denominator > 0.0f ? 1.0f / denominator : 1.0f;
                if (light.dltType == D3DLIGHT_SPOT) {
                    const float rho = -Dot(to_light, c.direction);
                    if (rho <= c.cos_half_phi)
                        continue;
                    if (rho <= c.cos_half_theta) {
                        const float range = c.cos_half_theta - c.cos_half_phi;
                        const float t = range > 0.0f ? (rho - c.cos_half_phi) / range : 1.0f;
                        spot = light.dvFalloff == 1.0f ? t : std::pow(t, light.dvFalloff);
                    }
                }
            }
            const float scale = attenuation * spot;
            const float n_dot_l = Dot(n, to_light);
            const float lambert = std::max(n_dot_l, 0.0f);
            d.r += scale * (c.ambient.r + lambert * light.dcvDiffuse.r * m.diffuse.r);
            d.g += scale * (c.ambient.g + lambert * light.dcvDiffuse.g * m.diffuse.g);
            d.b += scale * (c.ambient.b + lambert * light.dcvDiffuse.b * m.diffuse.b);
            if (shiny && n_dot_l > 0.0f) {
                const D3DVECTOR half =
                    Normalized({to_light.x + to_eye.x, to_light.y + to_eye.y, to_light.z + to_eye.z});
                const float n_dot_h = Dot(n, half);
                if (n_dot_h > 0.0f) {
                    const float power = scale * std::pow(n_dot_h, m.power);
                    s.r += power * light.dcvSpecular.r * m.specular.r;
                    s.g += power * light.dcvSpecular.g * m.specular.g;
                    s.b += power * light.dcvSpecular.b * m.specular.b;
                }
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
