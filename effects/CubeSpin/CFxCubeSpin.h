#pragma once

// The render driver of Cube Spin: picture A cut into a grid of boxes; each box tumbles
// three quarter turns while it hops to another cell of its column (or row), and the face
// that ends in front shows the part of B of that cell.

#include "effects/cubes/FxRandomTable.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"
#include "scene/FxMath.h"

// The side of a box that the end turn brings to the front.
enum class FxCubeSide { kLeft, kRight, kTop, kBottom, kNone };

struct FxCubeSpinEnd {
    FxCubeSide side = FxCubeSide::kNone;  // the face that shows B
    FxVec3 turn{0.0f, 0.0f, 0.0f};        // the box's turn over the transition
};

// The B face and the turn for RotationAxisX and q (0 or 1); other axes: no turn, no B face.
FxCubeSpinEnd FxCubeSpinEndOf(std::uint16_t axis, int q);

class CFxCubeSpin : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 4;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

    // The table's counter: where the last build left it.
    std::uint32_t Counter() const { return m_table.Counter(); }

private:
    // Reset by every build, so every preparation gives the same shuffle and senses.
    CFxLcgTable m_table = FxRandomTable();
};
