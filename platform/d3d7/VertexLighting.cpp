#include "platform/d3d7/VertexLighting.h"

#include <immintrin.h>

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


// Four vertices at a time, lit by directional lights only, lane for lane with the same
// operations in the same order as the one-vertex loop of LightVertices (and so the same
// bits): the positions, normals, eye and half vectors and diffuse sums in SSE lanes, the
// powers of the highlights that are not faint one lane at a time.
class QuadLighting {
public:
    QuadLighting(const LightingSetup& setup, const D3DMATRIX& normal_matrix, const CameraLight* lights,
                 int light_count, const Rgb& base, std::uint8_t alpha, bool shiny, bool bounded, const float* faint)
        : m_setup(setup), m_normal(normal_matrix), m_lights(lights), m_light_count(light_count), m_base(base),
          m_alpha(alpha), m_shiny(shiny), m_bounded(bounded), m_faint(faint) {}

    // Lights the vertices [0, count / 4 * 4); returns how many, and ORs the specular bytes
    // into *any_specular.
    std::size_t Run(const std::uint8_t* vertices, std::size_t stride, std::size_t count, std::uint8_t* diffuse,
                    std::uint8_t* specular, std::uint8_t* any_specular) const {
        const std::size_t whole = count / 4 * 4;
        for (std::size_t v = 0; v < whole; v += 4)
            Quad(vertices + v * stride, stride, diffuse + v * 4, specular + v * 4, any_specular);
        return whole;
    }

private:
    struct Vec {
        __m128 x, y, z;
    };

