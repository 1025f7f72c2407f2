/*
 * Prepare records the format, lets the subclass's BuildScene fill the scene, clears the cached
 * mixer and broadcasts the prepare event. RenderFrame broadcasts the render event and mixes,
 * through converted working frames when m_converting is set.
 */
#include "effects/alpha/CFxAlphaStage.h"

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "runtime/Zrl.h"

namespace {

constexpr std::int32_t kAccepted[] = {FX_PIXFMT_RGB32, FX_PIXFMT_YUV422, FX_PIXFMT_RGB24, kFxPixfmtListEnd};

}  // namespace

CFxAlphaStage::CFxAlphaStage() { m_accepted = kAccepted; }

int CFxAlphaStage::Prepare(const FxVideoFormat* format, const FxEffectParams* params) {
    SetPrepareRecord(format);
    if (!BuildScene(&m_format, params)) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    // Cleared so the next MixFrame picks a mixer for the newly prepared format.
    m_mixer = nullptr;
    FxVideoFormat prepared = m_format;
    if (!BroadcastToChildren(FX_EVENT_PREPARE, &prepared)) {
        // Release undoes what BuildScene built before the failure is reported.
        Release();
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    return 1;
}

int CFxAlphaStage::RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) {
    FxFrameSet* mixed = frames;
    if (m_converting) {
        ZrlConvertImage(&m_working.a, &frames->a);
        ZrlConvertImage(&m_working.b, &frames->b);
        mixed = &m_working;
    }
    // The render broadcast's result is not checked; only the mix decides the return.
    BroadcastToChildren(FX_EVENT_RENDER, const_cast<FxFrameRecord*>(record));
    const int result = MixFrame(record, mixed);
    if (result && m_converting)
        ZrlConvertImage(&frames->out, &m_working.out);
    return result;
}

int CFxAlphaStage::Release() {
    ReleaseChildren();
    m_mixer = nullptr;
    return 1;
}

void CFxAlphaStage::ReleaseChildren() {
    BroadcastToChildren(FX_EVENT_RELEASE, nullptr);
    CFxSceneBase::ReleaseChildren();
}
