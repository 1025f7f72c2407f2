/*
 * Hosts the organizer window for a preset record and serves its previews. Run prepares the help,
 * the dialog request and the settings view, then makes this host current while the modal window
 * runs, so that FxCallCurrentHostPreview can route frame requests to DrawPreviewFrame. Previews
 * follow a fixed order: BeginPreview builds the video format from the output size, allocates the
 * two source frames and opens m_host; PreparePreview updates the duration and the record;
 * RenderPreview renders time t; EndPreview closes the host and frees the frames. A failure in
 * BeginPreview or PreparePreview calls EndPreview itself.
 */
#include "organizer/CFxLauncher.h"

#include <string>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxSettingsView.h"
#include "organizer/CFxOrganizerWindow.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxOrganizerRoutines.h"

namespace {

// The host whose organizer window runs in this process.
CFxLauncher* g_current_host = nullptr;

constexpr std::uint32_t kRequestUnused = 20;

}  // namespace

CFxLauncher::~CFxLauncher() {
    // The global is cleared only when it points at this host, so the preview callback can never
    // reach a destroyed host.
    if (g_current_host == this)
        g_current_host = nullptr;
    FreeSources();
}

CFxLauncher* CFxLauncher::Current() { return g_current_host; }

int FxCallCurrentHostPreview(FxFrameDesc* frame, float t, int which) {
    // With no host running, the callback reports 0 (no frame).
    return g_current_host ? g_current_host->DrawPreviewFrame(frame, t, which) : 0;
}

FxPresetRecord* CFxLauncher::RecordOf(FxSettingsBlock* block) const {
    // A settings block lies kFxPresetHeaderSize bytes into its record, so any other block is
    // mapped back to its record by stepping back that size; a null block keeps the current record.
    if (m_record && block == m_record->Settings())
        return m_record;
    return block ? reinterpret_cast<FxPresetRecord*>(reinterpret_cast<std::uint8_t*>(block) - kFxPresetHeaderSize)
                 : m_record;
}

void CFxLauncher::FreeSources() {
    m_frames.a.Free();
    m_frames.b.Free();
    m_frames.out = FxFrameDesc{};
}

std::uint32_t CFxLauncher::BeginPreview(FxFrameDesc* output, FxSettingsBlock* block, float duration,
                                        int use_host_frames) {
    // Zero or negative sizes are rejected before the size is stored in the 16-bit format fields.
    if (!output || output->width <= 0 || output->height <= 0) {
        FxReportError(FX_ERR_FAILED);
        return FX_ERR_FAILED;
    }
    m_format = FxVideoFormat{};
    m_format.width = m_format.active_width = static_cast<std::uint16_t>(output->width);
    m_format.height = m_format.active_height = static_cast<std::uint16_t>(output->height);
    // For example, a 640 by 480 output gives a display aspect of 640 / 480 = 1.333, with square
    // pixels.
    m_format.display_aspect = static_cast<float>(output->width) / static_cast<float>(output->height);
    m_format.pixel_aspect = 1.0f;
    m_format.duration = duration;
    m_format.flags = 1;
    m_format.pixel_format = FX_PIXFMT_RGB32;
    m_request_flags = 1;
    m_record = RecordOf(block);
    // FreeSources clears m_frames.out, so the output is copied only after it.
    FreeSources();
    m_frames.out = *output;
    // If the second allocation fails, EndPreview also frees the first one.
    if (!m_frames.a.Allocate(output->width, output->height, FX_PIXFMT_RGB32, 0) ||
        !m_frames.b.Allocate(output->width, output->height, FX_PIXFMT_RGB32, 0)) {
        EndPreview();
        FxReportError(FX_ERR_NO_MEMORY);
        return FX_ERR_NO_MEMORY;
    }
    // A time of -1 marks the first load, which takes source a at time 0 and source b at time 1.
    LoadPreviewSources(use_host_frames, -1.0f);
    if (!m_host.Open(&m_format, m_record)) {
        EndPreview();
        FxReportError(FX_ERR_FAILED);
        CFxCommonClient* client = CFxCommonClient::Global();
        // The client's recorded error code is preferred over the generic failure.
        return client && client->GetError() ? client->GetError() : FX_ERR_FAILED;
    }
    return 0;
}

