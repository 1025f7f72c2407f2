/*
 * Turns a named pattern kind and its parameters into pixels: a matte of grey levels, hard regions
 * with soft one-pixel edges, or colours from a palette. Field resolves the kind and copies each
 * parameter it can read once; At then maps a centred, y-up point to a raw value. Sample turns and
 * shifts each pixel centre, asks At, and Equalise replaces raw values by ranks so that every kind
 * fills 0..1 evenly, whereas DrawRegions thresholds the raw values. All randomness comes from Hash
 * of integers and the seed, so equal drawings give equal pixels. A drawing must carry the common
 * parameters, because P throws for any it lacks.
 */
#include "tools/mattelib/MatteField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "tools/mattelib/MatteSource.h"

namespace zn::mattelib {

namespace {

constexpr double kPi = 3.141592653589793;

struct Point {
    double x, y;
};

// Parameters every kind takes: turn (degrees), centre, domain warp by noise, added grain,
// inversion and the seed of every random choice.
const ParamSpec kCommonParams[] = {
    {"angle", 0, -360, 360}, {"cx", 0, -1, 1},   {"cy", 0, -1, 1},          {"warp", 0, 0, 2},
    {"grain", 0, 0, 1},      {"invert", 0, 0, 1}, {"seed", 1, 0, 1000000},
};

// A name not found in Kinds() leaves Field::m_kind empty, and At then falls through to 0.
enum class Kind {
    kLinear, kDoors, kCircle, kDiamond, kBox, kPolygon, kStar, kHeart, kCross, kClock, kSpiral, kSwirl, kRings,
    kBlinds, kChecker, kBoxes, kZigzag, kWaves, kPuzzle, kNoise, kTurbulence, kCells, kCrackle, kMarble, kWood,
    kRipples
};

// params lists only the parameters beyond kCommonParams; KindParams appends them after the common
// ones.
struct KindSpec {
    Kind id;
    const char* name;
    std::vector<ParamSpec> params;
};

// Built on first use and kept for the life of the program. KindOf and KindParams both search it by
// exact name.
const std::vector<KindSpec>& Kinds() {
    static const std::vector<KindSpec> kinds = {
        {Kind::kLinear, "linear", {}},
        {Kind::kDoors, "doors", {}},
        {Kind::kCircle, "circle", {{"ratio", 1, 0.2, 5}}},
        {Kind::kDiamond, "diamond", {{"ratio", 1, 0.2, 5}}},
        {Kind::kBox, "box", {{"ratio", 1, 0.2, 5}, {"round", 0, 0, 1}}},
        {Kind::kPolygon, "polygon", {{"sides", 6, 3, 12}}},
        {Kind::kStar, "star", {{"points", 5, 3, 12}, {"inner", 0.45, 0.1, 0.9}}},
        {Kind::kHeart, "heart", {}},
        {Kind::kCross, "cross", {{"arms", 0.35, 0.1, 1}}},
        {Kind::kClock, "clock", {{"count", 1, 1, 12}, {"mirror", 0, 0, 1}}},
        {Kind::kSpiral, "spiral", {{"arms", 1, 1, 12}, {"twist", 1.5, -8, 8}}},
        {Kind::kSwirl, "swirl", {{"petals", 5, 1, 12}, {"twist", 2, -8, 8}, {"amp", 0.3, 0, 1}}},
        {Kind::kRings, "rings", {{"count", 6, 1, 40}, {"spread", 0.3, 0, 1}}},
        {Kind::kBlinds, "blinds", {{"count", 8, 2, 64}, {"spread", 0, 0, 1}}},
        {Kind::kChecker, "checker", {{"count", 8, 2, 32}}},
        {Kind::kBoxes, "boxes", {{"count", 6, 2, 32}, {"spread", 0.5, 0, 1}, {"random", 0, 0, 1}}},
        {Kind::kZigzag, "zigzag", {{"count", 6, 1, 40}, {"amp", 0.15, 0, 1}}},
        {Kind::kWaves, "waves", {{"count", 3, 0.5, 40}, {"amp", 0.15, 0, 1}}},
        {Kind::kPuzzle, "puzzle", {{"count", 4, 2, 32}}},
        {Kind::kNoise, "noise", {{"scale", 3, 0.2, 64}, {"octaves", 5, 1, 8}, {"gain", 0.5, 0.2, 0.8}}},
        {Kind::kTurbulence, "turbulence", {{"scale", 3, 0.2, 64}, {"octaves", 5, 1, 8}, {"gain", 0.5, 0.2, 0.8}}},
        {Kind::kCells, "cells", {{"count", 24, 2, 400}}},
        {Kind::kCrackle, "crackle", {{"count", 24, 2, 400}}},
        {Kind::kMarble, "marble", {{"freq", 4, 0.5, 40}, {"turb", 3, 0, 10}, {"scale", 2, 0.2, 16}}},
        {Kind::kWood, "wood", {{"rings", 8, 1, 40}, {"turb", 0.6, 0, 5}, {"scale", 2, 0.2, 16}}},
        {Kind::kRipples, "ripples", {{"freq", 8, 1, 40}, {"sources", 2, 1, 6}}},
    };
    return kinds;
}

// ---- Random numbers and noise, all from integer hashes so that a seed gives one picture.

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Mixes the three words, then scrambles the bits with shifts and multiplies so that
    // neighbouring integers give unrelated results. Unsigned arithmetic wraps modulo 2^32.
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the top 24 bits and scales them into [0, 1): 0 gives 0, and all ones gives 1 − 2^−24.
double Unit(std::uint32_t h) { return (h >> 8) * (1.0 / 16777216.0); }

// Gradient noise of one octave, about -1 to 1.
double Gradient(double x, double y, std::uint32_t seed) {
    // Finds the lattice cell and the offset within it. Each of the four corners gets a unit
    // direction, picked by the top 8 bits of a hash of its coordinates and the seed.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double dx = x - fx, dy = y - fy;
    // 256 evenly spaced unit vectors, built once and shared by all calls.
    static const auto directions = [] {
        std::array<Point, 256> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = {std::cos(2 * kPi * i / 256), std::sin(2 * kPi * i / 256)};
        return table;
    }();
    auto corner = [&](int cx, int cy) {
        const Point g = directions[Hash(static_cast<std::uint32_t>(ix + cx), static_cast<std::uint32_t>(iy + cy), seed) >> 24];
        return g.x * (dx - cx) + g.y * (dy - cy);
    };
    // 6t^5 − 15t^4 + 10t^3 eases from 0 to 1 with zero slope and curvature at both ends, so the
    // lattice lines do not show.
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(dx), v = fade(dy);
    const double top = corner(0, 0) + u * (corner(1, 0) - corner(0, 0));
    const double bottom = corner(0, 1) + u * (corner(1, 1) - corner(0, 1));
    return 1.4 * (top + v * (bottom - top));
}

// Each octave doubles the frequency and multiplies the amplitude by gain. The sum is divided by
// the total amplitude to keep the one-octave range: with gain 0.5 and 3 octaves the weights are 1,
// 0.5 and 0.25, divided by 1.75. With absolute set it sums |n| instead, which gives 0..1 rather
// than -1..1.
double Fbm(Point p, double scale, int octaves, double gain, std::uint32_t seed, bool absolute) {
    double sum = 0, amplitude = 1, total = 0, frequency = scale;
    for (int o = 0; o < octaves; ++o) {
        // Each octave is shifted and reseeded, so the octaves do not line up at the origin.
        const double n = Gradient(p.x * frequency + 17.3 * o, p.y * frequency - 9.1 * o, seed + static_cast<std::uint32_t>(o) * 101u);
        sum += amplitude * (absolute ? std::fabs(n) : n);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    return sum / total;
}

// Distances to the nearest and second nearest of `count` points scattered over the
// square -1.5..1.5 (a jittered grid, so that cells are even in size).
std::pair<double, double> Worley(Point p, int count, std::uint32_t seed) {
    // The grid has round(√count) cells a side, so the point count is a square near count. For
    // example, 24 gives a 5×5 grid of cells 0.6 wide.
    const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(count)))));
    const double cell = 3.0 / side;
    // Finds the grid cell of the point. Each cell's point is jittered to 0.1..0.9 of the cell, and
    // the search covers the 5×5 block of cells around it.
    const int gx = static_cast<int>(std::floor((p.x + 1.5) / cell)), gy = static_cast<int>(std::floor((p.y + 1.5) / cell));
    double d1 = 1e9, d2 = 1e9;
    for (int j = gy - 2; j <= gy + 2; ++j)
        for (int i = gx - 2; i <= gx + 2; ++i) {
            const std::uint32_t h = Hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), seed);
            const double px = -1.5 + (i + 0.1 + 0.8 * Unit(h)) * cell;
            const double py = -1.5 + (j + 0.1 + 0.8 * Unit(Hash(h, 7, seed))) * cell;
            const double d = std::hypot(p.x - px, p.y - py);
            // Keeps the two smallest distances in one pass; a new nearest pushes the old nearest
            // into second place.
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    return {d1, d2};
}

