/*
 * Implements a test stage that records nearly every call it receives as a formatted log line
 * instead of rendering. It also keeps state that tests inspect afterwards: each draw's vertices
 * with the pass, world matrix and bound textures at draw time, the last uploaded pixel pointer per
 * texture, and counters of live textures, materials and lights. The materials and lights it hands
 * out write their setter calls into the same log. A real image target lets Clear and Download
 * produce pixels: Init sizes it, Clear fills it, and Download fills or converts the caller's
 * frame. TakeLog and ClearLog drop kept draws together with the log.
 */
#include "fxcore/testing/CFxRecordingStage.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTexCoordRect.h"
#include "runtime/Zrl.h"

// The stage's texture handle: only the number it was created with.
struct FxStageTexture {
    // Numbered by NewTexture from a counter that only rises. Logs, upload records and
    // bound-texture arrays identify textures by this number, and use 0 where the handle is null.
    int id;
};

// Every setter appends one line to the owning stage's log and returns 0. SetPower reuses the
// colour format with three zero components, so its line reads the name, the power, then 0 0 0.
class CFxRecordingStage::Material final : public CFxD3D7Material {
public:
    explicit Material(CFxRecordingStage* stage) : m_stage(stage) {}
    ~Material() = default;
    int Apply(CFxStage*) override { return Log("Material.Apply"); }
    int SetAmbient(float r, float g, float b, float a) override { return LogColor("Material.SetAmbient", r, g, b, a); }
    int SetDiffuse(float r, float g, float b, float a) override { return LogColor("Material.SetDiffuse", r, g, b, a); }
    int SetSpecular(float r, float g, float b, float a) override { return LogColor("Material.SetSpecular", r, g, b, a); }
    int SetEmissive(float r, float g, float b, float a) override { return LogColor("Material.SetEmissive", r, g, b, a); }
    int SetPower(float power) override { return LogColor("Material.SetPower", power, 0, 0, 0); }

private:
    int Log(const char* line) {
        m_stage->Record(line);
        return 0;
    }
    int LogColor(const char* name, float r, float g, float b, float a) {
        char line[160];
        // %g keeps numbers short. A line longer than the 160-byte buffer is cut off by snprintf.
        std::snprintf(line, sizeof(line), "%s %g %g %g %g", name, r, g, b, a);
        return Log(line);
    }
    CFxRecordingStage* m_stage;
};

// SetType logs its type converted to float. SetColor drops its fourth component and logs only
// three values.
class CFxRecordingStage::Light final : public CFxD3D7Light {
public:
    explicit Light(CFxRecordingStage* stage) : m_stage(stage) {}
    ~Light() = default;
    int SetPosition(float x, float y, float z) override { return Log3("Light.SetPosition", x, y, z); }
    int SetDirection(float x, float y, float z) override { return Log3("Light.SetDirection", x, y, z); }
    int SetAttenuation(float a0, float a1, float a2) override { return Log3("Light.SetAttenuation", a0, a1, a2); }
    int SetRange(float range) override { return Log3("Light.SetRange", range, 0, 0); }
    int SetType(std::uint32_t type) override { return Log3("Light.SetType", static_cast<float>(type), 0, 0); }
    int SetColor(float r, float g, float b, float) override { return Log3("Light.SetColor", r, g, b); }
    int SetSpotCone(float theta, float phi, float falloff) override {
        return Log3("Light.SetSpotCone", theta, phi, falloff);
    }

private:
    int Log3(const char* name, float a, float b, float c) {
        char line[160];
        std::snprintf(line, sizeof(line), "%s %g %g %g", name, a, b, c);
        m_stage->Record(line);
        return 0;
    }
    CFxRecordingStage* m_stage;
};

// Holds its index into the stage's slot array. Apply's log line and FreeLightSlot's report both
// carry that index.
class CFxRecordingStage::LightSlot final : public CFxD3D7LightSlot {
public:
    LightSlot(CFxRecordingStage* stage, int index) : m_stage(stage), m_index(index) {}
    ~LightSlot() = default;
    int Apply(CFxStage*, CFxD3D7Light*) override {
        m_stage->Record("LightSlot.Apply " + std::to_string(m_index));
        return 0;
    }
    int Index() const { return m_index; }

private:
    CFxRecordingStage* m_stage;
    int m_index;
};

