#include "fxcore/CFxEffect.h"

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

namespace {

// The option bit of the controller that only the organizer's dialogs offer.
constexpr std::uint32_t kEffectOptionMask = kFxOptionMaskReset & ~0x10u;

}  // namespace

CFxEffect::CFxEffect() : m_controller(this) {}

void CFxEffect::AttachDriver(CFxEffectDriver* driver) {
    m_controller.SetOptionMask(kEffectOptionMask);
    m_controller.SetRenderDriver(driver);
}

void CFxEffect::DetachDriver() {
    // The driver goes first when the object is destroyed: the controller must let go of
    // it (and of the host's frames) while it still exists.
    if (m_controller.GetState() == FX_CTRL_PREVIEW)
        m_controller.EndPreview();
    else if (m_controller.GetState() == FX_CTRL_PREPARED)
        m_controller.Close();
    m_controller.SetRenderDriver(nullptr);
}

std::uint32_t CFxEffect::GetVersion() { return kFxInterfaceVersion; }

int CFxEffect::GetInfo(FxEffectInfo* info) {
    if (!info)
        return 0;
    RenderDriver()->GetInfo(info);
    return 1;
}

std::uint32_t CFxEffect::GetSettingsSize() { return m_controller.GetSettingsSize(); }

int CFxEffect::InitSettings(FxSettingsBlock* block) {
    if (!block)
        return 0;
    return m_controller.InitSettings(block);
}

int CFxEffect::LoadPreset(int index, char* name, FxSettingsBlock* block, FxPresetKind kind) {
    return m_controller.LoadPreset(index, name, block, kind);
}

int CFxEffect::SavePreset(const char* name, FxSettingsBlock* block, FxPresetKind kind) {
    if (!name || !block)
        return 0;
    return m_controller.SavePreset(name, block, kind);
}

int CFxEffect::Configure(const FxDialogRequest* request, FxSettingsBlock* block) {
    if (!request)
        return 0;
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ClearError();
    m_request = request;
    const int result =
        m_controller.Configure(request->parent, request->preview_rate, request->preview_duration, block);
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ShowError(request->parent, TRUE);
    return result;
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
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ClearError();
    return PrepareWith(format, block, PrepareMode::Open);
}

std::uint32_t CFxEffect::Update(const FxVideoFormat* format, FxSettingsBlock* block) {
    return PrepareWith(format, block, PrepareMode::Update);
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
}

int CFxEffect::Unprepare() {
    m_controller.Close();
    return 0;
}