// Angle clockwise from the top (y grows upwards), 0 to 1.
double Turn(Point p) {
    // atan2(x, y) rather than atan2(y, x) measures clockwise from +y: (1, 0) gives 0.25 and (0,
    // -1) gives 0.5.
    double a = std::atan2(p.x, p.y) / (2 * kPi);
    return a < 0 ? a + 1 : a;
}

// Takes the fraction toward −∞, so Frac(−0.25) is 0.75 and repeating patterns stay continuous
// across zero.
double Frac(double v) { return v - std::floor(v); }

// Boundary radius of the unit heart (x² + y² − 1)³ − x² y³ = 0 in direction a, found by
// bisection from the inside (the heart is star-shaped around the origin).
double HeartRadius(double a) {
    // x = sin and y = cos follow Turn's convention. The + 0.1 places the heart 0.1 lower than the
    // curve's own origin.
    const double dx = std::sin(a), dy = std::cos(a);
    double low = 0, high = 2;
    // 40 halvings of 0..2 leave an interval under 2·2^−40 wide. low only ever takes points inside
    // the curve.
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2, x = mid * dx, y = mid * dy + 0.1;
        const double s = x * x + y * y - 1;
        (s * s * s - x * x * y * y * y <= 0 ? low : high) = mid;
    }
    return low;
}

