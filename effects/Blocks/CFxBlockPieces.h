#pragma once

// The shapes of the seven four-cell pieces in their four rotations, each as one or two
// boxes: a width and height in cells and the box centre's offset in cells from the centre
// of the piece's anchor cell. Box B of the bar and the square is empty (0 x 0 at
// (-0.5, -0.5)); the square's rotation 3 is its rotation 2.

struct FxBlockBox {
    float width, height;
    float cx, cy;
};

struct FxBlockShape {
    FxBlockBox a, b;
};

class CFxBlockPieces {
public:
    static constexpr int kTypes = 7;
    static constexpr int kRotations = 4;

    // type 0..6, rotation 0..3 (others are held to the range).
    static const FxBlockShape& Shape(int type, int rotation);
};
