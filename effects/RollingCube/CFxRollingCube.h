#pragma once

// The render driver of Rolling Cube: picture A cut into a grid of boxes that, column by
// column in a random staggered order, tip over their edges and roll out of the frame to
// the left, to the right or to both sides, uncovering B behind them.

#include "effects/cubes/FxRandomTable.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"
#include "scene/FxMath.h"

class CFxRollingCube : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 4;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

    // A cell next to (or at) column c, row r of an nx x ny grid, drawn from the table:
    // (c + dx, r + dy), always inside the grid.
    FxVec2 PickNeighbour(int c, int r, int nx, int ny);
    // The table's counter: where the last build left it.
    std::uint32_t Counter() const { return m_table.Counter(); }
    void SetCounter(std::uint32_t counter) { m_table.SetCounter(counter); }

private:
    int NeighbourStep(int index, int count);

    // Reset by every build, so every preparation gives the same stagger.
    CFxLcgTable m_table = FxRandomTable();
};