// Every parameter a field reads, looked up once per drawing rather than by name per pixel.
enum class Param {
    // The enumerators index kParamNames and Field's arrays. The static_assert checks only the
    // count, so the two lists must also keep the same order.
    kAngle, kCx, kCy, kWarp, kGrain, kInvert, kSeed, kRatio, kRound, kSides, kPoints, kInner, kArms, kCount, kMirror,
    kTwist, kPetals, kAmp, kSpread, kRandom, kScale, kOctaves, kGain, kFreq, kTurb, kRings, kSources, kEnd
};
constexpr const char* kParamNames[] = {
    "angle", "cx", "cy", "warp", "grain", "invert", "seed", "ratio", "round", "sides", "points", "inner", "arms",
    "count", "mirror", "twist", "petals", "amp", "spread", "random", "scale", "octaves", "gain", "freq", "turb",
    "rings", "sources"
};
static_assert(std::size(kParamNames) == static_cast<std::size_t>(Param::kEnd));

// Holds one drawing's kind and parameters, read once. At is const and serves any number of points.
class Field {
public:
    // A missing name is marked absent rather than given a default, so P reports it when it is
    // read. The 4096-entry heart table is filled only for the heart kind, which saves a 40-step
    // bisection per pixel.
    Field(const Drawing& drawing) : m_kind(KindOf(drawing.kind)) {
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            const auto found = drawing.params.find(kParamNames[i]);
            m_has[i] = found != drawing.params.end();
            m_values[i] = m_has[i] ? found->second : 0.0;
        }
        // The seed is read here, so building a Field from a drawing without "seed" throws.
        m_seed = static_cast<std::uint32_t>(P(Param::kSeed));
        if (m_kind == Kind::kHeart)
            for (std::size_t i = 0; i < m_heart.size(); ++i)
                m_heart[i] = HeartRadius(2 * kPi * static_cast<double>(i) / m_heart.size());
    }

    double At(Point p) const {
        // Warp moves the point by two noise fields with different seeds before any kind sees it;
        // warp 0 leaves the point as it is.
        const double warp = P(Param::kWarp);
        if (warp > 0)
            p = {p.x + warp * Fbm(p, 1.5, 4, 0.5, m_seed + 11, false), p.y + warp * Fbm(p, 1.5, 4, 0.5, m_seed + 23, false)};
        const double r = std::hypot(p.x, p.y);
        if (m_kind == Kind::kLinear)
            return p.x;
        if (m_kind == Kind::kDoors)
            return std::fabs(p.x);
        if (m_kind == Kind::kCircle)
            return std::hypot(p.x / P(Param::kRatio), p.y);
        if (m_kind == Kind::kDiamond)
            return std::fabs(p.x / P(Param::kRatio)) + std::fabs(p.y);
        if (m_kind == Kind::kBox) {
            // A superellipse: round 0 is close to a box, 1 a circle.
            const double n = 2 + 18 * (1 - P(Param::kRound)) * (1 - P(Param::kRound));
            const double bx = std::fabs(p.x / P(Param::kRatio)), by = std::fabs(p.y);
            return std::pow(std::pow(bx, n) + std::pow(by, n), 1 / n);
        }
        if (m_kind == Kind::kPolygon) {
            // phi is the angle from the middle of the point's sector. r·cos(phi) is the distance
            // along that middle, divided by cos(sector/2) so that the outline through the sector
            // corners reads 1. The corners sit at radius 1, the first at the top, so 4 sides give
            // a diamond through (0, 1).
            const double n = std::round(P(Param::kSides)), sector = 2 * kPi / n;
            const double phi = std::fmod(Turn(p) * 2 * kPi, sector) - sector / 2;
            return r * std::cos(phi) / std::cos(sector / 2);
        }
        if (m_kind == Kind::kStar) {
            const double n = std::round(P(Param::kPoints)), sector = 2 * kPi / n;
            // phi is folded to the angular distance from the nearest outer point. The outer points
            // lie at multiples of the sector, starting at the top.
            const double phi = std::fabs(std::fmod(Turn(p) * 2 * kPi + sector / 2, sector) - sector / 2);
            // The edge from the outer point (1, 0) to the inner point at half a sector.
            const Point v1{P(Param::kInner) * std::cos(sector / 2), P(Param::kInner) * std::sin(sector / 2)};
            const Point e{v1.x - 1, v1.y};
            // Finds where the ray at phi crosses the line through (1, 0) along e, by a 2D cross
            // product. r divided by that radius is 1 on the outline; phi 0 gives radius 1.
            const double radius = (1 * e.y - 0 * e.x) / (std::cos(phi) * e.y - std::sin(phi) * e.x);
            return r / radius;
        }
        if (m_kind == Kind::kHeart) {
            const double a = Turn(p) * static_cast<double>(m_heart.size());
            // Scales the turn to a table slot; the modulo keeps a turn that rounds to exactly 1 in
            // range.
            return r / m_heart[static_cast<std::size_t>(a) % m_heart.size()];
        }
        if (m_kind == Kind::kCross) {
            const double ax = std::fabs(p.x), ay = std::fabs(p.y), arms = P(Param::kArms);
            // Takes the union of a horizontal and a vertical bar, each arms thick against 1 long,
            // as the lower of two stretched box norms; arms 1 gives a plain square.
            return std::min(std::max(ax / arms, ay), std::max(ax, ay / arms));
        }
        if (m_kind == Kind::kClock) {
            const double t = Frac(Turn(p) * std::round(P(Param::kCount)));
            // mirror folds each sector's ramp into a tent, so t 0.25 and t 0.75 both give 0.5.
            return P(Param::kMirror) > 0.5 ? 1 - std::fabs(2 * t - 1) : t;
        }
        if (m_kind == Kind::kSpiral)
            return Frac(std::round(P(Param::kArms)) * Turn(p) + P(Param::kTwist) * r);
        if (m_kind == Kind::kSwirl)
            return r * (1 + P(Param::kAmp) * std::sin(2 * kPi * (std::round(P(Param::kPetals)) * Turn(p) + P(Param::kTwist) * r)));
        if (m_kind == Kind::kRings)
            return Frac(r * P(Param::kCount) / 1.5) * (1 - P(Param::kSpread)) + r / 1.5 * P(Param::kSpread);
        if (m_kind == Kind::kBlinds) {
            // u maps x from -1.5..1.5 onto 0..1.
            const double u = (p.x + 1.5) / 3;
            return Frac(u * std::round(P(Param::kCount))) * (1 - P(Param::kSpread)) + u * P(Param::kSpread);
        }
        if (m_kind == Kind::kChecker) {
            const double n = std::round(P(Param::kCount)), u = (p.x + 1.5) * n / 3, v = (p.y + 1.5) * n / 3;
            const int parity = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1;
            // Parity adds 0 or 1 to a 0..1 ramp, so after ranking the cells of one parity fill the
            // lower half and the others the upper half, each shaded across x.
            return parity + Frac(u);
        }
        if (m_kind == Kind::kBoxes) {
            const double n = std::round(P(Param::kCount)), u = (p.x + 1.5) * n / 3, v = (p.y + 1.5) * n / 3;
            const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
            // local is 0 at the cell centre and 1 on the cell border: twice the larger offset from
            // the centre.
            const double local = std::max(std::fabs(Frac(u) - 0.5), std::fabs(Frac(v) - 0.5)) * 2;
            const double order = P(Param::kRandom) > 0.5
                                      ? Unit(Hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), m_seed))
                                      : (i + (n - 1 - j)) / (2 * n - 2);
            return local * (1 - P(Param::kSpread)) + order * P(Param::kSpread);
        }
        if (m_kind == Kind::kZigzag)
            return p.x + P(Param::kAmp) * std::fabs(Frac(p.y * P(Param::kCount) / 2) - 0.5) * 4;
        if (m_kind == Kind::kWaves)
            return p.x + P(Param::kAmp) * std::sin(kPi * P(Param::kCount) * p.y);
        if (m_kind == Kind::kPuzzle)
            return Puzzle(p);
        if (m_kind == Kind::kNoise || m_kind == Kind::kTurbulence)
            return Fbm(p, P(Param::kScale) / 2, static_cast<int>(P(Param::kOctaves)), P(Param::kGain), m_seed, m_kind == Kind::kTurbulence);
        if (m_kind == Kind::kCells || m_kind == Kind::kCrackle) {
            const auto [d1, d2] = Worley(p, static_cast<int>(P(Param::kCount)), m_seed);
            // Cells takes the distance to the nearest point. Crackle takes the gap between the
            // nearest two, which is 0 on the borders between cells.
            return m_kind == Kind::kCells ? d1 : d2 - d1;
        }
        if (m_kind == Kind::kMarble)
            return std::sin(kPi * P(Param::kFreq) * p.x + P(Param::kTurb) * Fbm(p, P(Param::kScale) / 2, 5, 0.5, m_seed, true));
        if (m_kind == Kind::kWood)
            return Frac(r * P(Param::kRings) / 1.5 + P(Param::kTurb) * Fbm(p, P(Param::kScale) / 2, 4, 0.5, m_seed, false));
        if (m_kind == Kind::kRipples) {
            double sum = 0;
            const int sources = static_cast<int>(P(Param::kSources));
            for (int s = 0; s < sources; ++s) {
                const std::uint32_t h = Hash(static_cast<std::uint32_t>(s), 3, m_seed);
                const Point c{Unit(h) * 1.6 - 0.8, Unit(Hash(h, 5, m_seed)) * 1.6 - 0.8};
                const double d = std::hypot(p.x - c.x, p.y - c.y);
                // Each source, centred in -0.8..0.8, adds a sine of its distance damped by 1 + 2d,
                // plus d itself. Far from the sources the sum therefore keeps rising with
                // distance.
                sum += std::sin(2 * kPi * P(Param::kFreq) * d / 1.5) / (1 + 2 * d) + d;
            }
            return sum;
        }
        // Reached for any kind not found in Kinds().
        return 0;
    }

    // As the drawing's map would answer: out of range for a parameter it lacks.
    double P(Param p) const {
        const auto i = static_cast<std::size_t>(p);
        if (!m_has[i])
            throw std::out_of_range(kParamNames[i]);
        return m_values[i];
    }

