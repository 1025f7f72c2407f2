#pragma once

// A sheet that rolls up on a cylinder behind a curl line moving across it: the page
// family's body. Lengths are in units of the surface width; the direction beta is the
// way the curl travels, the sign of the progress the side it rolls to (+1 towards the
// camera, -1 away from it).

#include <cstdint>

#include "effects/shared/CFxBody.h"
#include "fxcore/FxElementRef.h"

enum class FxCurlProgress { kLinear, kEased };

class CFxBodyPageCurl : public CFxBody {
public:
    // progress is required (without it the sheet stays flat); direction and radius may be
    // null (0, and the radius of SetRoll).
    CFxBodyPageCurl(CFxVec2Value* size, CFxMaterial* material, CFxFloatValue* progress, CFxFloatValue* direction,
                    CFxFloatValue* radius);

    // FX_EVENT_STAGE_READY fixes the radius limits and the initial cell budget.
    int Notify(std::uint32_t event, void* argument) override;
    void InitShape() override;
    int ShapeReset(float t) override;
    void GetPoint(float u, float v, float* vertex) override;

    // Radius in widths; the sheet wraps `turns` full turns before it leaves the roll.
    void SetRoll(float radius, float turns);
    // Margin in pixels added to the travel.
    void SetOffset(float x, float y) {
        m_offset_x = x;
        m_offset_y = y;
    }
    void SetProgressCurve(FxCurlProgress curve) { m_linear = curve == FxCurlProgress::kLinear ? 1 : 0; }
    void SetAdaptiveComplexity(bool adaptive) { m_adaptive = adaptive ? 1 : 0; }

    void LimitRadius();
    // Cell counts that keep the triangle diagonals along the curl line within the
    // buffers made when the stage became ready.
    void ChooseComplexity();

    float GetRadius() const { return m_radius; }
    float GetRollAngle() const { return m_roll_angle; }
    float GetSpiralStep() const { return m_spiral_step; }
    float GetMinimumRadius() const { return m_minimum_radius; }
    float GetSide() const { return m_side; }
    int GetComplexityRuns() const { return m_complexity_runs; }
    CFxFloatValue* GetProgress() const { return m_progress.Get(); }
    CFxFloatValue* GetDirection() const { return m_direction.Get(); }
    FxVec2 GetOffset() const { return {m_offset_x, m_offset_y}; }
    bool IsProgressLinear() const { return m_linear != 0; }
    bool IsComplexityAdaptive() const { return m_adaptive != 0; }

private:
    FxElementRef<CFxFloatValue> m_progress;
    FxElementRef<CFxFloatValue> m_direction;
    FxElementRef<CFxFloatValue> m_radius_source;
    float m_roll_angle = 0.0f;
    float m_offset_x = 0.0f, m_offset_y = 0.0f;
    std::uint32_t m_adaptive = 1;
    std::uint32_t m_linear = 1;
    float m_side = 1.0f;
    float m_curl_line = 0.0f;
    float m_tail_along = 0.0f, m_tail_depth = 0.0f;
    float m_cos_alpha = 1.0f, m_sin_alpha = 0.0f;
    float m_beta = 0.0f, m_sin_beta = 0.0f, m_cos_beta = 1.0f;
    float m_extent = 1.0f;
    float m_margin = 0.0f;
    float m_radius = 0.1f;
    float m_minimum_radius = 0.01f;
    float m_spiral_step = 0.0f;
    float m_aspect = 0.75f;
    std::uint16_t m_initial_cols = 1, m_initial_rows = 1;
    std::uint32_t m_initial_vertices = 4, m_initial_indices = 6;
    float m_cached_progress = -1.0f, m_cached_beta = -1.0f, m_cached_radius = -1.0f;
    float m_cached_aspect = -1.0f;
    int m_complexity_runs = 0;
};
