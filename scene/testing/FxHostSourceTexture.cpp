/*
 * Makes the device texture at the frame size on the stage-ready event and frees it on stage-lost.
 * Each Select uploads the host frame for m_source into it through the driver saved at stage-ready,
 * then binds it without filtering.
 */
#include "scene/testing/FxHostSourceTexture.h"

#include "fxcore/CFxStage.h"
#include "scene/CFxMaterial.h"

int FxHostSourceTexture::Notify(std::uint32_t event, void* argument) {
    if (event == FX_EVENT_STAGE_READY && !m_texture) {
        auto* args = static_cast<FxStageReadyArgs*>(argument);
        m_driver = args->driver;
        std::uint16_t size[2] = {args->format->width, args->format->height};
        // A texture is made only when none exists; CreateTexture returning 0 counts as success.
        return args->stage->CreateTexture(size, 32, 0, nullptr, 0, &m_texture, &m_rect) == 0 ? 1 : 0;
    }
    if (event == FX_EVENT_STAGE_LOST && m_texture)
        static_cast<CFxStage*>(argument)->DeleteTexture(&m_texture, nullptr);
    return 1;
}

int FxHostSourceTexture::Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) {
    // Before any stage-ready event m_driver is null, so nothing is uploaded, but the texture is
    // still bound and m_rect copied out.
    if (m_driver && m_texture)
        m_driver->UploadSource(context, m_source, m_texture);
    context.stage->SetTexture(texture_stage, m_texture);
    context.stage->SetTextureFilter(texture_stage, 0, 0, 0);
    *out = m_rect;
    return 1;
}

std::uint32_t FxHostSourceTexture::GetFlags() { return kFxBlendNone; }
