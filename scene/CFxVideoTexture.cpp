/*
 * Shows a live source frame as a stage texture. CreateResources makes the texture when the stage
 * is ready. Each FX_EVENT_FRAME marks it stale and asks the driver to prefetch the source. Select
 * uploads the source only while it is stale and then binds the texture, so uploads happen at most
 * once per frame and only for frames where the texture is selected.
 */
#include "scene/CFxVideoTexture.h"

#include <cmath>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxSettingsBlock.h"
#include "scene/CFxRenderDriver.h"

CFxVideoTexture::CFxVideoTexture(CFxRenderDriver* driver, FxFrameSize frame_size, std::uint16_t bits_per_pixel,
                                 int source_index, std::uint32_t mip)
    : m_driver(driver), m_source_index(source_index) {
    m_width = frame_size.width;
    m_height = frame_size.height;
    m_bits = bits_per_pixel;
    m_mip = mip;
}

int CFxVideoTexture::Notify(std::uint32_t event, void* argument) {
    const int result = CFxTexture::Notify(event, argument);
    if (event == FX_EVENT_FRAME) {
        // The texture is marked stale even before it exists, and the upload waits for the next
        // Select.
        m_stale = 1;
        if (m_driver && m_texture && argument)
            m_driver->PrefetchSource(*static_cast<const FxDrawContext*>(argument), m_source_index, m_texture);
    }
    return result;
}

int CFxVideoTexture::Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) {
    if (m_stale && m_driver && m_texture) {
        m_driver->UploadSource(context, m_source_index, m_texture);
        m_stale = 0;
    }
    // Frames flagged FX_RENDER_NO_AA_FRAME always use filter 0, whatever m_linear holds.
    const std::int32_t filter = (context.frame_flags & FX_RENDER_NO_AA_FRAME) ? 0 : static_cast<std::int32_t>(m_linear);
    context.stage->SetTextureFilter(texture_stage, 0, filter, m_mip ? 3 : 0);
    context.stage->SetFieldTexture(texture_stage, m_texture, m_field_offset);
    *out = m_rect;
    return 1;
}

int CFxVideoTexture::CreateResources(const FxStageReadyArgs& ready) {
    m_created = 1;
    m_texture_size[0] = m_width;
    m_texture_size[1] = m_height;
    std::int32_t levels = static_cast<std::int32_t>(m_mip);
    if (ready.stage->CreateTexture(m_texture_size, m_bits, m_format_b, &levels, 1, &m_texture, &m_rect) != 0 ||
        !m_texture) {
        FxReportError(FX_ERR_TEXTURE_CREATE);
        return 0;
    }
    if (ready.format)
        m_rect.trailing[0] *= ready.format->pixel_aspect;
    // One picture line in texture units: the v span between corners 0 and 2 divided by the height.
    // For example, a span of 1.0 over 480 lines gives 1/480. A zero height gives 0 instead of
    // dividing.
    m_field_offset = m_height ? std::fabs(m_rect.corner[2].v - m_rect.corner[0].v) / m_height : 0.0f;
    return 1;
}