std::uint32_t CFxLauncher::PreparePreview(FxSettingsBlock* block, float duration) {
    m_format.duration = duration;
    m_request_flags = m_format.flags;
    m_record = RecordOf(block);
    if (!m_host.Update(&m_format, m_record)) {
        EndPreview();
        FxReportError(FX_ERR_FAILED);
        return FX_ERR_FAILED;
    }
    return 0;
}

int CFxLauncher::RenderPreview(float t) {
    m_t = t;
    // Without frames nothing is rendered and the result is 0, although m_t is still updated.
    if (!m_frames.a.pixels || !m_frames.out.pixels)
        return 0;
    return m_host.Render(t, m_request_flags, m_record, &m_frames);
}

int CFxLauncher::EndPreview() {
    m_host.Close();
    FreeSources();
    return 1;
}

int CFxLauncher::LoadPreviewSources(int use_host_frames, float t) {
    if (!m_frames.a.pixels || !m_frames.b.pixels)
        return 0;
    // Without host frames, both sources are filled with the common client's placeholders, a with
    // TRUE and b with FALSE.
    if (!use_host_frames) {
        CFxCommonClient* client = CFxCommonClient::Global();
        if (!client)
            return 0;
        client->LoadPlaceholder(&m_frames.a, TRUE);
        client->LoadPlaceholder(&m_frames.b, FALSE);
        return 1;
    }
    if (t < 0.0f)
        return DrawPreviewFrame(&m_frames.a, 0.0f, 0) && DrawPreviewFrame(&m_frames.b, 1.0f, 1);
    return DrawPreviewFrame(&m_frames.a, t, 0) && DrawPreviewFrame(&m_frames.b, t, 1);
}

int CFxLauncher::ShowRecordedError(HWND owner) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!client || !client->GetError())
        return 0;
    client->ShowError(owner, TRUE);
    // The error is cleared after it is shown, so the same error is not shown twice.
    client->ClearError();
    ++m_errors_shown;
    return 1;
}

void CFxLauncher::ShowMessageText(HWND owner, UINT string_id, const char* argument) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!client)
        return;
    char format[512] = {};
    client->LoadText(string_id, format, sizeof(format));
    std::string text = format;
    // Only the first %s is replaced, and a null argument becomes an empty string.
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, argument ? argument : "");
    client->ShowMessage(owner, text.c_str(), FALSE);
    ++m_errors_shown;
}

// This returns 0, so loading host frames through it reports failure.
int CFxLauncher::DrawPreviewFrame(FxFrameDesc*, float, int) { return 0; }

INT_PTR CFxLauncher::Run(FxPresetRecord* record, HWND parent, float duration, std::uint32_t frame_count) {
    CFxCommonClient* client = CFxCommonClient::Global();
    FxSettingsView view;
    view.base = record ? reinterpret_cast<std::uint8_t*>(record->Settings()) : nullptr;
    if (client) {
        m_help.Link(client->GetCommonModule());
        // The help is attached to the view only if it opened.
        if (FxOpenOrganizerHelp(m_help, kFxLauncherHelp))
            view.help = &m_help;
    }
    m_request = FxDialogRequest{};
    m_request.unused = kRequestUnused;
    m_request.preview_rate = frame_count;
    m_request.preview_duration = duration;
    // The preview callback is passed only when HasHostCallback reports one.
    m_request.frame_callback = HasHostCallback() ? FxCallCurrentHostPreview : nullptr;
    char caption[100] = {};
    if (client)
        client->GetTitle(caption, sizeof(caption));
    m_record = record;
    INT_PTR result = 0;
    {
        CFxOrganizerWindow window(this, record, &m_request, &view);
        window.SetTitle(caption);
        // The previous host is saved and restored, so a nested Run gives the outer host back when
        // it returns.
        CFxLauncher* previous = g_current_host;
        g_current_host = this;
        result = window.RunModal(parent);
        g_current_host = previous;
    }
    // The window goes out of scope before the help is closed.
    m_help.Close();
    // Negative results from the modal loop are reported as 0.
    return result < 0 ? 0 : result;
}
