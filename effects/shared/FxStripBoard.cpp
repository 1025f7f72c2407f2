/*
 * Builds the pieces the strip effects share. FxStripBoardOf fixes the cell grid, its view units
 * and its corner G, and the sources, windows, board move and ring are built from that board.
 * FxStripSequenceOf and FxNewStripColours work from settings alone. Most builders allocate with
 * nothrow new, so their results may be null.
 */
#include "effects/shared/FxStripBoard.h"

#include <new>

#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxVideoSource.h"
#include "effects/shared/FxQuadUv.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

FxStripBoard FxStripBoardOf(const FxVideoFormat& format, float count, bool vertical) {
    FxStripBoard board;
    // Vertical strips lie side by side along x, so there are count cells across and one down: 4
    // vertical strips give P = (4, 1).
    board.cells = vertical ? FxVec2{count, 1.0f} : FxVec2{1.0f, count};
    board.units = FxActiveViewUnits(format, board.cells);
    board.origin = {board.units.centre.x - board.cells.x / 2.0f, board.units.centre.y - board.cells.y / 2.0f};
    return board;
}

FxStripSequence FxStripSequenceOf(float count, float sequence, bool inverted) {
    FxStripSequence q;
    // For example, count 4 and sequence 50 give span 0.25 + 0.75 x 0.5 = 0.625 and delay 0.375 / 4
    // = 0.09375. Strip 3 then runs from 0.28125 to 0.90625. Sequence 100 gives span 1 and delay 0.
    q.span = 1.0f / count + (1.0f - 1.0f / count) * sequence * 0.01f;
    q.delay = (1.0f - q.span) / count;
    q.first = inverted ? count : 0.0f;
    q.step = inverted ? -1.0f : 1.0f;
    return q;
}

FxStripSources FxNewStripSources(CFxRenderDriver* driver, const FxVideoFormat& format, const FxStripBoard& board) {
    FxStripSources sources;
    sources.a = FxNewVideoSource(driver, format, 0, FxSourceFilter::kLinear);
    sources.b = FxNewVideoSource(driver, format, 1, FxSourceFilter::kLinear);
    const FxPixelRect frame{0, 0, format.width, format.height};
    sources.crop = new (std::nothrow) CFxTexTransformCrop(frame, board.units.pixels, new (std::nothrow) CFxConstFloat(1.0f));
    return sources;
}

CFxMaterialColors* FxNewStripColours(float light_specular, float power) {
    auto* colours = new (std::nothrow) CFxMaterialColors;
    if (colours) {
        // A LightSpecular of 100 gives 0.5 in each specular channel.
        const float s = light_specular * 0.005f;
        colours->SetAmbient({1.0f, 1.0f, 1.0f, 0.0f});
        colours->SetDiffuse({1.0f, 1.0f, 1.0f, 1.0f});
        colours->SetSpecular({s, s, s, 1.0f});
        colours->SetPower(power);
    }
    return colours;
}

CFxTexTransform* FxNewStripWindow(const FxStripBoard& board, int i, int j, CFxTexTransform* inner) {
    const FxVec2 p = board.cells;
    // The window's origin and size are fractions of the cropped texture: cell (1, 0) of a (4, 1)
    // board starts 0.25 across and is 0.25 wide.
    auto* window = new (std::nothrow)
        FxQuadUvWindow(new (std::nothrow) CFxConstVec2(static_cast<float>(i) / p.x, static_cast<float>(j) / p.y),
                       new (std::nothrow) CFxConstVec2(1.0f / p.x, 1.0f / p.y));
    if (window)
        window->SetInner(inner);
    return window;
}

CFxVec3Value* FxNewStripBoardMove(const FxStripBoard& board, float depth) {
    const FxVec2 g = board.origin;
    // Keys are (x, y, z, t): x and y stay at G, and only z goes out to depth and back, linearly.
    return new (std::nothrow) CFxVec3LinearTrack({{g.x, g.y, 0.0f, 0.0f}, {g.x, g.y, depth, 0.5f}, {g.x, g.y, 0.0f, 1.0f}});
}

CFxQuadGridSurface* FxNewStripRing(const FxStripBoard& board, CFxMaterialColors* colours, CFxTexture* a,
                                   CFxTexture* b) {
    auto* face = new (std::nothrow) CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 0.5f}});
    auto* material = new (std::nothrow) CFxTwoSidedMaterial(face, colours, a, b, nullptr, nullptr);
    using enum FxRingWindow;
    return FxBuildRing(board.units, {{0.0f, kOpen}, {0.2f, kClosed}, {0.8f, kClosed}, {1.0f, kOpen}}, material);
}