// Each vertex occupies Stride() floats: position at offset 0, normal at offset 3, then two
// coordinates per texture layer from offset 6. vertices.at throws when the draw kept no vertex
// data.
std::array<float, 3> FxRecordedDraw::Position(std::size_t i) const {
    const float* v = &vertices.at(i * Stride());
    return {v[0], v[1], v[2]};
}

std::array<float, 3> FxRecordedDraw::Normal(std::size_t i) const {
    const float* v = &vertices.at(i * Stride() + 3);
    return {v[0], v[1], v[2]};
}

// A layer at or past texture_count yields (0,0) instead of reading into the next vertex. For
// example, layer 1 reads the vertex's floats 8 and 9.
std::array<float, 2> FxRecordedDraw::TexCoord(std::size_t i, std::uint32_t layer) const {
    if (layer >= texture_count)
        return {0.0f, 0.0f};
    const float* v = &vertices.at(i * Stride() + 6 + 2 * layer);
    return {v[0], v[1]};
}

// Multiplies the point as a row vector, with translation in elements 12 to 14. The point (1,0,0)
// under an identity rotation with translation (5,0,0) maps to (6,0,0).
std::array<float, 3> FxRecordedDraw::WorldPosition(std::size_t i) const {
    const std::array<float, 3> p = Position(i);
    const std::array<float, 16>& m = world;
    return {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12], p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
            p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
}

// isfinite rejects infinities as well as NaN, so either one makes this true.
bool FxRecordedDraw::HasNanVertex() const {
    return std::any_of(vertices.begin(), vertices.end(), [](float f) { return !std::isfinite(f); });
}

// Returns the coordinate bounding box as min u, min v, max u, max v. For example, coordinates
// (0.25,0.5) and (0.75,0.1) give {0.25,0.1,0.75,0.5}. An indexed draw counts only referenced
// vertices and skips indices at or past vertex_count. The result is all zeros when no data was
// kept or the layer is missing.
std::array<float, 4> FxRecordedDraw::TexWindow(std::uint32_t layer) const {
    if (!HasVertices() || vertex_count == 0 || layer >= texture_count)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> window{};
    bool first = true;
    auto take = [&](std::size_t i) {
        const std::array<float, 2> uv = TexCoord(i, layer);
        // The first coordinate taken seeds all four edges, so the box is never widened toward the
        // zero start values.
        if (first) {
            window = {uv[0], uv[1], uv[0], uv[1]};
            first = false;
            return;
        }
        window = {std::min(window[0], uv[0]), std::min(window[1], uv[1]), std::max(window[2], uv[0]),
                  std::max(window[3], uv[1])};
    };
    if (indices.empty()) {
        for (std::size_t i = 0; i < vertex_count; ++i)
            take(i);
    } else {
        for (std::uint16_t i : indices)
            if (i < vertex_count)
                take(i);
    }
    return window;
}

CFxRecordingStage::CFxRecordingStage() = default;

// Frees the target and any light slots still held. Textures, materials and lights the caller still
// owns are not touched here.
CFxRecordingStage::~CFxRecordingStage() {
    ZrlFreeImage(&m_target);
    for (LightSlot*& slot : m_slots) {
        delete slot;
        slot = nullptr;
    }
}

// vsnprintf truncates lines longer than 255 characters.
void CFxRecordingStage::Logf(const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    m_log.emplace_back(line);
}

// Swapping hands the caller the whole log and leaves the stage's log empty. Kept draws and the
// kept-float budget are reset at the same time, so draws and log lines cover the same stretch of
// calls.
std::vector<std::string> CFxRecordingStage::TakeLog() {
    std::vector<std::string> log;
    log.swap(m_log);
    m_draws.clear();
    m_kept_floats = 0;
    return log;
}

void CFxRecordingStage::ClearLog() {
    m_log.clear();
    m_draws.clear();
    m_kept_floats = 0;
}

bool CFxRecordingStage::AnyNanVertex() const {
    return std::any_of(m_draws.begin(), m_draws.end(), [](const FxRecordedDraw& d) { return d.HasNanVertex(); });
}

// Searches linearly. It yields null for a texture that was never uploaded, was deleted, or was
// last uploaded without a frame.
const void* CFxRecordingStage::TexturePixels(int texture_id) const {
    for (const auto& [id, pixels] : m_uploads)
        if (id == texture_id)
            return pixels;
    return nullptr;
}