private:
    // Jigsaw cells: the parity of the cell that owns the point, plus a half. Each edge
    // carries a round tab that reaches from one of its cells (chosen by the seed) into the
    // other.
    double Puzzle(Point p) const {
        // For example, u 3.05, v 2.5 lies in cell (3, 2). If its hash bit is set, the tab of the
        // edge with cell 2 is centred at u 3.12, which is 0.07 away. The point then belongs to
        // cell (2, 2) and takes that cell's parity.
        const double n = std::round(P(Param::kCount)), u = (p.x + 1.5) * n / 3, v = (p.y + 1.5) * n / 3;
        const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
        int oi = i, oj = j;
        constexpr double kOffset = 0.12, kRadius = 0.2;
        // The edge between cell (ci, cj) and the next one along the axis.
        auto tab = [&](int ci, int cj, bool along_u) {
            // One hash bit per edge decides which side owns the tab. The seed is doubled and the
            // axis goes in the low bit, so u edges and v edges draw separately. The tab centre
            // sits kOffset past the edge, inside the other cell.
            const bool forward = Hash(static_cast<std::uint32_t>(ci), static_cast<std::uint32_t>(cj),
                                      m_seed * 2u + (along_u ? 1u : 0u)) & 1u;
            const double s = forward ? kOffset : -kOffset;
            const double tu = along_u ? ci + 1 + s : ci + 0.5, tv = along_u ? cj + 0.5 : cj + 1 + s;
            if (std::hypot(u - tu, v - tv) > kRadius)
                return;
            // A forward tab belongs to (ci, cj); any other tab belongs to the next cell along the
            // edge's axis.
            oi = forward || !along_u ? ci : ci + 1;
            oj = forward || along_u ? cj : cj + 1;
        };
        // These calls test the right, left, upper and lower edges of the point's own cell; v grows
        // upward.
        tab(i, j, true);
        tab(i - 1, j, true);
        tab(i, j, false);
        tab(i, j - 1, false);
        // Returns 0.5 or 1.5, so ranking splits the pieces into two flat halves.
        return ((oi + oj) & 1) + 0.5;
    }

    static std::optional<Kind> KindOf(const std::string& name) {
        for (const KindSpec& spec : Kinds())
            if (name == spec.name)
                return spec.id;
        return std::nullopt;
    }

    std::optional<Kind> m_kind;
    std::array<double, static_cast<std::size_t>(Param::kEnd)> m_values{};
    std::array<bool, static_cast<std::size_t>(Param::kEnd)> m_has{};
    std::uint32_t m_seed = 0;
    // 4096 boundary radii around a full turn, indexed by Turn; the table stays all zero unless the
    // kind is heart.
    std::array<double, 4096> m_heart{};
};

