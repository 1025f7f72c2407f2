/*
 * Sets up the base shared by render drivers. Open checks the host pixel format against the
 * accepted list and, when it is missing, allocates three working frames in the list's first
 * format. Child elements receive broadcast events and are released when the driver is destroyed,
 * and the working frames are freed there too.
 */
#include "scene/CFxSceneBase.h"

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

CFxSceneBase::CFxSceneBase() = default;

CFxSceneBase::~CFxSceneBase() {
    ReleaseChildren();
    FreeWorking();
}

int CFxSceneBase::Open(const FxVideoFormat* format) {
    m_format = *format;
    // A null list accepts any format; otherwise the scan stops at kFxPixfmtListEnd.
    bool found = m_accepted == nullptr;
    for (const std::int32_t* p = m_accepted; p && *p != kFxPixfmtListEnd; ++p)
        found = found || *p == format->pixel_format;
    m_converting = found ? 0 : 1;
    if (!m_converting)
        return 1;
    // The size stays the host's, but the pixel format switches to the first accepted one, which
    // the working frames use.
    m_format.pixel_format = m_accepted[0];
    const int w = m_format.width;
    const int h = m_format.height;
    if (!m_working.a.Allocate(w, h, m_format.pixel_format, 0) || !m_working.b.Allocate(w, h, m_format.pixel_format, 0) ||
        !m_working.out.Allocate(w, h, m_format.pixel_format, 0)) {
        // All three are freed and converting reset, so a partial allocation never survives.
        FreeWorking();
        m_converting = 0;
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    return 1;
}

int CFxSceneBase::Close() {
    // Close frees only when converting; the destructor frees regardless.
    if (m_converting)
        FreeWorking();
    return 1;
}

void CFxSceneBase::FreeWorking() {
    for (FxFrameDesc* frame : {&m_working.a, &m_working.b, &m_working.out}) {
        if (frame->pixels)
            frame->Free();
        // Nulled in every case, so a second call skips Free.
        frame->pixels = nullptr;
    }
}

int CFxSceneBase::BroadcastToChildren(std::uint32_t event, void* argument) {
    int result = 1;
    for (UINT i = 0; i < m_children.GetCount(); ++i)
        result &= FxNotifyElement(static_cast<CFxSceneElement*>(m_children.GetAt(i)), event, argument);
    return result;
}

void CFxSceneBase::ReleaseChildren() {
    for (UINT i = 0; i < m_children.GetCount(); ++i)
        FxReleaseRef(static_cast<CFxSceneElement*>(m_children.GetAt(i)));
    m_children.RemoveAll();
}

int CFxSceneBase::AddChild(CFxSceneElement* child) {
    if (m_children.Add(child) < 0)
        return 0;
    // The reference is taken only once Add has succeeded, so a failed add leaves the count
    // untouched.
    FxAssignRef<CFxSceneElement>(nullptr, child);
    return 1;
}

void CFxSceneBase::SetPrepareRecord(const FxVideoFormat* format) {
    m_format.active_x = format->active_x;
    m_format.active_y = format->active_y;
    m_format.active_width = format->active_width;
    m_format.active_height = format->active_height;
    m_format.duration = format->duration;
    m_format.stage_mode = format->stage_mode;
    m_format.flags = format->flags;
}
