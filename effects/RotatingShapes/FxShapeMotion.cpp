/*
 * Turns the settings and a shape's id bits into the rotation paths of the two shapes, and fits the
 * matte's aspect to the display's. FxComputeShapeMotion first decides whether the shapes turn as
 * one. It then derives each shape's end angles through FxShapeTurnAngle and FxShapeSpinAngle and
 * tags each path with a kind. FxMakeShapePath builds the eased value source that the kind names,
 * starting from (0, 0, 0) in every case. FxComputeMatteWindow works on its own.
 */
#include "effects/RotatingShapes/FxShapeMotion.h"

#include <cmath>

#include "effects/RotatingShapes/CFxEasedPath3.h"

namespace {

constexpr float kPiFxShapeMotion = 3.14159265f;
constexpr float kHalfPiFxShapeMotion = 1.5707964f;

// Orientations outside 0 to 3 match neither test, so their end angles about x and y stay 0.
bool AboutX(std::uint32_t orientation) { return orientation == 0 || orientation == 1; }
bool AboutY(std::uint32_t orientation) { return orientation == 2 || orientation == 3; }

}  // namespace

FxShapeBits FxShapeBitsOf(std::uint32_t shape_id) {
    return {(shape_id & kFxShapeOwnTurns) != 0, (shape_id & kFxShapeOwnOrientation) != 0};
}

FxShapeBits FxFallbackShapeBits(const FxRotatingShapesParams& p) {
    return {p.fallback_own_turns != 0, p.fallback_same_orientation == 0};
}

float FxShapeTurnAngle(std::uint32_t orientation, float turns) {
    // Odd orientations count backwards. Orientation 0 with 1 turn gives π and with 4 turns gives
    // 7π; orientation 1 with 1 turn gives -π and with 4 turns gives -7π.
    const float q = (orientation & 1) ? 1.0f - turns : turns;
    return q * 2.0f * kPiFxShapeMotion - kPiFxShapeMotion;
}

float FxShapeSpinAngle(float turn, bool spin) {
    if (!spin)
        return 0.0f;
    // Adds π away from zero: a turn of π gives 2π and -π gives -2π.
    return turn > 0.0f ? turn + kPiFxShapeMotion : turn - kPiFxShapeMotion;
}

FxShapeMotion FxComputeShapeMotion(const FxRotatingShapesParams& p, const FxShapeBits& bits) {
    const std::uint32_t orientation_a = p.frame_a_orientation & 0xFFFF;
    // Without bit 12, B borrows A's orientation, so only bit 12 can make the two orientations
    // differ.
    const std::uint32_t orientation_b = bits.own_orientation ? p.frame_b_orientation & 0xFFFF : orientation_a;
    const bool spin_a = bits.own_turns && p.spin_a != 0;
    const bool spin_b = bits.own_turns && p.spin_b != 0;

    FxShapeMotion motion;
    // The spins are compared as stored, not as masked by own_turns. Without bit 12 the shapes
    // always turn as one, as with the default shape 0x000F044F, which has neither bit.
    motion.same = !bits.own_orientation ||
                  (orientation_a == orientation_b && (!bits.own_turns || p.spin_a == p.spin_b));

    struct Shape {
        std::uint32_t orientation;
        float turns;
        bool spin;
        FxShapePathKind kind;
        FxShapePath* path;
    };
    const Shape shapes[] = {
        {orientation_a, p.rotate_a, spin_a, FxShapePathKind::kStop, &motion.a},
        {orientation_b, bits.own_turns ? p.rotate_b : p.rotate_a, spin_b, FxShapePathKind::kLate, &motion.b},
    };
    for (const Shape& s : shapes) {
        const float a = FxShapeTurnAngle(s.orientation, s.turns);
        FxShapePath& path = *s.path;
        path.orientation = s.orientation;
        // Shapes that turn apart both ease to their own end. Their spin about z is kept only when
        // bit 8 is set, and it is the negated spin angle.
        if (!motion.same) {
            const float g = FxShapeSpinAngle(a, s.spin);
            path.kind = FxShapePathKind::kEased;
            path.end = {AboutX(s.orientation) ? a : 0.0f, AboutY(s.orientation) ? a : 0.0f,
                        bits.own_turns ? -g : 0.0f};
        } else {
            // Turning as one adds a quarter turn away from zero: a = π gives a2 = 3π/2, and a spin
            // then ends at -3π about z.
            const float a2 = a > 0.0f ? a + kHalfPiFxShapeMotion : a - kHalfPiFxShapeMotion;
            path.kind = s.kind;
            path.end = {AboutX(s.orientation) ? a2 : 0.0f, AboutY(s.orientation) ? a2 : 0.0f,
                        s.spin ? -2.0f * a2 : 0.0f};
        }
    }
    return motion;
}

CFxVec3Value* FxMakeShapePath(const FxShapePath& path) {
    const FxVec3 start{0.0f, 0.0f, 0.0f};
    switch (path.kind) {
    case FxShapePathKind::kStop:
        return new CFxEasedPathStop3(0.0f, 100.0f, start, path.end);
    case FxShapePathKind::kLate:
        return new CFxEasedPathLate3(0.0f, 100.0f, start, path.end);
    case FxShapePathKind::kEased:
        break;
    }
    // kEased, the default kind, falls through to the plain eased path over 0 to 1. The two other
    // kinds run over 0 to 100.
    return new CFxEasedPath3(start, path.end, 0.0f, 1.0f);
}

FxMatteWindow FxComputeMatteWindow(float matte_aspect, float display_aspect) {
    FxMatteWindow window;
    // Written as !(x > 0) so that NaN also fails. Zero, negative and infinite aspects all keep the
    // identity window.
    if (!(matte_aspect > 0.0f) || !(display_aspect > 0.0f) || !std::isfinite(matte_aspect) ||
        !std::isfinite(display_aspect))
        return window;
    // Aspects within a relative 1e-4 of each other count as equal.
    if (std::fabs(matte_aspect - display_aspect) <= 1e-4f * display_aspect)
        return window;
    window.identity = false;
    if (matte_aspect > display_aspect) {
        // A wider matte keeps its central columns. With a 16:9 matte on a 4:3 display, k = 0.75,
        // so the origin is (0.125, 0) and the size is (0.75, 1).
        const float k = display_aspect / matte_aspect;
        window.origin = {(1.0f - k) / 2.0f, 0.0f};
        window.size = {k, 1.0f};
    } else {
        // A taller matte keeps its central rows. With a 4:3 matte on a 16:9 display, k = 0.75, so
        // the origin is (0, 0.125).
        const float k = matte_aspect / display_aspect;
        window.origin = {0.0f, (1.0f - k) / 2.0f};
        window.size = {1.0f, k};
    }
    return window;
}