// Each value of the area replaced by its rank there, 0 to 1 (equal values share their mean
// rank); values outside the area take the rank of the area's values they reach, at most 1.
void Equalise(std::vector<double>& values, const std::vector<char>& counted) {
    // Only counted values are ranked. Sorting indices rather than values keeps each value's place
    // in the picture.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < values.size(); ++i)
        if (counted[i])
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    // Dividing by n − 1 puts the lowest rank at 0 and the highest at 1. For one value or none, 1
    // is used instead, which avoids dividing by zero and gives rank 0.
    const double top = order.size() > 1 ? static_cast<double>(order.size() - 1) : 1.0;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        // Ties take the mean of their positions: values 1, 2, 3, 3 rank 0, 1/3, and (2 + 3) / 2 /
        // 3 ≈ 0.83 for both 3s.
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]])
            ++j;
        const double rank = (static_cast<double>(i) + static_cast<double>(j)) / 2 / top;
        for (std::size_t k = i; k <= j; ++k)
            ranks[order[k]] = rank;
        i = j + 1;
    }
    std::vector<double> sorted;
    sorted.reserve(order.size());
    for (std::uint32_t i : order)
        sorted.push_back(values[i]);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!counted[i]) {
            // An uncounted value takes the number of counted values below it, over n − 1, capped
            // at 1. With the same four values, 2.5 gives 2/3 and 5 gives 4/3, which is capped to
            // 1.
            const auto at = std::lower_bound(sorted.begin(), sorted.end(), values[i]) - sorted.begin();
            ranks[i] = std::min(1.0, static_cast<double>(at) / top);
        }
    values.swap(ranks);
}

