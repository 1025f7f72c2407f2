/*
 * Base texture behaviour: creation and release follow the stage's ready and lost events, and
 * Select binds the stage texture and gives the rectangle.
 */
#include "scene/CFxTexture.h"

#include "fxcore/CFxStage.h"
#include "fxcore/FxSettingsBlock.h"

int CFxTexture::Notify(std::uint32_t event, void* argument) {
    // The created flag guards both events, so a repeated READY does not create twice and LOST
    // releases only after a create.
    if (event == FX_EVENT_STAGE_READY && !m_created)
        return CreateResources(*static_cast<const FxStageReadyArgs*>(argument));
    if (event == FX_EVENT_STAGE_LOST && m_created)
        ReleaseResources(static_cast<CFxStage*>(argument));
    return 1;
}

int CFxTexture::Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) {
    const std::int32_t filter = (context.frame_flags & FX_RENDER_NO_AA_FRAME) ? 0 : static_cast<std::int32_t>(m_linear);
    context.stage->SetTextureFilter(texture_stage, 0, filter, m_mip ? 3 : 0);
    context.stage->SetTexture(texture_stage, m_texture);
    *out = m_rect;
    return 1;
}

std::uint32_t CFxTexture::GetFlags() { return 16; }

int CFxTexture::CreateResources(const FxStageReadyArgs&) {
    m_created = 1;
    return 1;
}

void CFxTexture::ReleaseResources(CFxStage* stage) {
    if (m_texture || m_companion)
        stage->DeleteTexture(&m_texture, &m_companion);
    // Clearing the flag lets the next STAGE_READY create again.
    m_texture = nullptr;
    m_companion = nullptr;
    m_created = 0;
}
