/*
 * Drives a scene of elements onto a stage from the common library. Open checks the format, reads
 * the stage's antialiasing caps and, for RGB24 output, allocates an RGB32 working image. Prepare
 * builds the scene, tells the elements the stage is ready and registers the scene, so that another
 * driver taking the stage over calls FxStageLostCallback. RenderFrame takes the stage, broadcasts
 * the frame event, draws the passes in a fixed order and reads the image back. m_exclusive
 * serialises use of the stage, and the process lock guards DropStage against a frame in progress.
 */
#include "scene/CFxRenderDriver.h"

#include <cmath>
#include <mutex>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "platform/base/EdgeGuard.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"
#include "runtime/Zrl.h"
#include "scene/FxMath.h"

namespace {

// RGB32, YUV 4:2:2, RGB24: the formats the stage reads back into (RGB24 through an
// RGB32 working output).
constexpr std::int32_t kDriverFormats[] = {FX_PIXFMT_RGB32, FX_PIXFMT_YUV422, FX_PIXFMT_RGB24, kFxPixfmtListEnd};

// Used until Prepare knows the format's duration.
constexpr float kDefaultFrameStep = 1.0f / 60.0f;

FxMatrix Identity() {
    FxMatrix m{};
    for (int i = 0; i < 4; ++i)
        m(i, i) = 1.0f;
    return m;
}

}  // namespace

// The video black of ClearTarget is kFxVideoBlack (16/255 grey, alpha 1): a constant,
// so it needs no initialiser at load.

CFxRenderDriver::CFxRenderDriver()
    : m_frame_step(kDefaultFrameStep), m_aa_start(kDefaultFrameStep), m_aa_end(1.0f - kDefaultFrameStep),
      m_identity(Identity()) {
    // Open's CFxSceneBase check is expected to accept only formats on this list.
    m_accepted = kDriverFormats;
}

CFxRenderDriver::~CFxRenderDriver() {
    // A host that destroys an effect without unpreparing it must not leave the common
    // library a lost-stage routine pointing at freed memory.
    bool holds_stage;
    {
        std::lock_guard turn(CFxStageExclusive::ProcessLock());
        // Read under the process lock so it cannot change while a DropStage from another thread is
        // running.
        holds_stage = m_stage || m_registered;
    }
    if (holds_stage)
        Close();
    if (m_has_working_output)
        m_working_output.Free();
}

void CFxRenderDriver::RegisterScene(int claim) {
    const FxCommonEntryPoints* entries = FxCommonEntries();
    // The claim flag passes through unchanged to the common library, together with this driver as
    // the callback's data.
    if (entries && entries->FXSRegisterScene)
        entries->FXSRegisterScene(FxStageLostCallback, this, claim);
}

void CFxRenderDriver::DestroyStage() {
    const FxCommonEntryPoints* entries = FxCommonEntries();
    if (entries && entries->FXSDestroyStage)
        entries->FXSDestroyStage(m_stage);
    m_stage = nullptr;
}

int CFxRenderDriver::Open(const FxVideoFormat* format) {
    // A driver in the middle of converting refuses to open.
    if (!CFxSceneBase::Open(format) || m_converting) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    if (!AcquireStage()) {
        FxReportError(FX_ERR_NO_STAGE);
        return 0;
    }
    const zn::OnUnwind give_back([this] { ReleaseStage(); });
    m_options = kFxDriverDefaultOptions;
    // The stage is taken only to read its caps; the guard gives it back even if this throws.
    SetAntialiasCaps(m_stage->GetCaps());
    ReleaseStage();
    if (m_has_working_output) {
        m_working_output.Free();
        m_has_working_output = 0;
    }
    // The stage reads back only into RGB32 here, and RenderFrame converts the result into the
    // RGB24 output.
    if (m_format.pixel_format == FX_PIXFMT_RGB24) {
        if (!m_working_output.Allocate(m_format.width, m_format.height, FX_PIXFMT_RGB32, 0)) {
            FxReportError(FX_ERR_NO_MEMORY);
            return 0;
        }
        m_has_working_output = 1;
    }
    return 1;
}