// The field over the picture, equalised to 0..1; the shorter side spans -1..1, y upwards.
std::vector<double> Sample(const Drawing& drawing, int width, int height, EqualiseOver area) {
    const Field field(drawing);
    // The shorter side spans 2 units: 200 × 100 pixels give scale 0.02, so x runs -2..2 and y
    // -1..1.
    const double scale = 2.0 / std::min(width, height);
    const double a = field.P(Param::kAngle) * kPi / 180, c = std::cos(a), s = std::sin(a);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<double> values(count);
    std::vector<char> counted(count, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Takes pixel centres, with y flipped so that it grows upward.
            const double cx = (x + 0.5 - width / 2.0) * scale, cy = (height / 2.0 - y - 0.5) * scale;
            const double px = cx - field.P(Param::kCx), py = cy - field.P(Param::kCy);
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Shifting by the centre and then rotating by −angle turns the pattern
            // counter-clockwise by angle. At 90°, linear then rises upward instead of rightward.
            values[i] = field.At({c * px + s * py, -s * px + c * py});
            // The disc test uses the unshifted position, so the ranked area stays the picture's
            // inscribed circle wherever the centre lies.
            if (area == EqualiseOver::kDisc && cx * cx + cy * cy > 1.0)
                counted[i] = 0;
        }
    Equalise(values, counted);
    // Grain mixes in fine noise on plain pixel coordinates, neither turned nor centred. It then
    // ranks again, so the mix still spans 0..1 evenly.
    if (field.P(Param::kGrain) > 0) {
        const double grain = field.P(Param::kGrain);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Point p{(x + 0.5) * scale, (y + 0.5) * scale};
                double& v = values[static_cast<std::size_t>(y) * width + x];
                // Maps the noise from about -1..1 to 0..1; its seed is the raw seed parameter plus
                // 99.
                v = v * (1 - grain) + grain * (0.5 + 0.5 * Fbm(p, 24, 3, 0.6, field.P(Param::kSeed) + 99, false));
            }
        Equalise(values, counted);
    }
    if (field.P(Param::kInvert) > 0.5)
        for (double& v : values)
            v = 1 - v;
    return values;
}

