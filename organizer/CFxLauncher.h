#pragma once

// The host class of the organizer, shared by the customizer and the editor adapter: it
// drives one effect plug-in at a time through CFxModuleHost, renders the organizer
// window's preview as the framework's controller, and runs the organizer window over a
// preset record. While Run shows the window the launcher is the process's current host,
// whose DrawPreviewFrame feeds the effects' configuration dialogs (FxCallCurrentHostPreview).

#include <cstdint>

#include "fxcore/CFxEffectControllerBase.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxHelpClient.h"
#include "organizer/CFxModuleHost.h"
#include "organizer/CFxPresetLibrary.h"
#include "organizer/CFxProgressDialog.h"
#include "organizer/FxPresetRecord.h"

class CFxLauncher : public CFxEffectControllerBase, public CFxPresetLibraryOwner {
public:
    CFxLauncher() = default;
    ~CFxLauncher() override;
    CFxLauncher(const CFxLauncher&) = delete;
    CFxLauncher& operator=(const CFxLauncher&) = delete;

    // The organizer renders through plug-ins, never through a driver of its own.
    void SetRenderDriver(CFxEffectDriver*) override {}
    // The editor's frames reach the configuration dialogs through DrawPreviewFrame.
    int HasHostCallback() override { return 1; }
    // block: the settings of the preset record the window edits.
    std::uint32_t BeginPreview(FxFrameDesc* output, FxSettingsBlock* block, float duration,
                               int use_host_frames) override;
    std::uint32_t PreparePreview(FxSettingsBlock* block, float duration) override;
    int RenderPreview(float t) override;
    int EndPreview() override;
    int LoadPreviewSources(int use_host_frames, float t) override;
    // Shows the organizer window over record (duration in seconds, 0: none); the window's
    // modal result (IDOK when it closed with OK or Close), 0 when it did not open.
    virtual INT_PTR Run(FxPresetRecord* record, HWND parent, float duration, std::uint32_t frame_count);
    // The host's picture for clip which (0 A, 1 B) at t into frame; 0 without host frames.
    virtual int DrawPreviewFrame(FxFrameDesc* frame, float t, int which);
    // 1 in the customizer (Close instead of OK and Cancel).
    virtual int IsProgram() { return 0; }

    CFxModuleHost& GetModuleHost() override { return m_host; }
    CFxProgressSink* GetProgress() override { return &m_progress; }
    CFxProgressDialog& GetProgressDialog() { return m_progress; }

    // The launcher whose window runs; null when none.
    static CFxLauncher* Current();

    // Shows the recorded error, if any, and clears it; whether one was shown.
    int ShowRecordedError(HWND owner);
    // A warning with text string_id formatted with argument.
    void ShowMessageText(HWND owner, UINT string_id, const char* argument);
    // How many errors and warnings were shown.
    int GetErrorsShown() const { return m_errors_shown; }

protected:
    CFxModuleHost m_host;

private:
    // The record whose settings block is block (the window's record).
    FxPresetRecord* RecordOf(FxSettingsBlock* block) const;
    void FreeSources();

    FxVideoFormat m_format{};
    FxFrameSet m_frames{};
    std::uint32_t m_request_flags = 0;
    float m_t = 0.0f;
    FxPresetRecord* m_record = nullptr;
    FxDialogRequest m_request{};
    FxHelpClient m_help;
    CFxProgressDialog m_progress;
    int m_errors_shown = 0;
};

// The configuration dialogs' frame callback: the current host's DrawPreviewFrame; 0
// when no organizer window runs.
int FxCallCurrentHostPreview(FxFrameDesc* frame, float t, int which);