// Every draw is recorded with its pass, world matrix and bound textures. Vertex and index data are
// kept only while the running total of floats stays within kMaxKeptFloats. For example, with a
// budget of 1000 and 990 already used, a draw needing 24 floats is stored without data.
void CFxRecordingStage::KeepDraw(std::uint32_t texture_count, std::uint32_t vertex_count, const float* vertices,
                                 std::uint32_t index_count, const std::uint16_t* indices) {
    FxRecordedDraw draw;
    draw.pass = m_pass;
    draw.world = m_world;
    draw.texture_count = texture_count;
    draw.vertex_count = vertex_count;
    draw.textures = m_bound;
    const std::size_t floats = static_cast<std::size_t>(vertex_count) * draw.Stride();
    if (vertices && m_kept_floats + floats <= kMaxKeptFloats) {
        draw.vertices.assign(vertices, vertices + floats);
        // Indices are copied only together with vertices, never on their own.
        if (indices)
            draw.indices.assign(indices, indices + index_count);
        m_kept_floats += floats;
    }
    m_draws.push_back(std::move(draw));
}

// Keeps one entry per texture id. A later upload or prefetch overwrites the stored pointer, and an
// upload without a frame stores null.
void CFxRecordingStage::NoteUpload(const FxStageTexture* texture, const FxFrameDesc* frame) {
    if (!texture)
        return;
    const void* pixels = frame ? frame->pixels : nullptr;
    for (auto& [id, last] : m_uploads) {
        if (id == texture->id) {
            last = pixels;
            return;
        }
    }
    m_uploads.emplace_back(texture->id, pixels);
}

void CFxRecordingStage::Bind(std::uint32_t texture_stage, const FxStageTexture* texture) {
    // A stage index past m_bound's size is ignored rather than growing the array.
    if (texture_stage < m_bound.size())
        m_bound[texture_stage] = texture ? texture->id : 0;
}

int CFxRecordingStage::CountCalls(const std::string& prefix) const {
    int count = 0;
    // Counts lines that equal the prefix or continue it with a space. "SetTexture" matches
    // "SetTexture 0 3" but not "SetTextureBlend 0 1 1 1".
    for (const std::string& line : m_log)
        count += line.compare(0, prefix.size(), prefix) == 0 && (line.size() == prefix.size() || line[prefix.size()] == ' ');
    return count;
}

int CFxRecordingStage::LiveLightSlots() const {
    int count = 0;
    for (const LightSlot* slot : m_slots)
        count += slot != nullptr;
    return count;
}

int CFxRecordingStage::Init(const FxVideoFormat* format) {
    // The line is logged before the injected-failure check, so even a failing Init shows in the
    // log.
    Logf("Init %ux%u mode %u", format->width, format->height, format->stage_mode);
    // A non-zero m_init_result makes Init return that code and leaves the target unchanged.
    if (m_init_result)
        return m_init_result;
    m_device_lost = 0;
    // The target is recreated only when its size changes. The remembered fill value is dropped
    // with it, because the new image's contents are unknown.
    if (m_target.width != format->width || m_target.height != format->height) {
        ZrlFreeImage(&m_target);
        m_target_value.reset();
        if (ZrlCreateImage(&m_target, format->width, format->height, FX_PIXFMT_RGB32) != ZRL_OK)
            return static_cast<int>(FX_ERR_STAGE_INIT);
    }
    return 0;
}

int CFxRecordingStage::Close() {
    Logf("Close");
    return 0;
}

int CFxRecordingStage::Activate() {
    Logf("Activate");
    // Activate and Deactivate only adjust a counter and never check it.
    ++m_active;
    return 0;
}

int CFxRecordingStage::Deactivate() {
    Logf("Deactivate");
    --m_active;
    return 0;
}

int CFxRecordingStage::TestDevice() {
    Logf("TestDevice");
    // Fails while m_device_lost is set. A successful Init clears it.
    return m_device_lost ? static_cast<int>(FX_ERR_FAILED) : 0;
}

std::uint32_t CFxRecordingStage::GetCaps() {
    Logf("GetCaps");
    return m_caps;
}

int CFxRecordingStage::BeginFrame(const FxVideoFormat* format) {
    Logf("BeginFrame %x active %u %u %u %u", format->flags, format->active_x, format->active_y, format->active_width,
         format->active_height);
    return 0;
}

