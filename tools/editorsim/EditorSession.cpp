/*
 * Drives hostbridge.so the way the editor does. Open records the installation folder, loads the
 * library and looks up the three entry points that the session then calls for defaults, rendering
 * and configuration. Render takes A's last frames and B's first, and writes one PNG per frame.
 * Configure shows the effect's window while FrameCallback serves it preview frames from the same
 * clips. Effects and ModuleDefaults use the organizer's module host instead, and the free
 * functions move settings records to and from files.
 */
#include "tools/editorsim/EditorSession.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "organizer/CFxModuleHost.h"
#include "organizer/FxPresetRecord.h"
#include "platform/kernel/Files.h"
#include "platform/registry/Registry.h"

namespace zn::editorsim {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kPresetMagic = 42117;
constexpr std::size_t kPresetRecordOffset = 16400;

// The common-library client the module host reports to while it makes a record.
class ToolClient : public CFxCommonClient {
public:
    // Copies "editorsim" and its terminating NUL, ten bytes, so the buffer must hold at least that
    // many.
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "editorsim");
        return 10;
    }
    int GetTitle(char* buffer, int size) override {
        std::snprintf(buffer, static_cast<std::size_t>(size), "editorsim");
        return 9;
    }
};

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

VxBitmapHeader Header(int width, int height) {
    VxBitmapHeader header{};
    header.size = sizeof(header);
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bit_count = 24;
    return header;
}

}  // namespace

Result<std::unique_ptr<EditorSession>> EditorSession::Open(const fs::path& dest) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::absolute(dest, error), error);
    const fs::path library = folder / "hostbridge.so";
    if (error || !zn::kernel::FileExists(library))
        return Error{0, library.string() + " does not exist"};
    // Written before dlopen, as the editor does; if this fails, nothing is loaded.
    if (zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", folder.string()) != 0)
        return Error{0, "the installation folder cannot be recorded: " + zn::registry::LastErrorText()};
    // The session is made with new because the constructor is private. Any later error return
    // destroys the session, and its destructor closes the library.
    std::unique_ptr<EditorSession> session(new EditorSession);
    session->m_dest = folder;
    // RTLD_NOW resolves all of the library's symbols at once, so a missing dependency fails here
    // and not at the first call. RTLD_LOCAL keeps those symbols from serving libraries loaded
    // later.
    session->m_library = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!session->m_library)
        return Error{0, std::string("hostbridge.so does not load: ") + dlerror()};
    session->m_get_info = reinterpret_cast<VxGetEffInfoFunc>(dlsym(session->m_library, "vxDLLGetEffInfo"));
    session->m_get_default = reinterpret_cast<VxGetDefaultFunc>(dlsym(session->m_library, "vxDLLGetDefault"));
    session->m_apply = reinterpret_cast<VxApplyEffectFunc>(dlsym(session->m_library, "vxDLLApplyEffect"));
    if (!session->m_get_info || !session->m_get_default || !session->m_apply)
        return Error{0, "hostbridge.so lacks one of its entry points"};
    return session;
}

EditorSession::~EditorSession() {
    if (m_library)
        dlclose(m_library);
}

Result<void> EditorSession::Defaults(std::vector<std::uint8_t>& record) {
    // The record's first word holds its capacity before the library fills in the rest.
    record.assign(VX_SETTINGS_SIZE, 0);
    PutU32(record, 0, VX_SETTINGS_SIZE);
    if (!m_get_default(reinterpret_cast<FxPresetRecord*>(record.data())))
        return Error{0, "vxDLLGetDefault failed"};
    return {};
}

Result<std::vector<std::uint8_t>> EditorSession::ModuleDefaults(const std::string& name) {
    std::vector<std::uint8_t> record(VX_SETTINGS_SIZE, 0);
    PutU32(record, 0, VX_SETTINGS_SIZE);
    ToolClient client;
    // Declared after the client, so the host is destroyed first and the client outlives every use
    // of it.
    CFxModuleHost host;
    if (!host.Load(name.c_str()) || !host.GetDefaults(reinterpret_cast<FxPresetRecord*>(record.data())))
        return Error{0, "the effect module \"" + name + "\" does not load from " + (m_dest / "Modules").string()};
    return record;
}

