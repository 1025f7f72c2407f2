#pragma once

// The family base of texture sources (the pictures materials put on meshes). A texture
// creates its device texture on FX_EVENT_STAGE_READY, frees it on FX_EVENT_STAGE_LOST
// and on Select binds it to a texture stage and gives the rectangle of the used part.

#include <cstdint>

#include "scene/CFxSceneElement.h"
#include "scene/FxDrawContext.h"
#include "scene/FxTexCoordRect.h"

class CFxTexture : public CFxSceneElement {
public:
    virtual int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) = 0;
    // The blend mode for CFxStage::SetTextureBlend; any of bits 0-3 set makes a mesh
    // translucent, 16 is "no blend".
    virtual std::uint32_t GetFlags() = 0;
};
