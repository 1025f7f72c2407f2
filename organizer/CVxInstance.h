#pragma once

// One instance of the editor adapter, a launcher of the organizer window: the module host
// with the effect of the settings record, the default settings record (the first effect module's defaults), the render
// state of the last frame size and settings stamp, and the editor's frames of a running
// configuration. Render calls are serialised by the instance's mutex; a configuration
// runs on an instance of its own.

#include <cstdint>
#include <memory>
#include <string>

#include "fxcore/FxEffectRecords.h"
#include "organizer/CFxLauncher.h"
#include "organizer/CFxModuleHost.h"
#include "organizer/CVxMutex.h"
#include "organizer/VxRecords.h"

// Seconds per frame of the editor's transitions, for the preview's real duration.
inline constexpr float kVxSecondsPerFrame = 0.036363635f;

class CVxInstance : public CFxLauncher {
public:
    // Loads the first effect module and fills the default record with its defaults.
    CVxInstance();
    ~CVxInstance() override;
    CVxInstance(const CVxInstance&) = delete;
    CVxInstance& operator=(const CVxInstance&) = delete;

    // The default record into the editor's record of VX_SETTINGS_SIZE bytes; 1, or 0.
    int GetDefaults(FxPresetRecord* record);
    // One frame into the record's destination; 1 when rendered.
    int Render(const VxRenderRecord* record, int field_type);
    // Opens the effect for the record's frame size and settings; 1, or 0 with the error
    // recorded.
    int InitRender(const VxRenderRecord& record, FxPresetRecord* settings, int field_type);
    void ReleaseRender();
    // The organizer window with OK and Cancel over a copy of the record's settings (or
    // the default record); OK copies the result back into the record's settings. 1, or 0
    // when the record cannot be used or the instance is busy.
    int Configure(const VxConfigureRecord* record);

    // Source `which` (0 A, 1 B) at progress t from the editor's frame callback into frame
    // (RGB32); 0 when no configuration runs.
    int DrawPreviewFrame(FxFrameDesc* frame, float t, int which) override;

    CFxModuleHost& ModuleHost() { return m_host; }
    FxPresetRecord* DefaultRecord() { return m_default; }

private:
    // The record's settings, or the default record; null with FX_ERR_BAD_SETTINGS recorded
    // when they cannot be used.
    template <typename EditorRecord>
    FxPresetRecord* SettingsOf(const EditorRecord& record);
    // What a render was initialised for, and what a failed initialisation is kept for. The
    // two field orders share one format: the field bit goes with each frame's request.
    struct RenderKey {
        int width = 0;
        int height = 0;
        bool fields = false;
        std::uint32_t stamp[2] = {0, 0};
        std::uint32_t update_id = 0;
        std::string module;
        bool operator==(const RenderKey&) const = default;
    };
    RenderKey KeyOf(const VxRenderRecord& record, const FxPresetRecord& settings, int field_type) const;

    CVxMutex m_mutex;
    std::unique_ptr<std::uint8_t[]> m_default_buffer;
    FxPresetRecord* m_default = nullptr;
    const VxConfigureRecord* m_configure = nullptr;
    bool m_initialised = false;
    RenderKey m_key;
    bool m_failed = false;
    RenderKey m_failed_key;
    DWORD m_failed_error = 0;
    FxVideoFormat m_format{};
    FxFrameSet m_frames{};
};

// An editor's settings record that the adapter may read: capacity within
// VX_SETTINGS_SIZE, 1056 + settings size <= record size <= capacity, a module name that is
// one safe file name.
bool VxSettingsRecordValid(const FxPresetRecord& record);

// The video format of editor frames of width x height and a field type: the table's
// pixel aspect and safe area (of the full frame), the overscan setting, RGB24.
FxVideoFormat VxRenderFormat(int width, int height, int field_type);

// The editor's frame for preview source `which` (0 A, 1 B) at progress t: frame index
// trunc((frame count - 1) t + 0.5) of the clip the swap flag names, through the record's
// callback, averaged to the RGB32 frame's size; the placeholder picture when the callback
// gives nothing usable. 0 without a frame.
int VxDrawEditorFrame(const VxConfigureRecord& record, FxFrameDesc* frame, float t, int which);

// A render record whose header (24 bits, uncompressed), sizes (1..4096) and pixel
// pointers are usable.
bool VxRenderRecordValid(const VxRenderRecord& record);

// The editor's progress held to 0..1; 0 when it is not a finite number.
float VxProgress(float progress);

// The frame of a clip of frame_count frames at progress t: trunc((frame count - 1) t + 0.5),
// within the clip.
int VxFrameIndex(std::uint32_t frame_count, float t);