std::vector<EffectListing> EditorSession::Effects() {
    ToolClient client;
    CFxModuleHost host;
    std::vector<EffectListing> effects;
    char module[256];
    // Modules are asked for by index until the host has no name for the next one. A module that
    // fails to load is left out of the list.
    for (int i = 0; host.GetModuleName(i, module, 1); ++i) {
        if (!host.Load(module))
            continue;
        FxEffectInfo info{};
        host.GetInfo(&info);
        EffectListing effect{module,
                             std::string(info.display_name, strnlen(info.display_name, sizeof(info.display_name))),
                             std::string(info.category, strnlen(info.category, sizeof(info.category))),
                             {},
                             {}};
        // The buffer is never smaller than the preset header, even if the module reports a smaller
        // record.
        std::vector<std::uint8_t> memory(std::max<std::uint32_t>(host.GetRecordSize(), kFxPresetHeaderSize));
        auto* record = reinterpret_cast<FxPresetRecord*>(memory.data());
        record->capacity = static_cast<std::uint32_t>(memory.size());
        // List 0 gives the built-in presets and list 1 the custom ones. Each list stops at the
        // first failure or empty name.
        for (int list = 0; list < 2; ++list) {
            char name[256] = {};
            for (int j = 0; host.GetPreset(j, name, record, list) && name[0] != '\0'; ++j)
                (list == 0 ? effect.presets : effect.custom_presets).emplace_back(name);
        }
        effects.push_back(std::move(effect));
    }
    return effects;
}

bool EditorSession::RenderOne(EditorFrame& a, EditorFrame& b, EditorFrame& out, float progress, int field_type,
                              std::vector<std::uint8_t>& record) {
    // header lives on this stack frame and is only valid while m_apply runs.
    const VxBitmapHeader header = Header(out.Width(), out.Height());
    VxRenderRecord render{};
    render.header = &header;
    render.destination = out.Data();
    render.source_a = a.Data();
    render.source_b = b.Data();
    render.progress = progress;
    render.settings = record.empty() ? nullptr : reinterpret_cast<FxPresetRecord*>(record.data());
    return m_apply(VX_MODE_RENDER, &render, field_type) != 0;
}

Result<void> EditorSession::Render(const RenderJob& job, std::vector<std::uint8_t>& record) {
    // With fields each frame is two renders of half height, each at its own time, the field
    // the field type names first; the written frame interleaves them.
    const bool fields = job.field_type == VX_FIELD_UPPER || job.field_type == VX_FIELD_LOWER;
    const int per_frame = fields ? 2 : 1;
    // Example: 3 frames with fields make 6 renders, steps 0 to 5, at progress 0, 0.2, 0.4, 0.6,
    // 0.8 and 1. A single render gets progress 0.
    const int last_step = job.frames * per_frame - 1;
    EditorFrame out(job.width, job.height);
    EditorFrame field_out(job.width, (job.height + 1) / 2);
    for (int i = 0; i < job.frames; ++i) {
        // A's last job.frames frames overlap B's first ones. With A 100 frames long and 10 frames,
        // A gives 90 to 99 while B gives 0 to 9, and Frame clamps an index below 0.
        auto a = job.a->Frame(job.a->Length() - job.frames + i, job.width, job.height);
        if (!a)
            return a.Err();
        auto b = job.b->Frame(i, job.width, job.height);
        if (!b)
            return b.Err();
        std::string times;
        for (int k = 0; k < per_frame; ++k) {
            const int step = i * per_frame + k;
            const float progress = last_step > 0 ? static_cast<float>(step) / static_cast<float>(last_step) : 0.0f;
            bool rendered = false;
            if (!fields) {
                rendered = RenderOne(*a, *b, out, progress, VX_FIELD_NONE, record);
            } else {
                // The second field is the other one: with upper 1 and lower 2, subtracting the
                // first from their sum of 3 gives its partner.
                const int type = k == 0 ? job.field_type : VX_FIELD_UPPER + VX_FIELD_LOWER - job.field_type;
                const int first = type == VX_FIELD_UPPER ? 0 : 1;
                EditorFrame field_a = a->Field(first), field_b = b->Field(first);
                rendered = RenderOne(field_a, field_b, field_out, progress, type, record);
                // Each field's render is written into its own rows of out, so after both renders
                // the whole frame is new.
                out.PutField(field_out, first);
            }
            if (!rendered)
                return Error{0, "vxDLLApplyEffect failed to render frame " + std::to_string(i)};
            char time[24];
            // Builds text such as "t=0.0000 t=0.3333" for a field pair, printed after the frame's
            // file name.
            std::snprintf(time, sizeof(time), "%st=%.4f", k ? " " : "", static_cast<double>(progress));
            times += time;
        }
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04d.png", i);
        if (auto written = WritePng(out, job.out / name); !written)
            return written;
        std::printf("%s %s\n", (job.out / name).c_str(), times.c_str());
        // Flushed so that a program reading stdout sees each frame as soon as its file is written.
        std::fflush(stdout);
    }
    return {};
}