void CFxRenderDriver::SetAntialiasCaps(std::uint32_t caps) {
    m_options &= ~(FX_DRIVER_AA_EXTRA_PASS | FX_DRIVER_FULLSCENE_AA);
    // Bit 1 of the caps allows the extra outline pass, and bit 2 allows full-scene antialiasing.
    if (caps & 1)
        m_options |= FX_DRIVER_AA_EXTRA_PASS;
    if (caps & 2)
        m_options |= FX_DRIVER_FULLSCENE_AA;
    DWORD force = 0;
    const DWORD no = 0;
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReadUserSetting({REG_DWORD, "Patches", "ForceFSAA", &force, sizeof(force), &no});
    // A nonzero user setting forces full-scene antialiasing and turns the extra pass off, whatever
    // the caps say; a missing setting reads as 0.
    if (force) {
        m_options &= ~FX_DRIVER_AA_EXTRA_PASS;
        m_options |= FX_DRIVER_FULLSCENE_AA;
    }
}

int CFxRenderDriver::Prepare(const FxVideoFormat* format, const FxEffectParams* params) {
    SetPrepareRecord(format);
    m_source_ends = kFxSourceEndsBoth;
    if (!BuildScene(&m_format, params)) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    if (!AcquireStage()) {
        FxReportError(FX_ERR_NO_STAGE);
        return 0;
    }
    const zn::OnUnwind give_back([this] { ReleaseStage(); });
    if (!m_registered) {
        FxStageReadyArgs args{m_stage, &m_format, this};
        // The scene is registered only if every element accepted the ready event; otherwise the
        // lost event undoes what the others set up.
        m_registered = BroadcastEvent(FX_EVENT_STAGE_READY, &args) ? 1 : 0;
        if (m_registered)
            RegisterScene(1);
        else
            BroadcastEvent(FX_EVENT_STAGE_LOST, m_stage);
    }
    // Read before the stage is given back: from then on another driver may take the scene
    // over, which only means that the next frame sets the stage up again.
    const int registered = m_registered;
    ReleaseStage();
    // Example: a duration of 2 gives (1/30) / 2 = 1/60 of the effect's t range per step; a
    // duration of 0 keeps 1/60.
    m_frame_step = m_format.duration != 0.0f ? (1.0f / 30.0f) / m_format.duration : kDefaultFrameStep;
    // With a guard option, the first or last step of t is drawn without antialiasing (see
    // RenderFrame).
    m_aa_start = (m_options & FX_DRIVER_GUARD_START) ? m_frame_step : 0.0f;
    m_aa_end = (m_options & FX_DRIVER_GUARD_END) ? 1.0f - m_frame_step : 1.0f;
    return registered;
}

