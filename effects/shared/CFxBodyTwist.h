#pragma once

// A strip that turns about its long (vertical) axis row by row: row v is turned by -v T,
// so the top turns the whole angle and the bottom stays. Stop rules make the lower rows
// stay flat until the turn reaches a level.

#include <vector>

#include "effects/shared/CFxBody.h"
#include "fxcore/FxElementRef.h"

// Replacement for u given (u, v, data), blended in by the formation amount.
using FxFormationCallback = float (*)(float u, float v, float data);

// Stop fraction marking the rule of the second half: the strip turns as a whole once
// |T| reaches |L|, rows catching up in order before.
inline constexpr float kFxTwistSecondHalf = -2.0f;

struct FxTwistInputs {
    CFxFloatValue* turn = nullptr;       // T at t, radians (0 without)
    CFxVec3Value* offset = nullptr;      // (ox, oy, oz) at t
    CFxFloatValue* formation = nullptr;  // weight of the callback at t (0 without)
    CFxFloatValue* scale = nullptr;      // height scale at t (1 without)
};

// How far merged cells may stray from the surface: across merged rows (the edges of the
// strip, where a gap between strips shows), and across merged columns (inside it).
struct FxFollowTwist {
    float rows = 0.0f;
    float columns = 0.0f;
};

class CFxBodyTwist : public CFxBody {
public:
    CFxBodyTwist(CFxVec2Value* size, CFxMaterial* material, const FxTwistInputs& inputs);

    int Notify(std::uint32_t event, void* argument) override;
    void InitShape() override;
    int ShapeReset(float t) override;
    void GetPoint(float u, float v, float* vertex) override;
    // GetPoint over the grid, with each row's angle and its sines and cosines taken once.
    void FillVertices(float width, float height, float* vertices) override;

    // Any non-zero mode applies the stop rules with level L.
    void SetStop(std::uint32_t mode, float level) {
        m_stop_mode = mode;
        m_stop_level = level;
    }
    void SetFormation(FxFormationCallback callback, float data) {
        m_callback = callback;
        m_callback_data = data;
    }
    float GetStopFraction() const { return m_stop_fraction; }
    // With shading the same all over the strip (no highlight, lighting saturated), the
    // cells may follow the twist: rows merge where the angle runs evenly and turns little,
    // columns where every band turns little, while no point of the merged cells strays
    // more than the tolerance (scene units) off the twisted surface. The vertices stay
    // those of the full grid; a tolerance of 0 (the default) keeps every row or column.
    void SetFollowTwist(const FxFollowTwist& follow) { m_follow = follow; }
    // The grid rows the cells of the last shape lie between (from the top, ending with the
    // last row) and the grid columns each cell spans; empty and 1 without SetFollowTwist.
    const std::vector<std::uint32_t>& GetBandRows() const { return m_band_rows; }
    std::uint32_t GetColumnStep() const { return m_column_step; }

private:
    // What every point of row v shares.
    struct Row {
        float v;
        float cosine, sine;                // of the row's angle
        float normal_cosine, normal_sine;  // of the angle of its normal
    };
    float RowAngle(float v) const;
    Row MakeRow(float v) const;
    void WritePoint(float u, const Row& row, float* vertex) const;
    // The triangles of the cells that follow the twist, front and back, over the grid's
    // vertices, from each grid row's angle (m_row_angles, from the top).
    void FollowTwist();

    FxElementRef<CFxFloatValue> m_turn;
    FxElementRef<CFxVec3Value> m_offset_input;
    FxElementRef<CFxFloatValue> m_formation;
    FxElementRef<CFxFloatValue> m_scale_input;
    std::uint32_t m_stop_mode = 0;
    float m_stop_level = 0.0f;
    float m_stop_fraction = 1.0f;
    float m_callback_data = 100.0f;
    FxFormationCallback m_callback = nullptr;
    float m_cached_turn = -1.0f;
    FxVec3 m_offset{0.0f, 0.0f, 1.0f};
    float m_amount = 0.0f;
    float m_scale = 1.0f;
    FxFollowTwist m_follow;
    std::vector<float> m_row_angles;
    std::vector<std::uint32_t> m_band_rows;
    std::uint32_t m_column_step = 1;
};