Result<bool> EditorSession::Configure(EditorClip* a, EditorClip* b, int frames, std::vector<std::uint8_t>& record) {
    if (record.empty()) {
        if (auto result = Defaults(record); !result)
            return result.Err();
    }
    // Kept to tell accepted changes from a cancel, which leaves the record as it was.
    const std::vector<std::uint8_t> before = record;
    // FrameCallback reaches these through the cookie while m_apply runs. They are cleared right
    // after, so a callback outside Configure gets null.
    m_clip_a = a;
    m_clip_b = b;
    m_frames = frames;
    VxConfigureRecord configure{};
    configure.frame_count = static_cast<std::uint32_t>(frames);
    configure.cookie = this;
    configure.callback = &EditorSession::FrameCallback;
    configure.settings = reinterpret_cast<FxPresetRecord*>(record.data());
    const int result = m_apply(VX_MODE_CONFIGURE, &configure, 0);
    m_clip_a = m_clip_b = nullptr;
    if (!result)
        return Error{0, "vxDLLApplyEffect failed to configure"};
    return record != before;
}

void* EditorSession::FrameCallback(int which, void* cookie, int index, int op) {
    auto* session = static_cast<EditorSession*>(cookie);
    // Any other operation gets the cookie back as the session pointer.
    if (op != VX_CALLBACK_FRAME)
        return session;
    EditorClip* clip = which == VX_CLIP_B ? session->m_clip_b : session->m_clip_a;
    if (!clip)
        return nullptr;
    // The preview counts the transition's frames; A's are its last ones.
    const int clip_index = which == VX_CLIP_B ? index : clip->Length() - session->m_frames + index;
    // Frames are served at the clip's own size, not resized.
    auto frame = clip->Frame(clip_index, clip->Width(), clip->Height());
    if (!frame)
        return nullptr;
    // The DIB stays in m_dib, so the returned pointer is valid until the next frame request
    // replaces it.
    session->m_dib = frame->PackedDib();
    return session->m_dib.data();
}

Result<std::vector<std::uint8_t>> LoadRecord(const fs::path& path) {
    // A file of up to VX_SETTINGS_SIZE bytes is taken, and a shorter one is padded with zeros to
    // the full size.
    auto bytes = zn::kernel::ReadWholeFile(path, VX_SETTINGS_SIZE);
    if (!bytes)
        return Error{0, path.string() + ": not a settings record of at most " + std::to_string(VX_SETTINGS_SIZE) +
                            " bytes"};
    std::vector<std::uint8_t> record(VX_SETTINGS_SIZE, 0);
    std::memcpy(record.data(), bytes->data(), bytes->size());
    return record;
}

Result<void> SaveRecord(const fs::path& path, const std::vector<std::uint8_t>& record) {
    auto written = zn::kernel::ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
    if (!written)
        return Error{0, path.string() + ": " + written.Err().text};
    return {};
}

Result<std::vector<std::uint8_t>> LoadPresetFile(const fs::path& path) {
    auto file = zn::kernel::ReadWholeFile(path, kPresetRecordOffset + VX_SETTINGS_SIZE);
    if (!file)
        return Error{0, path.string() + ": not a preset file that can be read"};
    const std::vector<std::uint8_t> bytes(file->begin(), file->end());
    // The file must start with kPresetMagic and reach past the record's size word.
    if (bytes.size() < kPresetRecordOffset + 4 || U32At(bytes, 0) != kPresetMagic)
        return Error{0, path.string() + ": not a preset file"};
    const std::uint32_t size = U32At(bytes, kPresetRecordOffset);
    // size counts the record's 8-byte header, but the file keeps only the size - 8 byte body after
    // the size word. Example: size 108 copies 100 bytes from offset 16404 to offset 8 and needs a
    // file of at least 16504 bytes. Below 8, size - 8 would wrap around; above VX_SETTINGS_SIZE
    // the body would not fit.
    if (size < 8 || size > VX_SETTINGS_SIZE || bytes.size() < kPresetRecordOffset + 4 + (size - 8))
        return Error{0, path.string() + ": the preset file's record is damaged"};
    std::vector<std::uint8_t> record(VX_SETTINGS_SIZE, 0);
    // The rebuilt record has its capacity in the first word, as Defaults lays it out, and the
    // file's size in the second.
    PutU32(record, 0, VX_SETTINGS_SIZE);
    PutU32(record, 4, size);
    std::memcpy(record.data() + 8, bytes.data() + kPresetRecordOffset + 4, size - 8);
    return record;
}

}  // namespace zn::editorsim