int CFxRecordingStage::EndFrame() {
    Logf("EndFrame");
    return 0;
}

int CFxRecordingStage::SetPass(std::uint32_t pass) {
    Logf("SetPass %u", pass);
    // Each draw kept after this call carries this pass.
    m_pass = pass;
    return 0;
}

int CFxRecordingStage::DrawTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices) {
    Logf("DrawTriangles %u %u", textureCount, vertexCount);
    KeepDraw(textureCount, vertexCount, vertices, 0, nullptr);
    return 0;
}

int CFxRecordingStage::DrawIndexedTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices,
                                            std::uint32_t indexCount, const std::uint16_t* indices) {
    Logf("DrawIndexedTriangles %u %u %u", textureCount, vertexCount, indexCount);
    KeepDraw(textureCount, vertexCount, vertices, indexCount, indices);
    return 0;
}

int CFxRecordingStage::CaptureOutline(std::uint32_t textureCount, std::uint32_t, const float*, std::uint32_t indexCount,
                                      const std::uint16_t*, std::int32_t kind) {
    Logf("CaptureOutline %u %u %d", textureCount, indexCount, kind);
    return 0;
}

int CFxRecordingStage::Clear(float r, float g, float b, float a) {
    Logf("Clear %.3f %.3f %.3f %.3g", r, g, b, a);
    // Each channel is scaled by 255 and truncated, so 0.5 becomes 127. The bytes are laid out
    // blue, green, red, alpha, the memory order of one RGB32 pixel.
    auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.0f); };
    const std::uint8_t pixel[4] = {byte(b), byte(g), byte(r), byte(a)};
    std::uint32_t value;
    std::memcpy(&value, pixel, 4);
    // A target that already holds the value is left as it is: scene tests clear thousands of
    // frames to one colour.
    if (m_target.pixels && m_target_value != value) {
        // The stored value makes later Clears with the same colour skip the fill. It also lets
        // Download fill instead of convert. Init resets it when recreating the target, so the
        // first Clear afterwards always fills.
        ZrlLiveTable.ZrlFillRgb32(m_target.width, m_target.height, m_target.pixels, m_target.stride, value);
        m_target_value = value;
    }
    return 0;
}

int CFxRecordingStage::ClearDepth() {
    Logf("ClearDepth");
    return 0;
}

int CFxRecordingStage::SetWorldMatrix(const float m[16]) {
    Logf("SetWorldMatrix %g %g %g", m[12], m[13], m[14]);
    // Only the world matrix is kept, for KeepDraw. The view and projection setters just log.
    std::copy(m, m + 16, m_world.begin());
    return 0;
}

int CFxRecordingStage::SetViewMatrix(const float m[16]) {
    Logf("SetViewMatrix %g %g %g", m[12], m[13], m[14]);
    return 0;
}

int CFxRecordingStage::SetAmbientColor(float r, float g, float b, float a) {
    Logf("SetAmbientColor %.3f %.3f %.3f %.3g", r, g, b, a);
    return 0;
}

int CFxRecordingStage::SetProjectionMatrix(const float m[16]) {
    Logf("SetProjectionMatrix %g %g", m[0], m[5]);
    return 0;
}

int CFxRecordingStage::SetMirror(std::int32_t x, std::int32_t y) {
    Logf("SetMirror %d %d", x, y);
    return 0;
}