    static __m128 Dot(const Vec& a, const Vec& b) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
    }
    static __m128 Dot(const Vec& a, const D3DVECTOR& b) {
        return Dot(a, Vec{_mm_set1_ps(b.x), _mm_set1_ps(b.y), _mm_set1_ps(b.z)});
    }
    // Normalized: a length of 0 or less leaves the vector as it was.
    static Vec Normalized(const Vec& v) {
        const __m128 length = _mm_sqrt_ps(Dot(v, v));
        const __m128 keep = _mm_cmple_ps(length, _mm_setzero_ps());
        const auto pick = [&](__m128 c) {
            return _mm_or_ps(_mm_and_ps(keep, c), _mm_andnot_ps(keep, _mm_div_ps(c, length)));
        };
        return {pick(v.x), pick(v.y), pick(v.z)};
    }
    // TransformPoint (translation true) or TransformDirection, summed left to right.
    static Vec Transform(const Vec& p, const D3DMATRIX& m, bool translation) {
        Vec r;
        __m128* out[3] = {&r.x, &r.y, &r.z};
        for (int c = 0; c < 3; ++c) {
            __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(p.x, _mm_set1_ps(m.m[0][c])),
                                               _mm_mul_ps(p.y, _mm_set1_ps(m.m[1][c]))),
                                    _mm_mul_ps(p.z, _mm_set1_ps(m.m[2][c])));
            if (translation)
                sum = _mm_add_ps(sum, _mm_set1_ps(m.m[3][c]));
            *out[c] = sum;
        }
        return r;
    }
    static Vec Load(const std::uint8_t* first, std::size_t stride) {
        D3DVECTOR v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = LoadVector(first + k * stride);
        return {_mm_setr_ps(v[0].x, v[1].x, v[2].x, v[3].x), _mm_setr_ps(v[0].y, v[1].y, v[2].y, v[3].y),
                _mm_setr_ps(v[0].z, v[1].z, v[2].z, v[3].z)};
    }
    // ToByte in each lane.
    static __m128i Bytes(__m128 v) {
        const __m128i scaled = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        const __m128i full = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(1.0f)));
        const __m128i some = _mm_castps_si128(_mm_cmpgt_ps(v, _mm_setzero_ps()));
        const __m128i value = _mm_or_si128(_mm_and_si128(full, _mm_set1_epi32(255)), _mm_andnot_si128(full, scaled));
        return _mm_and_si128(some, value);
    }
    // Four RGBA pixels of byte lanes r, g, b and a constant fourth byte.
    static void Store(std::uint8_t* out, __m128i r, __m128i g, __m128i b, std::uint8_t fourth) {
        const __m128i packed = _mm_or_si128(_mm_or_si128(r, _mm_slli_epi32(g, 8)),
                                            _mm_or_si128(_mm_slli_epi32(b, 16), _mm_set1_epi32(static_cast<int>(std::uint32_t{fourth} << 24))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
    }

    void Quad(const std::uint8_t* first, std::size_t stride, std::uint8_t* diffuse, std::uint8_t* specular,
              std::uint8_t* any_specular) const {
        const D3DMATERIAL7& m = m_setup.material;
        Vec n = Transform(Load(first + 12, stride), m_normal, false);
        if (m_setup.normalize)
            n = Normalized(n);
        __m128 d[3] = {_mm_set1_ps(m_base.r), _mm_set1_ps(m_base.g), _mm_set1_ps(m_base.b)};
        __m128 n_dot_l[8];
        for (int i = 0; i < m_light_count; ++i) {
            const CameraLight& c = m_lights[i];
            const D3DLIGHT7& light = *c.light;
            const D3DVECTOR l{-c.direction.x, -c.direction.y, -c.direction.z};
            n_dot_l[i] = Dot(n, l);
            // std::max(dot, 0): 0 only where dot < 0, so NaN and -0 stay.
            const __m128 lambert = _mm_max_ps(_mm_setzero_ps(), n_dot_l[i]);
            const float diffuse_colour[3] = {light.dcvDiffuse.r, light.dcvDiffuse.g, light.dcvDiffuse.b};
            const float material[3] = {m.diffuse.r, m.diffuse.g, m.diffuse.b};
            const float ambient[3] = {c.ambient.r, c.ambient.g, c.ambient.b};
            for (int k = 0; k < 3; ++k) {
                const __m128 part = _mm_add_ps(
                    _mm_set1_ps(ambient[k]),
                    _mm_mul_ps(_mm_mul_ps(lambert, _mm_set1_ps(diffuse_colour[k])), _mm_set1_ps(material[k])));
                d[k] = _mm_add_ps(d[k], part);  // a directional light's scale is 1
            }
        }
        Store(diffuse, Bytes(d[0]), Bytes(d[1]), Bytes(d[2]), m_alpha);
        if (!m_shiny) {
            std::memset(specular, 0, 16);
            return;
        }

        Vec to_eye{_mm_setzero_ps(), _mm_setzero_ps(), _mm_set1_ps(-1.0f)};
        if (m_setup.local_viewer) {
            const Vec p = Transform(Load(first, stride), m_setup.world_view, true);
            const __m128 sign = _mm_set1_ps(-0.0f);
            to_eye = Normalized({_mm_xor_ps(p.x, sign), _mm_xor_ps(p.y, sign), _mm_xor_ps(p.z, sign)});
        }
        alignas(16) float n_dot_h[8][4];
        int facing[8];  // lane bits where n.l > 0
        __m128 faint_only = m_bounded ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps();
        for (int i = 0; i < m_light_count; ++i) {
            const D3DVECTOR& c = m_lights[i].direction;
            const Vec l{_mm_set1_ps(-c.x), _mm_set1_ps(-c.y), _mm_set1_ps(-c.z)};
            const __m128 front = _mm_cmpgt_ps(n_dot_l[i], _mm_setzero_ps());
            const Vec h = Normalized({_mm_add_ps(l.x, to_eye.x), _mm_add_ps(l.y, to_eye.y), _mm_add_ps(l.z, to_eye.z)});
            const __m128 value = _mm_and_ps(front, Dot(n, h));
            _mm_store_ps(n_dot_h[i], value);
            facing[i] = _mm_movemask_ps(front);
            if (m_bounded) {
                const __m128 bright = _mm_and_ps(front, _mm_cmpge_ps(value, _mm_set1_ps(m_faint[i])));
                faint_only = _mm_andnot_ps(bright, faint_only);
            }
        }
        const int faint_lanes = _mm_movemask_ps(faint_only);
        alignas(16) float s[3][4] = {};
        for (int lane = 0; lane < 4; ++lane) {
            if (faint_lanes & (1 << lane))
                continue;
            for (int i = 0; i < m_light_count; ++i) {
                if (!(facing[i] & (1 << lane)) || !(n_dot_h[i][lane] > 0.0f))
                    continue;
                const D3DLIGHT7& light = *m_lights[i].light;
                const float power = std::pow(n_dot_h[i][lane], m.power);
                s[0][lane] += power * light.dcvSpecular.r * m.specular.r;
                s[1][lane] += power * light.dcvSpecular.g * m.specular.g;
                s[2][lane] += power * light.dcvSpecular.b * m.specular.b;
            }
        }
        const __m128i r = Bytes(_mm_load_ps(s[0])), g = Bytes(_mm_load_ps(s[1])), b = Bytes(_mm_load_ps(s[2]));
        Store(specular, r, g, b, 0);
        const __m128i any = _mm_or_si128(_mm_or_si128(r, g), b);
        *any_specular |= _mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) != 0xFFFF ? 1 : 0;
    }

    const LightingSetup& m_setup;
    const D3DMATRIX& m_normal;
    const CameraLight* m_lights;
    int m_light_count;
    Rgb m_base;
    std::uint8_t m_alpha;
    bool m_shiny, m_bounded;
    const float* m_faint;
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

    std::size_t v = 0;
    if (!positional && setup.has_normals)
        v = QuadLighting(setup, normal_matrix, lights, light_count, base, alpha, shiny, bounded, faint)
                .Run(vertices, stride, count, diffuse, specular, &any_specular);
    for (; v < count; ++v) {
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
