#pragma once

// The rippled picture: a grid whose points rise toward the camera in rings about a centre.
// A point at distance r from the centre (r in picture heights) has the wave phase
// p = F - r / D, F the front at t and D the largest distance from the centre; only points
// with 0 <= p < Y (the band) leave the plane, to z = -sin²(p k) A, A the amplitude at t.
// The surface writes its own normals: the true normals of that shape.

#include <cstdint>
#include <vector>

#include "effects/shared/CFxBody.h"
#include "fxcore/FxElementRef.h"

class CFxRippleSurface : public CFxBody {
public:
    CFxRippleSurface(CFxVec2Value* size, CFxMaterial* material, CFxVec3Value* position = nullptr,
                     CFxFloatValue* scale = nullptr, CFxFloatValue* opacity = nullptr);

    // front: F at t; amplitude: A at t (either may be null: 0); centre in the unit square;
    // limit: Y; wave_number: k, radians of wave per unit of phase.
    void SetWave(CFxFloatValue* front, CFxFloatValue* amplitude, float centre_x, float centre_y, float limit,
                 float wave_number);
    // Takes its points from `leader`, shaped before it in each frame, whenever the leader's
    // last points are the ones this surface would write (the same wave, size and grid).
    void SharePointsOf(CFxRippleSurface* leader);

    // The body's and each present track's; the AND.
    int Notify(std::uint32_t event, void* argument) override;
    // Each quarter of the grid has its cells split across the direction to the centre.
    void BuildIndices(std::uint16_t* indices, std::uint16_t* back_indices, std::uint32_t diagonal) override;
    void InitShape() override;
    // Reads size, amplitude and front at t; non-zero when any changed.
    int ShapeReset(float t) override;
    void GetPoint(float u, float v, float* vertex) override;
    // GetPoint over the grid; each point's offset from the centre is kept until the size or
    // the centre changes.
    void FillVertices(float width, float height, float* vertices) override;

    float GetRadiusScale() const { return m_radius_scale; }
    float GetNormalDepth() const { return m_normal_depth; }
    float GetAspect() const { return m_aspect; }

private:
    // A point's offset from the centre (x in heights) and its distance r.
    struct Reach {
        float dx, dy, r;
    };
    void ResetSize(const FxVec2& size);
    Reach ReachOf(float u, float v) const;
    void WritePoint(float u, float v, const Reach& reach, float* vertex) const;
    // What the points depend on beyond the grid; the same bits give the same points.
    struct Shape {
        float front, amplitude, width, height, centre_x, centre_y, limit, wave_number;
    };
    Shape CurrentShape() const;
    // Copies the leader's positions and normals into `vertices` when they are this
    // surface's points; false otherwise.
    bool CopyLeader(float* vertices) const;

    FxElementRef<CFxFloatValue> m_front;
    FxElementRef<CFxFloatValue> m_amplitude;
    float m_centre_x = 0.5f, m_centre_y = 0.5f;
    float m_limit = 0.0f;
    float m_cached_amplitude = -1.0f;
    float m_cached_front = -1.0f;
    FxVec2 m_shape_size{-1.0f, -1.0f};
    float m_radius_scale = 1.0f;     // D
    float m_aspect = 1.0f;           // W / H
    float m_normal_depth = 0.0f;     // q: the z part of the unnormalised normal, D H / k
    float m_wave_number = 6.2831855f;  // k
    std::vector<Reach> m_reach;        // per grid point, rows from v = 1 down; empty: to be made
    std::uint32_t m_reach_cols = 0;    // the grid's columns when it was made
    FxElementRef<CFxRippleSurface> m_leader;
    bool m_filled = false;  // m_filled_shape holds the shape of the points in the buffer
    Shape m_filled_shape{};
};