int CFxRecordingStage::GetMatrix(std::uint32_t which, float out[16]) {
    Logf("GetMatrix %u", which);
    // Always answers identity: i % 5 == 0 selects elements 0, 5, 10 and 15, the diagonal of a 4x4
    // matrix.
    for (int i = 0; i < 16; ++i)
        out[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return 0;
}

int CFxRecordingStage::SetFog(float r, float g, float b, float a, float start, float end) {
    Logf("SetFog %.3f %.3f %.3f %.3g %g %g", r, g, b, a, start, end);
    return 0;
}

int CFxRecordingStage::SetAntialiasing(std::int32_t on, std::uint32_t) {
    Logf("SetAntialiasing %d", on);
    return 0;
}

int CFxRecordingStage::SetTextureBlend(std::uint32_t textureStage, std::uint32_t mode, float factor, std::int32_t on) {
    Logf("SetTextureBlend %u %u %g %d", textureStage, mode, factor, on);
    return 0;
}

int CFxRecordingStage::SetOpacity(float alpha) {
    Logf("SetOpacity %g", alpha);
    return 0;
}

FxStageTexture* CFxRecordingStage::NewTexture() {
    // Ids keep rising and are never reused, even after a deletion.
    auto* texture = new FxStageTexture{m_next_texture++};
    ++m_live_textures;
    // m_created_textures only grows, while m_live_textures drops in DeleteTexture.
    ++m_created_textures;
    return texture;
}

int CFxRecordingStage::CreateTexture(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits,
                                     std::int32_t*, std::int32_t renderTarget, FxStageTexture** out,
                                     FxTexCoordRect* rect) {
    *out = NewTexture();
    // The whole texture is the picture, so that draws' texture windows read as fractions of it.
    if (rect)
        *rect = FxMakeTexCoordRect(0.0f, 0.0f, 1.0f, 1.0f);
    Logf("CreateTexture %d %ux%u %u %u %d", (*out)->id, size[0], size[1], bitsPerPixel, alphaBits, renderTarget);
    return 0;
}

int CFxRecordingStage::CreateTextureFromBitmap(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits,
                                               HBITMAP, FxStageTexture** systemCopy, FxStageTexture** texture,
                                               FxTexCoordRect*) {
    *systemCopy = NewTexture();
    *texture = NewTexture();
    Logf("CreateTextureFromBitmap %d %d %ux%u %u %u", (*systemCopy)->id, (*texture)->id, size[0], size[1],
         bitsPerPixel, alphaBits);
    return 0;
}

int CFxRecordingStage::DeleteTexture(FxStageTexture** a, FxStageTexture** b) {
    Logf("DeleteTexture %d %d", a && *a ? (*a)->id : 0, b && *b ? (*b)->id : 0);
    // Either handle may be null or point to null. Each real texture loses its upload record, is
    // freed and nulled, so repeating the call on the same handles changes nothing.
    for (FxStageTexture** handle : {a, b}) {
        if (handle && *handle) {
            std::erase_if(m_uploads, [id = (*handle)->id](const auto& upload) { return upload.first == id; });
            delete *handle;
            *handle = nullptr;
            --m_live_textures;
        }
    }
    return 0;
}

int CFxRecordingStage::UploadTexture(FxStageTexture* texture, const FxFrameDesc* frame) {
    Logf("UploadTexture %d %p", texture ? texture->id : 0, static_cast<const void*>(frame ? frame->pixels : nullptr));
    NoteUpload(texture, frame);
    return 0;
}

int CFxRecordingStage::PrefetchTexture(FxStageTexture* texture, const FxFrameDesc* frame) {
    Logf("PrefetchTexture %d %p", texture ? texture->id : 0, static_cast<const void*>(frame ? frame->pixels : nullptr));
    // A prefetch is recorded exactly like an upload, so TexturePixels also sees prefetched pixels.
    NoteUpload(texture, frame);
    return 0;
}

int CFxRecordingStage::SetTexture(std::uint32_t textureStage, FxStageTexture* texture) {
    Logf("SetTexture %u %d", textureStage, texture ? texture->id : 0);
    // SetTexture and SetFieldTexture bind alike; the field offset appears only in the log.
    Bind(textureStage, texture);
    return 0;
}

int CFxRecordingStage::SetFieldTexture(std::uint32_t textureStage, FxStageTexture* texture, float offset) {
    Logf("SetFieldTexture %u %d %g", textureStage, texture ? texture->id : 0, offset);
    Bind(textureStage, texture);
    return 0;
}

int CFxRecordingStage::ResetTextures(std::uint32_t textureStage) {
    Logf("ResetTextures %u", textureStage);
    // As the device stage does: the stage given and the first two lose their textures.
    for (std::uint32_t stage : {textureStage, 0u, 1u})
        Bind(stage, nullptr);
    return 0;
}

int CFxRecordingStage::SetTextureStageCount(std::uint32_t count) {
    Logf("SetTextureStageCount %u", count);
    return 0;
}

int CFxRecordingStage::CopyTexture(FxStageTexture* source, FxStageTexture* destination) {
    Logf("CopyTexture %d %d", source ? source->id : 0, destination ? destination->id : 0);
    // Fails only for a null source; the destination is not checked.
    return source ? 0 : static_cast<int>(FX_ERR_FAILED);
}

int CFxRecordingStage::SetTextureFilter(std::uint32_t textureStage, std::uint32_t, std::int32_t linear,
                                        std::uint32_t mipFlags) {
    Logf("SetTextureFilter %u %d %u", textureStage, linear, mipFlags);
    return 0;
}

int CFxRecordingStage::RestoreTexture(FxStageTexture* texture) {
    Logf("RestoreTexture %d", texture ? texture->id : 0);
    return 0;
}

int CFxRecordingStage::Download(FxFrameDesc* out) {
    Logf("Download %d", out->format);
    // A non-zero m_download_result is returned as an injected failure before any size check.
    if (m_download_result)
        return m_download_result;
    // The frame must match the target's exact size, and a target must exist.
    if (!m_target.pixels || out->width != m_target.width || out->height != m_target.height)
        return static_cast<int>(FX_ERR_FAILED);
    // One colour into a frame of the target's format is a fill, not a copy.
    if (m_target_value && out->format == FX_PIXFMT_RGB32) {
        ZrlLiveTable.ZrlFillRgb32(out->width, out->height, out->pixels, out->stride, *m_target_value);
        return 0;
    }
    // Every case but an RGB32 frame after a remembered Clear goes through conversion from the
    // target.
    return ZrlConvertImage(out, &m_target) == ZRL_OK ? 0 : static_cast<int>(FX_ERR_FAILED);
}

int CFxRecordingStage::CreateMaterial(CFxD3D7Material** out) {
    *out = new Material(this);
    ++m_live_materials;
    Logf("CreateMaterial");
    return 0;
}

int CFxRecordingStage::DeleteMaterial(CFxD3D7Material* material) {
    Logf("DeleteMaterial");
    if (material) {
        // Casts back to Material, so the pointer must have come from this stage's CreateMaterial.
        // A null pointer is logged and leaves the count unchanged.
        delete static_cast<Material*>(material);
        --m_live_materials;
    }
    return 0;
}

int CFxRecordingStage::AllocLightSlot(CFxD3D7LightSlot** out) {
    // Takes the lowest free index below kLightSlots. When every index is taken, it logs -1, sets
    // *out to null and fails.
    for (int i = 0; i < kLightSlots; ++i) {
        if (!m_slots[i]) {
            m_slots[i] = new LightSlot(this, i);
            *out = m_slots[i];
            Logf("AllocLightSlot %d", i);
            return 0;
        }
    }
    *out = nullptr;
    Logf("AllocLightSlot -1");
    return static_cast<int>(FX_ERR_FAILED);
}

int CFxRecordingStage::FreeLightSlot(CFxD3D7LightSlot* slot) {
    for (LightSlot*& held : m_slots) {
        // The held check stops a null argument from matching an empty entry. A slot that is not
        // found, including one already freed, is logged as -1 and fails.
        if (held && held == slot) {
            Logf("FreeLightSlot %d", held->Index());
            delete held;
            held = nullptr;
            return 0;
        }
    }
    Logf("FreeLightSlot -1");
    return static_cast<int>(FX_ERR_FAILED);
}

int CFxRecordingStage::CreateLight(CFxD3D7Light** out) {
    *out = new Light(this);
    ++m_live_lights;
    Logf("CreateLight");
    return 0;
}

int CFxRecordingStage::DeleteLight(CFxD3D7Light* light) {
    Logf("DeleteLight");
    if (light) {
        delete static_cast<Light*>(light);
        --m_live_lights;
    }
    return 0;
}

int CFxRecordingStage::SetState(std::uint32_t id, std::int32_t value) {
    Logf("SetState %u %d", id, value);
    // Only state id 2 is stored. SetState returns the stored value for id 2 and 0 for every other
    // id, and GetState answers the same way.
    if (id == 2)
        m_depth_state = value;
    return id == 2 ? value : 0;
}

// GetState is the one query here that writes no log line.
int CFxRecordingStage::GetState(std::uint32_t id) { return id == 2 ? m_depth_state : 0; }

HDC CFxRecordingStage::GetDC() {
    Logf("GetDC");
    // No drawing surface exists, so callers always receive a null DC.
    return nullptr;
}

int CFxRecordingStage::ReleaseDC(HDC) {
    Logf("ReleaseDC");
    return 0;
}