int CFxRenderDriver::AcquireStage() {
    m_exclusive.Take();
    const zn::OnUnwind give_back([this] { ReleaseStage(); });
    if (m_stage) {
        // Only a registered scene is told when another driver takes the stage over; the
        // drivers of one process share one stage object, so an unregistered one sets it up
        // again in case another driver set it up for its own format since.
        if (m_registered && m_stage->TestDevice() == 0) {
            m_stage->Activate();
            return 1;
        }
        // The device was lost or may have been set up by another driver: the scene lets go
        // of it and the stage is set up afresh.
        m_stage->Activate();
        if (m_registered) {
            // m_registered is tested again because elements handling the lost event may have
            // triggered DropStage, which clears it.
            BroadcastEvent(FX_EVENT_STAGE_LOST, m_stage);
            if (m_registered) {
                RegisterScene(0);
                m_registered = 0;
            }
        }
        m_stage->Close();
    } else {
        const FxCommonEntryPoints* entries = FxCommonEntries();
        m_stage = entries && entries->FXSCreateStage ? entries->FXSCreateStage() : nullptr;
        if (!m_stage) {
            m_exclusive.Give();
            FxReportError(FX_ERR_NO_STAGE);
            return 0;
        }
    }
    // The scene that holds the stage lets go of it before the stage is set up for this
    // driver (in one process that is the same stage object, so it would go on drawing on a
    // stage set up for another format).
    RegisterScene(1);
    RegisterScene(0);
    // A nonzero Init code closes and destroys the stage, so the next call creates a fresh one.
    const int code = m_stage->Init(&m_format);
    FxReportError(static_cast<DWORD>(code));
    if (code != 0) {
        m_stage->Close();
        DestroyStage();
        m_exclusive.Give();
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    if (m_scene) {
        FxStageReadyArgs args{m_stage, &m_format, this};
        // The new stage is announced only when a scene exists; Open runs before BuildScene and
        // takes this path without one.
        m_registered = BroadcastEvent(FX_EVENT_STAGE_READY, &args) ? 1 : 0;
        if (m_registered) {
            RegisterScene(1);
        } else {
            BroadcastEvent(FX_EVENT_STAGE_LOST, m_stage);
            m_stage->Deactivate();
            m_exclusive.Give();
            FxReportError(FX_ERR_FAILED);
            return 0;
        }
    }
    // This stage state is set only when the driver's options include FX_DRIVER_DEPTH_LESS.
    if (m_options & FX_DRIVER_DEPTH_LESS)
        m_stage->SetState(2, 2);
    return 1;
}

void CFxRenderDriver::ReleaseStage() {
    if (m_stage)
        m_stage->Deactivate();
    m_exclusive.Give();
}

int CFxRenderDriver::DropStage() {
    // Run by another thread (a claimant, or the listener for another program's claim), it
    // waits until this driver's frame is over instead of closing the stage under it.
    std::lock_guard turn(CFxStageExclusive::ProcessLock());
    // The stage may already be gone, and that counts as success.
    if (!m_stage)
        return 1;
    m_stage->Activate();
    int ok = 1;
    if (m_registered) {
        // Only the low bit of the broadcast result counts.
        ok = BroadcastEvent(FX_EVENT_STAGE_LOST, m_stage) & 1;
        RegisterScene(0);
        m_registered = 0;
    }
    const int code = m_stage->Close();
    DestroyStage();
    // The stage is destroyed whatever Close returned; the result is 1 only if the elements and
    // Close both succeeded.
    return ok && code == 0 ? 1 : 0;
}

// The data pointer is the driver passed to FXSRegisterScene.
int FxStageLostCallback(void* data) { return static_cast<CFxRenderDriver*>(data)->DropStage(); }

int CFxRenderDriver::BroadcastEvent(std::uint32_t event, void* argument) {
    int result = 1;
    // The &= notifies every element even after one fails; an empty reference is left to
    // FxNotifyElement.
    result &= FxNotifyElement(m_view.Get(), event, argument);
    result &= FxNotifyElement(m_scene.Get(), event, argument);
    result &= FxNotifyElement(m_ambient.Get(), event, argument);
    result &= FxNotifyElement(m_clear_color.Get(), event, argument);
    result &= FxNotifyElement(m_projection.Get(), event, argument);
    if (GetChildCount())
        result &= BroadcastToChildren(event, argument) ? 1 : 0;
    return result;
}

int CFxRenderDriver::ReleaseElements() {
    std::lock_guard turn(CFxStageExclusive::ProcessLock());
    int result = 1;
    // Elements are told the stage is lost only while registered, before the references are
    // dropped, so that each can free its stage resources first.
    if (m_registered && m_stage) {
        result = BroadcastEvent(FX_EVENT_STAGE_LOST, m_stage);
        RegisterScene(0);
        m_registered = 0;
    }
    m_scene.Reset();
    m_view.Reset();
    m_ambient.Reset();
    m_clear_color.Reset();
    m_projection.Reset();
    ReleaseChildren();
    return result;
}

int CFxRenderDriver::Release() {
    m_exclusive.Take();
    const zn::OnUnwind give_back([this] { ReleaseStage(); });
    if (m_stage) {
        m_stage->Activate();
        // Broadcast even when unregistered, so elements free stage resources before
        // ReleaseElements drops them.
        BroadcastEvent(FX_EVENT_STAGE_LOST, m_stage);
        if (m_registered) {
            RegisterScene(0);
            m_registered = 0;
        }
        m_stage->Deactivate();
    }
    m_exclusive.Give();
    return ReleaseElements();
}

int CFxRenderDriver::Close() {
    m_exclusive.Take();
    const zn::OnUnwind give_back([this] { m_exclusive.Give(); });
    // DropStage takes the process lock itself, and ReleaseElements does the same after the stage
    // is gone.
    if (m_stage)
        DropStage();
    m_exclusive.Give();
    ReleaseElements();
    if (m_has_working_output) {
        m_working_output.Free();
        m_has_working_output = 0;
    }
    return CFxSceneBase::Close();
}

void CFxRenderDriver::ClearTarget(float t, std::uint32_t trails) {
    // Trails keep the previous image and clear only depth.
    if (trails) {
        m_stage->ClearDepth();
        return;
    }
    // With no clear colour set, the target is cleared to video black.
    const FxColor c = FxEvaluateOr(m_clear_color.Get(), t, kFxVideoBlack);
    m_stage->Clear(c.r, c.g, c.b, c.a);
}

int CFxRenderDriver::RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) {
    if (m_converting || !m_scene) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    if (!AcquireStage()) {
        FxReportError(FX_ERR_NO_STAGE);
        return 0;
    }
    // An element that throws must leave neither the frame begun nor the stage taken.
    bool frame_begun = false;
    // The guard ends a begun frame and gives back the stage on every exit, including exceptions.
    const zn::OnUnwind give_back([&] {
        if (frame_begun)
            m_stage->EndFrame();
        ReleaseStage();
    });
    const float t = record->t;
    m_format.flags = record->flags;
    std::uint32_t pass_requests = 0;
    FxDrawContext context{};
    context.t = t;
    context.frame_flags = record->flags;
    context.params = record->params;
    context.pass = FX_PASS_SETUP;
    context.stage = m_stage;
    context.frames = frames;
    if (m_view && m_view->GetPosition()) {
        // Example: an eye at (3, 4, 0) gives an eye distance of 5.
        const FxVec3 eye = m_view->GetPosition()->Evaluate(t);
        context.eye_distance = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    }
    context.pass_requests = &pass_requests;

    // The frame event comes before BeginFrame so that elements can evaluate and set bits in
    // pass_requests to ask for the projected and translucent passes.
    if (!BroadcastEvent(FX_EVENT_FRAME, &context)) {
        ReleaseStage();
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    m_stage->BeginFrame(&m_format);
    frame_begun = true;
    bool extra_pass = false;
    // Antialiasing applies only inside [m_aa_start, m_aa_end]; outside it the frame is flagged so
    // elements can tell.
    if ((record->flags & FX_RENDER_ANTIALIAS) && m_aa_start <= t && t <= m_aa_end) {
        m_stage->SetAntialiasing((m_options & FX_DRIVER_FULLSCENE_AA) ? 1 : 0, 0);
        extra_pass = (m_options & FX_DRIVER_AA_EXTRA_PASS) != 0;
    } else {
        context.frame_flags |= FX_RENDER_NO_AA_FRAME;
        m_stage->SetAntialiasing(0, 0);
    }
    if (m_projection)
        m_projection->Apply(m_stage, t);
    // The projection is applied before the clear, and the ambient colour is set before any
    // drawing.
    ClearTarget(t, record->flags & FX_RENDER_TRAILS);
    if (m_ambient) {
        const FxColor ambient = m_ambient->Evaluate(t);
        m_stage->SetAmbientColor(ambient.r, ambient.g, ambient.b, ambient.a);
    }
    context.pass = FX_PASS_OPAQUE;
    // The camera draws once with the identity matrix, before the scene's passes.
    if (m_view)
        m_view->Draw(context, m_identity, 1.0f);

    auto draw_pass = [&](std::uint32_t pass) {
        m_stage->SetPass(pass);
        context.pass = pass;
        m_scene->Draw(context, m_identity, 1.0f);
    };
    // Setup and opaque always run; the projected and translucent passes run only when an element
    // asked for them, and the outline pass only when the extra antialiasing pass is on.
    draw_pass(FX_PASS_SETUP);
    draw_pass(FX_PASS_OPAQUE);
    if (pass_requests & kFxRequestProjected)
        draw_pass(FX_PASS_PROJECTED);
    if (pass_requests & kFxRequestTranslucent)
        draw_pass(FX_PASS_TRANSLUCENT);
    if (extra_pass)
        draw_pass(FX_PASS_OUTLINE);
    m_stage->EndFrame();
    frame_begun = false;

    int code;
    if (m_has_working_output) {
        code = m_stage->Download(&m_working_output);
        // A failed conversion turns a successful readback into FX_ERR_FAILED.
        if (code == 0 && ZrlConvertImage(&frames->out, &m_working_output) != ZRL_OK)
            code = static_cast<int>(FX_ERR_FAILED);
    } else {
        code = m_stage->Download(&frames->out);
    }
    // The source copy overwrites the rendered image, and only after a successful readback.
    if (code == 0)
        CopySourceAtEnd(t, frames);
    // Alpha is forced only for RGB32 output, when an element set the flag during the frame.
    if ((context.frame_flags & FX_RENDER_OPAQUE_ALPHA) && frames->out.format == FX_PIXFMT_RGB32)
        frames->out.SetOpaqueAlpha();
    ReleaseStage();
    FxReportError(static_cast<DWORD>(code));
    return code == 0 ? 1 : 0;
}

void CFxRenderDriver::CopySourceAtEnd(float t, FxFrameSet* frames) const {
    int index;
    // Example: at t 0 with FX_SOURCE_END_FIRST_A the output becomes A, and at t 1 with
    // FX_SOURCE_END_LAST_B it becomes B; between them the rendered image stays.
    if (t <= 0.0f && (m_source_ends & FX_SOURCE_END_FIRST_A))
        index = 0;
    else if (t >= 1.0f && (m_source_ends & FX_SOURCE_END_LAST_B))
        index = 1;
    else
        return;
    // A single-source effect draws A in B's place too (UploadSource).
    if (m_format.flags & FX_RENDER_SINGLE_SOURCE)
        index = 0;
    const FxFrameDesc& source = index == 0 ? frames->a : frames->b;
    FxFrameDesc& out = frames->out;
    // The copy is skipped unless both images exist, are distinct and match in format and size.
    if (!source.pixels || !out.pixels || source.pixels == out.pixels || source.format != out.format ||
        source.width != out.width || source.height != out.height)
        return;
    ZrlCopyImage(&out, &source);
}

int CFxRenderDriver::UploadSource(const FxDrawContext& context, int index, FxStageTexture* texture) {
    // Any index above 1, and every index for a single-source effect, uploads A.
    if ((m_format.flags & FX_RENDER_SINGLE_SOURCE) || index > 1)
        index = 0;
    m_stage->UploadTexture(texture, index == 0 ? &context.frames->a : &context.frames->b);
    return 1;
}

int CFxRenderDriver::PrefetchSource(const FxDrawContext& context, int index, FxStageTexture* texture) {
    if ((m_format.flags & FX_RENDER_SINGLE_SOURCE) || index > 1)
        index = 0;
    m_stage->PrefetchTexture(texture, index == 0 ? &context.frames->a : &context.frames->b);
    return 1;
}

void CFxRenderDriver::SetView(CFxCameraNode* node) { m_view.Assign(node); }
void CFxRenderDriver::SetScene(CFxTransformNode* node) { m_scene.Assign(node); }
void CFxRenderDriver::SetAmbient(CFxColorValue* colour) { m_ambient.Assign(colour); }
void CFxRenderDriver::SetClearColor(CFxColorValue* colour) { m_clear_color.Assign(colour); }
void CFxRenderDriver::SetProjection(CFxProjectionElement* projection) { m_projection.Assign(projection); }
