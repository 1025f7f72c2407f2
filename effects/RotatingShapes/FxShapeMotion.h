#pragma once

// How the two shapes of Rotating Shapes turn, from the settings and the shape's bits: the
// "same" rule, each shape's turn and spin angle, its path's kind and end, and the window
// of the matte that covers the card.

#include <cstdint>

#include "effects/RotatingShapes/FxRotatingShapesParams.h"
#include "scene/CFxValue.h"
#include "scene/FxMath.h"


// What the shape allows: B's own turn count and the spins (bit 8), B's own orientation
// (bit 12).
struct FxShapeBits {
    bool own_turns = false;
    bool own_orientation = false;
};

// The bits of a library shape's id.
FxShapeBits FxShapeBitsOf(std::uint32_t shape_id);
// The bits that stand in when no library shape is read: offset 32 non-zero, offset 36 zero.
FxShapeBits FxFallbackShapeBits(const FxRotatingShapesParams& p);

enum class FxShapePathKind { kEased, kStop, kLate };

struct FxShapePath {
    FxShapePathKind kind = FxShapePathKind::kEased;
    FxVec3 end{0.0f, 0.0f, 0.0f};  // from (0, 0, 0): angles about x, y and z
    std::uint32_t orientation = 0;  // the shape's, as its 16 bits read
};

struct FxShapeMotion {
    bool same = false;  // the shapes turn as one: A stops early and abruptly, B starts late
    FxShapePath a, b;
};

// The turn a of a shape: an odd number of half turns, n of them counted by turns, the
// sense by the orientation's parity.
float FxShapeTurnAngle(std::uint32_t orientation, float turns);
// The spin g that goes with a turn: 0 without spin, else a half turn further.
float FxShapeSpinAngle(float turn, bool spin);

FxShapeMotion FxComputeShapeMotion(const FxRotatingShapesParams& p, const FxShapeBits& bits);
// The value source of a path (reference count 0).
CFxVec3Value* FxMakeShapePath(const FxShapePath& path);

// The part of the matte (fractions, (0, 0) at its bottom left) that covers a card of the
// display aspect without distortion: all of it when the aspects agree, else its centre.
struct FxMatteWindow {
    bool identity = true;
    FxVec2 origin{0.0f, 0.0f};
    FxVec2 size{1.0f, 1.0f};
};
FxMatteWindow FxComputeMatteWindow(float matte_aspect, float display_aspect);
