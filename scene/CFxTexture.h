#pragma once

// The family base of texture sources (the pictures materials put on meshes). A texture
// creates its device texture on FX_EVENT_STAGE_READY, frees it on FX_EVENT_STAGE_LOST
// and on Select binds it to a texture stage and gives the rectangle of the used part.
// The plain class is a texture whose owner fills the members itself; the sources
// (video, still picture, picture from an object file, AVI clip) derive from it.

#include <cstdint>

#include "fxcore/FxTexCoordRect.h"
#include "scene/CFxSceneElement.h"
#include "scene/FxDrawContext.h"

struct FxStageTexture;

class CFxTexture : public CFxSceneElement {
public:
    CFxTexture() = default;

    // STAGE_READY (FxStageReadyArgs*): CreateResources when not created. STAGE_LOST
    // (CFxStage*): ReleaseResources when created.
    int Notify(std::uint32_t event, void* argument) override;
    // Sets the filter (point when the frame has FX_RENDER_NO_AA_FRAME, else the linear
    // flag) and binds the texture; out = the rectangle. 1.
    virtual int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage);
    // The blend mode for CFxStage::SetTextureBlend; any of bits 0-3 set makes a mesh
    // translucent, 16 is "no blend".
    virtual std::uint32_t GetFlags();
    // Non-zero on success; the plain texture has nothing to create.
    virtual int CreateResources(const FxStageReadyArgs& ready);
    // Deletes the stage texture and its companion; created = 0.
    virtual void ReleaseResources(CFxStage* stage);

    void SetLinear(std::uint32_t linear) { m_linear = linear; }
    std::uint32_t GetLinear() const { return m_linear; }
    void SetMip(std::uint32_t mip) { m_mip = mip; }
    std::uint32_t GetMip() const { return m_mip; }
    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    std::uint16_t GetAlphaFormat() const { return m_format_b; }
    std::uint16_t GetBitsPerPixel() const { return m_bits; }
    FxStageTexture* GetStageTexture() const { return m_texture; }
    const FxTexCoordRect& GetRect() const { return m_rect; }
    bool IsCreated() const { return m_created != 0; }

protected:
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint16_t m_format_b = 0;  // 0, or 8 for a 32-bit picture whose alpha is used
    std::uint16_t m_bits = 0;      // bits per pixel of the picture
    std::uint32_t m_mip = 0;
    std::uint32_t m_linear = 0;
    FxStageTexture* m_texture = nullptr;
    FxStageTexture* m_companion = nullptr;  // released with the texture
    std::uint16_t m_texture_size[2] = {0, 0};
    FxTexCoordRect m_rect = FxEmptyTexCoordRect();
    std::uint32_t m_created = 0;
};
