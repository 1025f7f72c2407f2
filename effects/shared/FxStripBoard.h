#pragma once

// The board of the strip effects (Billboard, Blinds): the active area cut into strips one
// unit wide, in a column (horizontal strips) or a row (vertical strips), the frame around it
// in the same units, the order the strips turn in, and the parts of the scene they share
// (sources, colours, the cell windows, the board's move into the depth, the ring).

#include "effects/shared/FxViewUnits.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxQuadGridSurface.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxValue.h"

class CFxRenderDriver;
class CFxTexture;
class CFxVideoTexture;

struct FxStripBoard {
    FxVec2 cells;       // P: (1, count) for horizontal strips, (count, 1) for vertical ones
    FxViewUnits units;  // the active area P units large: V' = units.view, C' = units.centre
    FxVec2 origin;      // G = C' - P / 2, the cells' corner
};

// count: a whole number of strips, at least 1.
FxStripBoard FxStripBoardOf(const FxVideoFormat& format, float count, bool vertical);

// Strip n (n = 0 for the first built) turns from Start(n) to Start(n) + span.
struct FxStripSequence {
    float span = 1.0f;   // D = 1 / count + (1 - 1 / count) x Sequence / 100
    float delay = 0.0f;  // s = (1 - D) / count
    float first = 0.0f;  // the first strip's index k: 0, or count when inverted
    float step = 1.0f;   // 1, or -1 when inverted
    float Start(int n) const { return (first + step * static_cast<float>(n)) * delay; }
};

// count: a whole number of strips, at least 1; sequence 0 (one after another) to 100 (all
// together). The inverted order starts at k = count, so it is no mirror image of the normal one.
FxStripSequence FxStripSequenceOf(float count, float sequence, bool inverted);

// A and B of the frame's size, filtered, and the crop to the active area (blend 1).
struct FxStripSources {
    CFxVideoTexture* a = nullptr;
    CFxVideoTexture* b = nullptr;
    CFxTexTransformCrop* crop = nullptr;
};
FxStripSources FxNewStripSources(CFxRenderDriver* driver, const FxVideoFormat& format, const FxStripBoard& board);

// Ambient (1, 1, 1, 0), diffuse white, specular LightSpecular x 0.005 at the given power.
CFxMaterialColors* FxNewStripColours(float light_specular, float power);

// The window of cell (i, j) over `inner`: origin (i / P.x, j / P.y), size 1 / P.
CFxTexTransform* FxNewStripWindow(const FxStripBoard& board, int i, int j, CFxTexTransform* inner);

// At G in the plane at t = 0 and 1, `depth` further from the camera at t = 0.5.
CFxVec3Value* FxNewStripBoardMove(const FxStripBoard& board, float depth);

// The ring around the active area: open at the ends, closed from 0.2 to 0.8; A outside the
// active area until t = 0.5, B after.
CFxQuadGridSurface* FxNewStripRing(const FxStripBoard& board, CFxMaterialColors* colours, CFxTexture* a,
                                   CFxTexture* b);