struct Stop {
    double at;
    int color;
};

// Each palette lists its stops in ascending order of at, which PaletteColour's forward search
// needs.
const std::vector<std::pair<const char*, std::vector<Stop>>>& Palettes() {
    static const std::vector<std::pair<const char*, std::vector<Stop>>> palettes = {
        {"nebula", {{0, 0x05020F}, {0.3, 0x3A0F6E}, {0.55, 0xB0247E}, {0.78, 0xF07A3A}, {1, 0xFFF1C0}}},
        {"fire", {{0, 0x100000}, {0.35, 0xA01000}, {0.65, 0xF06A00}, {0.88, 0xFFD030}, {1, 0xFFFFE0}}},
        {"ocean", {{0, 0x020A30}, {0.4, 0x0A4A80}, {0.7, 0x10A0B0}, {0.9, 0x80E8E0}, {1, 0xF0FFFF}}},
        {"aurora", {{0, 0x020818}, {0.35, 0x0A5040}, {0.6, 0x30D080}, {0.8, 0x60E0E0}, {1, 0xB080F0}}},
        {"sunset", {{0, 0x200838}, {0.35, 0x80205A}, {0.6, 0xE04A30}, {0.82, 0xF8A040}, {1, 0xFFE8A0}}},
        {"rainbow", {{0, 0xE02020}, {0.2, 0xF0A020}, {0.4, 0xE0E020}, {0.6, 0x20C040}, {0.8, 0x2060E0}, {1, 0x9030C0}}},
        {"gold", {{0, 0x1A1000}, {0.4, 0x705010}, {0.75, 0xD0A030}, {1, 0xFFF0B0}}},
    };
    return palettes;
}

int Channel(int color, int shift) { return (color >> shift) & 0xFF; }

}  // namespace

// Common parameters come first, then the kind's own; an unknown kind gives an empty list.
std::vector<ParamSpec> KindParams(std::string_view kind) {
    for (const KindSpec& spec : Kinds())
        if (kind == spec.name) {
            std::vector<ParamSpec> params(std::begin(kCommonParams), std::end(kCommonParams));
            params.insert(params.end(), spec.params.begin(), spec.params.end());
            return params;
        }
    return {};
}

bool IsPalette(std::string_view name) {
    for (const auto& palette : Palettes())
        if (name == palette.first)
            return true;
    return false;
}

