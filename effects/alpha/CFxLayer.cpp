/*
 * Drives a layer through preparation and rendering. Notify maps stage events to Prepare and
 * Release; Prepare sizes the drawing through the subclass's SetFormat and adds a converted frame
 * when the prepared format is not RGB32; Render has the subclass Draw. An animated layer draws on
 * every request, while a static one draws once after each Prepare and then hands out field views
 * of that drawing.
 */
#include "effects/alpha/CFxLayer.h"

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxSettingsBlock.h"
#include "runtime/Zrl.h"

void FxFreeFrame(FxFrameDesc& frame) {
    if (frame.pixels)
        frame.Free();
    frame.pixels = nullptr;
}

CFxLayer::~CFxLayer() { FreeConverted(); }

void CFxLayer::FreeConverted() {
    FxFreeFrame(m_converted);
    m_converting = 0;
}

int CFxLayer::Notify(std::uint32_t event, void* argument) {
    switch (event) {
    case FX_EVENT_PREPARE:
        return Prepare(static_cast<const FxVideoFormat*>(argument));
    case FX_EVENT_STAGE_READY:
        return Prepare(static_cast<FxStageReadyArgs*>(argument)->format);
    case FX_EVENT_RELEASE:
    case FX_EVENT_STAGE_LOST:
        Release();
        return 1;
    default:
        return 1;
    }
}

const FxFrameDesc* CFxLayer::GetFrame(float t, std::uint32_t flags) {
    FxFrameRecord request;
    request.t = t;
    request.flags = flags;
    return Render(request);
}

int CFxLayer::Prepare(const FxVideoFormat* format) {
    FxVideoFormat own = *format;
    if (m_static && (format->flags & FX_RENDER_FIELDS)) {
        // A static drawing serves both fields: it is drawn once for the whole frame.
        own.height = static_cast<std::uint16_t>(format->height * 2);
        // Example: a 288-line field format prepares one 576-line drawing, with the active rows
        // doubled alike.
        own.active_y = static_cast<std::uint16_t>(format->active_y * 2);
        own.active_height = static_cast<std::uint16_t>(format->active_height * 2);
        own.flags &= ~FX_RENDER_FIELDS;
    }
    if (!SetFormat(&own)) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    // Cleared so a static layer draws again into the new frame.
    m_drawn = 0;
    FreeConverted();
    if (own.pixel_format != FX_PIXFMT_RGB32) {
        if (!m_converted.Allocate(m_frame.width, m_frame.height, own.pixel_format, 0)) {
            m_converted.pixels = nullptr;
            FxReportError(FX_ERR_NO_MEMORY);
            return 0;
        }
        m_converting = 1;
    }
    return 1;
}

void CFxLayer::Release() { FreeConverted(); }

const FxFrameDesc* CFxLayer::Render(const FxFrameRecord& request) {
    if (!m_frame.pixels)
        return nullptr;
    if (!m_static) {
        // A failed draw is recorded, yet the frame is still returned with its previous contents.
        if (!Draw(request))
            FxReportError(FX_ERR_FAILED);
        if (m_converting) {
            ZrlConvertImage(&m_converted, &m_frame);
            return &m_converted;
        }
        return &m_frame;
    }
    if (!m_drawn) {
        FxFrameRecord whole = request;
        whole.flags &= ~FX_RENDER_FIELDS;
        if (!Draw(whole))
            FxReportError(FX_ERR_FAILED);
        if (m_converting)
            ZrlConvertImage(&m_converted, &m_frame);
        m_fields[0] = m_converting ? m_converted : m_frame;
        m_fields[1] = m_fields[0];
        if (request.flags & FX_RENDER_FIELDS) {
            // Field views take every second row: a 576-row drawing of stride 2880 gives two
            // 288-row views of stride 5760, the second starting 2880 bytes in.
            m_fields[0].height /= 2;
            m_fields[0].stride *= 2;
            m_fields[1] = m_fields[0];
            m_fields[1].pixels += m_fields[0].stride / 2;
        }
        m_drawn = 1;
    }
    return (request.flags & FX_RENDER_FIELD2) ? &m_fields[1] : &m_fields[0];
}
