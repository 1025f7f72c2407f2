#pragma once

// The base of every node: position, Euler rotation, uniform and per-axis scale and
// opacity tracks, and the node's matrix cached per time.
//
// A node's matrix is scale, then rotation about x, y and z, then translation; its world
// matrix is its own times its parent's.

#include "fxcore/FxElementRef.h"
#include "scene/CFxValue.h"
#include "scene/FxDrawContext.h"

class CFxTransformNode : public CFxSceneElement {
public:
    // Every track may be null: no motion, scale 1, opacity 1.
    CFxTransformNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale, CFxFloatValue* opacity);

    // Forwards to the five tracks; FX_EVENT_FRAME forgets the cached matrix.
    int Notify(std::uint32_t event, void* argument) override;
    virtual void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) = 0;
    // out = the node's matrix at t x parent.
    virtual void GetMatrix(FxMatrix* out, const FxMatrix& parent, float t);

    void SetPosition(CFxVec3Value* track) { m_position.Assign(track); }
    void SetRotation(CFxVec3Value* track) { m_rotation.Assign(track); }
    void SetScale(CFxFloatValue* track) { m_scale.Assign(track); }
    void SetAxisScale(CFxVec3Value* track) { m_axis_scale.Assign(track); }
    void SetOpacity(CFxFloatValue* track) { m_opacity.Assign(track); }
    CFxVec3Value* GetPosition() const { return m_position.Get(); }
    CFxVec3Value* GetRotation() const { return m_rotation.Get(); }
    CFxFloatValue* GetScale() const { return m_scale.Get(); }
    CFxFloatValue* GetOpacity() const { return m_opacity.Get(); }

protected:
    // The scale tracks applied to the rows of m at t.
    void ApplyScales(FxMatrix* m, float t);
    // opacity x the opacity track at t (unchanged without one).
    float Fade(float opacity, float t);

    FxElementRef<CFxVec3Value> m_position;
    FxElementRef<CFxVec3Value> m_rotation;
    FxElementRef<CFxFloatValue> m_scale;
    FxElementRef<CFxVec3Value> m_axis_scale;
    FxElementRef<CFxFloatValue> m_opacity;
    FxMatrix m_node_matrix = FxIdentityMatrix();
    float m_cached_t = -1.0f;
};