std::vector<std::uint8_t> DrawMatte(const Drawing& drawing, int width, int height, EqualiseOver area) {
    const std::vector<double> values = Sample(drawing, width, height, area);
    std::vector<std::uint8_t> grey(values.size());
    // A dither of up to half a level each way keeps wide smooth slopes from showing steps
    // when the matte is enlarged; the extremes stay 0 and 255.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The dither depends only on the pixel index, so it is the same for every drawing of the
        // same size.
        const double d = Unit(Hash(static_cast<std::uint32_t>(i), 0xD1u, 0x7Eu)) - 0.5;
        const double v = values[i] * 255.0 + (values[i] > 0 && values[i] < 1 ? d : 0.0);
        grey[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return grey;
}

// Thresholds the raw field at level, with no ranking or grain, so level is in the kind's own
// units; for linear it is an x position.
std::vector<std::uint8_t> DrawRegions(const Drawing& drawing, int width, int height, double level) {
    const Field field(drawing);
    const double scale = 2.0 / std::min(width, height);
    const double a = field.P(Param::kAngle) * kPi / 180, c = std::cos(a), s = std::sin(a);
    const bool invert = field.P(Param::kInvert) > 0.5;
    // Whether the picture point (x, y), in pixels from the top-left corner, lies in the
    // 255 region.
    auto inside = [&](double x, double y) {
        // Uses the same mapping as Sample, on a continuous pixel position so that sub-pixel
        // samples can be taken. invert swaps which side gets 255.
        const double px = (x - width / 2.0) * scale - field.P(Param::kCx), py = (height / 2.0 - y) * scale - field.P(Param::kCy);
        return (field.At({c * px + s * py, -s * px + c * py}) >= level) != invert;
    };
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> hard(count);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            hard[static_cast<std::size_t>(y) * width + x] = inside(x + 0.5, y + 0.5) ? 255 : 0;
    // Pixels beside the other region take the share of them that lies inside, from 4 x 4
    // samples: the edge is soft over one pixel.
    std::vector<std::uint8_t> grey = hard;
    constexpr int kSamples = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t own = hard[static_cast<std::size_t>(y) * width + x];
            // An edge pixel has a 4-neighbour on the other side; every other pixel keeps exactly 0
            // or 255.
            const bool edge = (x > 0 && hard[static_cast<std::size_t>(y) * width + x - 1] != own) ||
                              (x + 1 < width && hard[static_cast<std::size_t>(y) * width + x + 1] != own) ||
                              (y > 0 && hard[static_cast<std::size_t>(y - 1) * width + x] != own) ||
                              (y + 1 < height && hard[static_cast<std::size_t>(y + 1) * width + x] != own);
            if (!edge)
                continue;
            int in = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    in += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            grey[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((in * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    return grey;
}

// An unknown name falls back to the first palette.
std::uint32_t PaletteColour(std::string_view name, double v) {
    const std::vector<Stop>* stops = &Palettes().front().second;
    for (const auto& palette : Palettes())
        if (name == palette.first)
            stops = &palette.second;
    std::size_t k = 1;
    // Finds the first stop after index 0 whose position is at least v, or else the last stop. For
    // fire with v 0.5, the search stops at k 2 (0.65) and blends from 0.35 with t 0.5.
    while (k + 1 < stops->size() && (*stops)[k].at < v)
        ++k;
    const Stop& a = (*stops)[k - 1];
    const Stop& b = (*stops)[k];
    // Clamping t gives v below 0 or above 1 the end colours.
    const double t = std::clamp((v - a.at) / (b.at - a.at), 0.0, 1.0);
    std::uint32_t colour = 0;
    // Each byte of the colour is blended and rounded separately.
    for (int shift : {0, 8, 16})
        colour |= static_cast<std::uint32_t>(
                      std::lround(Channel(a.color, shift) + t * (Channel(b.color, shift) - Channel(a.color, shift))))
                  << shift;
    return colour;
}

std::vector<std::uint8_t> DrawColourMap(const Drawing& drawing, int width, int height) {
    // The colour map is always ranked over the whole picture.
    const std::vector<double> values = Sample(drawing, width, height, EqualiseOver::kWhole);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(values.size() * 3);
    for (double v : values) {
        const std::uint32_t colour = PaletteColour(drawing.palette, v);
        // Each pixel takes three bytes, lowest byte of the colour first.
        for (int shift : {0, 8, 16})
            pixels.push_back(static_cast<std::uint8_t>(colour >> shift));
    }
    return pixels;
}

}  // namespace zn::mattelib
