#include "fxcore/CFxEffect.h"

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "platform/base/EdgeGuard.h"

namespace {

// The option bit of the controller that only the organizer's dialogs offer.
constexpr std::uint32_t kEffectOptionMask = kFxOptionMaskReset & ~0x10u;

// A fault that reached the host interface, recorded with the client as any failure of the
// operation is (allocation failures as FX_ERR_NO_MEMORY); its code.
DWORD RecordFault(const zn::Fault& fault) {
    const DWORD code = fault.kind == zn::FaultKind::kOutOfMemory ? FX_ERR_NO_MEMORY : FX_ERR_FAILED;
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReportError(code);
    return code;
}

// Records the fault and answers `result` to the host.
template <typename T>
auto Answer(T result) {
    return [result](const zn::Fault& fault) {
        RecordFault(fault);
        return result;
    };
}

// Shows the recorded error (fatal preferred) to the user; the code shown.
DWORD ShowRecorded(HWND owner) {
    return zn::GuardEdge(FX_ERR_FAILED, [&] {
        CFxCommonClient* client = CFxCommonClient::Global();
        return client ? client->ShowError(owner, TRUE) : FX_ERR_FAILED;
    });
}

}  // namespace

CFxEffect::CFxEffect(CFxEffectDialogs* dialogs) : m_controller(this, dialogs) {}

void CFxEffect::AttachDriver(CFxEffectDriver* driver) {
    m_controller.SetOptionMask(kEffectOptionMask);
    m_controller.SetRenderDriver(driver);
}

void CFxEffect::DetachDriver() {
    // The driver goes first when the object is destroyed: the controller must let go of
    // it (and of the host's frames) while it still exists.
    zn::GuardEdge(RecordFault, [&] {
        if (m_controller.GetState() == FX_CTRL_PREVIEW)
            m_controller.EndPreview();
        else if (m_controller.GetState() == FX_CTRL_PREPARED)
            m_controller.Close();
    });
    m_controller.SetRenderDriver(nullptr);
}

std::uint32_t CFxEffect::GetVersion() { return kFxInterfaceVersion; }

int CFxEffect::GetInfo(FxEffectInfo* info) {
    if (!info)
        return 0;
    return zn::GuardEdge(Answer(0), [&] {
        RenderDriver()->GetInfo(info);
        return 1;
    });
}

std::uint32_t CFxEffect::GetSettingsSize() {
    return zn::GuardEdge(Answer(0u), [&] { return m_controller.GetSettingsSize(); });
}

int CFxEffect::InitSettings(FxSettingsBlock* block) {
    if (!block)
        return 0;
    return zn::GuardEdge(Answer(0), [&] { return m_controller.InitSettings(block); });
}

int CFxEffect::LoadPreset(int index, char* name, FxSettingsBlock* block, FxPresetKind kind) {
    return zn::GuardEdge(Answer(0), [&] { return m_controller.LoadPreset(index, name, block, kind); });
}

int CFxEffect::SavePreset(const char* name, FxSettingsBlock* block, FxPresetKind kind) {
    if (!name || !block)
        return 0;
    return zn::GuardEdge(Answer(0), [&] { return m_controller.SavePreset(name, block, kind); });
}

int CFxEffect::Configure(const FxDialogRequest* request, FxSettingsBlock* block) {
    if (!request)
        return 0;
    const auto dialog_failed = [&](const zn::Fault& fault) {
        RecordFault(fault);
        ShowRecorded(request->parent);
        return 0;
    };
    return zn::GuardEdge(dialog_failed, [&] {
        if (CFxCommonClient* client = CFxCommonClient::Global())
            client->ClearError();
        m_request = request;
        const int result =
            m_controller.Configure(request->parent, request->preview_rate, request->preview_duration, block);
        if (CFxCommonClient* client = CFxCommonClient::Global())
            client->ShowError(request->parent, TRUE);
        return result;
    });
}

// Records FX_ERR_FAILED and shows the operation's first error; the code shown, or
// FX_ERR_FAILED when there is no client to record it.
std::uint32_t CFxEffect::Failed() {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!client)
        return FX_ERR_FAILED;
    client->ReportError(FX_ERR_FAILED);
    return client->ShowError(nullptr, TRUE);
}

// A Prepare or Update that threw ends as one that failed: unprepared, the error shown.
std::uint32_t CFxEffect::PrepareFault(const zn::Fault& fault) {
    RecordFault(fault);
    zn::GuardEdge(RecordFault, [&] { m_controller.Close(); });
    return ShowRecorded(nullptr);
}

std::uint32_t CFxEffect::PrepareWith(const FxVideoFormat* format, FxSettingsBlock* block, PrepareMode mode) {
    if (!format || !block)
        return Failed();
    FxVideoFormat& copy = m_controller.Format();
    copy = *format;
    if (!(m_controller.SettingsFlags(block) & FX_SETTINGS_OVERSCAN)) {
        copy.active_x = 0;
        copy.active_y = 0;
        copy.active_width = copy.width;
        copy.active_height = copy.height;
    }
    const int ok = mode == PrepareMode::Open ? m_controller.Open(copy, block) : m_controller.Prepare(block);
    if (!ok)
        return Failed();
    m_controller.SyncChangeCounter();
    return 0;
}

std::uint32_t CFxEffect::Prepare(const FxVideoFormat* format, FxSettingsBlock* block) {
    return zn::GuardEdge([&](const zn::Fault& fault) { return PrepareFault(fault); },
                         [&] {
                             if (CFxCommonClient* client = CFxCommonClient::Global())
                                 client->ClearError();
                             return PrepareWith(format, block, PrepareMode::Open);
                         });
}

std::uint32_t CFxEffect::Update(const FxVideoFormat* format, FxSettingsBlock* block) {
    return zn::GuardEdge([&](const zn::Fault& fault) { return PrepareFault(fault); },
                         [&] { return PrepareWith(format, block, PrepareMode::Update); });
}

std::uint32_t CFxEffect::RenderFrame(const FxRenderRequest* request, FxFrameSet* frames) {
    if (m_controller.GetState() != FX_CTRL_PREPARED)
        return FX_ERR_FAILED;
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!client)
        return FX_ERR_FAILED;
    if (!request || !frames) {
        client->ReportError(FX_ERR_FAILED);
        return FX_ERR_FAILED;
    }
    // A frame that throws is a failed frame: the first error recorded during it goes back.
    const auto frame_failed = [client](const zn::Fault& fault) {
        RecordFault(fault);
        return client->GetError();
    };
    return zn::GuardEdge(frame_failed, [&] {
        client->ClearError();
        if (m_controller.SettingsChanged()) {
            // Another program changed the shared counter: set up again from scratch with
            // the format kept from the last prepare.
            const FxVideoFormat format = m_controller.Format();
            Unprepare();
            if (Prepare(&format, request->block) != 0) {
                client->ReportError(FX_ERR_FAILED);
                return FX_ERR_FAILED;
            }
        }
        m_controller.Render(request->t, request->flags & FX_RENDER_FIELDS, frames);
        return client->GetError();
    });
}

int CFxEffect::Unprepare() {
    return zn::GuardEdge(Answer(0), [&] {
        m_controller.Close();
        return 0;
    });
}
