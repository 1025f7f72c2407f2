#pragma once

// A live source frame (A or B) of the transition as a texture: uploaded from the host's
// frame at most once per frame, and only when a mesh draws with it.

#include "runtime/FxFrameDesc.h"
#include "scene/CFxTexture.h"

class CFxRenderDriver;

class CFxVideoTexture : public CFxTexture {
public:
    // source_index: 0 = A, 1 = B. Linear filtering is off until SetLinear.
    CFxVideoTexture(CFxRenderDriver* driver, FxFrameSize frame_size, std::uint16_t bits_per_pixel, int source_index,
                    std::uint32_t mip);

    // FX_EVENT_FRAME (FxDrawContext*) marks the texture stale and hints the driver to
    // prefetch the source.
    int Notify(std::uint32_t event, void* argument) override;
    // Uploads the source when stale, then binds for field rendering.
    int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) override;
    // Fails with FX_ERR_TEXTURE_CREATE recorded when the stage gives no texture.
    int CreateResources(const FxStageReadyArgs& ready) override;

    float GetFieldOffset() const { return m_field_offset; }

private:
    CFxRenderDriver* m_driver;
    int m_source_index;
    std::uint32_t m_stale = 1;
    float m_field_offset = 0.0f;  // one picture line in texture units
};
