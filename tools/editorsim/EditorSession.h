#pragma once

// hostbridge.so loaded as the editor loads it (by absolute path, after recording the
// installation folder as HKLM DestDir), and the editor's side of its three entry points.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "organizer/VxRecords.h"
#include "platform/base/Result.h"
#include "tools/editorsim/EditorClip.h"

namespace zn::editorsim {

struct RenderJob {
    EditorClip* a = nullptr;
    EditorClip* b = nullptr;
    int frames = 0;
    int width = 0;
    int height = 0;
    int field_type = 0;
    std::filesystem::path out;
};

// An installed effect plug-in as the organizer lists it.
struct EffectListing {
    std::string module;  // the name --module takes
    std::string display_name;
    std::string category;
    std::vector<std::string> presets;         // built in
    std::vector<std::string> custom_presets;  // offered in the effect's custom folder
};

class EditorSession {
public:
    static Result<std::unique_ptr<EditorSession>> Open(const std::filesystem::path& dest);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    int GetEffInfo(VxInfoRecord* info) { return m_get_info(info); }
    // The adapter's default record (VX_SETTINGS_SIZE bytes).
    Result<void> Defaults(std::vector<std::uint8_t>& record);
    // A record with the defaults of the effect module `name` of the installation.
    Result<std::vector<std::uint8_t>> ModuleDefaults(const std::string& name);
    // Every effect plug-in of the installation that loads, in name order.
    std::vector<EffectListing> Effects();
    // One PNG per frame into job.out (frame-0000.png on) at progress i / (frames - 1). With
    // field type 1 (upper field first) or 2 (lower field first) each frame is two fields of
    // half height, field j of the 2 x frames at progress j / (2 x frames - 1), interleaved.
    // An empty record renders with a null settings pointer.
    Result<void> Render(const RenderJob& job, std::vector<std::uint8_t>& record);
    // The configuration window; true when it was accepted (the record changed). An empty
    // record starts from the adapter's defaults.
    Result<bool> Configure(EditorClip* a, EditorClip* b, int frames, std::vector<std::uint8_t>& record);

private:
    EditorSession() = default;
    static void* FrameCallback(int which, void* cookie, int index, int op);
    // One frame (or field) through vxDLLApplyEffect's render mode.
    bool RenderOne(EditorFrame& a, EditorFrame& b, EditorFrame& out, float progress, int field_type,
                   std::vector<std::uint8_t>& record);

    std::filesystem::path m_dest;
    void* m_library = nullptr;
    VxGetEffInfoFunc m_get_info = nullptr;
    VxGetDefaultFunc m_get_default = nullptr;
    VxApplyEffectFunc m_apply = nullptr;
    // The clips and the last frame handed out by the frame callback.
    EditorClip* m_clip_a = nullptr;
    EditorClip* m_clip_b = nullptr;
    int m_frames = 0;
    std::vector<std::uint8_t> m_dib;
};

// Record files: VX_SETTINGS_SIZE bytes as the editor keeps them.
Result<std::vector<std::uint8_t>> LoadRecord(const std::filesystem::path& path);
Result<void> SaveRecord(const std::filesystem::path& path, const std::vector<std::uint8_t>& record);
// The record of an organizer preset file (.FBP).
Result<std::vector<std::uint8_t>> LoadPresetFile(const std::filesystem::path& path);

}  // namespace zn::editorsim
