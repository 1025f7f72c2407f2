#pragma once

// Places a light once per frame (pass 0) and switches it on through a light slot of the
// stage. A light whose opacity is 0 is not placed and stays off for that frame; opacity
// only decides whether a light shines, it never dims it.

#include "scene/CFxLight.h"
#include "scene/CFxTransformNode.h"

class CFxD3D7LightSlot;

class CFxLightNode : public CFxTransformNode {
public:
    CFxLightNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* opacity, CFxLight* light);

    // FX_EVENT_STAGE_READY reserves a light slot; when the stage has none free,
    // FX_ERR_STAGE_RESOURCES is recorded and the result is 0. FX_EVENT_STAGE_LOST frees it.
    int Notify(std::uint32_t event, void* argument) override;
    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;

    CFxLight* GetLight() const { return m_light.Get(); }
    CFxD3D7LightSlot* GetSlot() const { return m_slot; }

private:
    FxElementRef<CFxLight> m_light;
    CFxD3D7LightSlot* m_slot = nullptr;
};
