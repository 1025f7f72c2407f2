#pragma once

// A render stage for tests: every operation is written to a call log as one text line,
// Clear fills an RGB32 picture that Download converts into the caller's frame, and
// textures, materials, lights and light slots are counted so that leaks show.
//
// Log lines are the operation's name followed by its arguments, e.g. "Init 64x48 mode 0",
// "SetPass 3", "Clear 0.063 0.063 0.063 1", "SetAntialiasing 0", "CreateTexture 1".
//
// Each draw is also kept whole (FxRecordedDraw): the pass, the world matrix, the vertices
// and indices, and the texture bound to each stage, so that tests can check where a scene
// put its geometry and which picture it shows without reading the scene's internals.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fxcore/CFxStage.h"
#include "runtime/FxFrameDesc.h"

inline constexpr int kFxRecordedTextureStages = 8;

// One DrawTriangles or DrawIndexedTriangles call. Vertices are laid out as the stage takes
// them: position (x, y, z), normal (x, y, z), then (u, v) for each of texture_count layers.
// Matrices are row-major with the translation in elements 12 to 14 (points are row vectors).
struct FxRecordedDraw {
    std::uint32_t pass = 0;
    std::array<float, 16> world{};
    std::uint32_t texture_count = 0;
    std::uint32_t vertex_count = 0;
    std::vector<float> vertices;         // empty when the stage stopped keeping vertices (see below)
    std::vector<std::uint16_t> indices;  // empty for an unindexed draw
    std::array<int, kFxRecordedTextureStages> textures{};  // stage texture id per stage, 0: none

    std::size_t Stride() const { return 6u + 2u * texture_count; }
    bool HasVertices() const { return vertices.size() == vertex_count * Stride(); }
    std::array<float, 3> Position(std::size_t i) const;
    std::array<float, 3> Normal(std::size_t i) const;
    std::array<float, 2> TexCoord(std::size_t i, std::uint32_t layer) const;
    // The position of vertex i carried by the world matrix.
    std::array<float, 3> WorldPosition(std::size_t i) const;
    // Any position, normal or texture coordinate that is NaN or infinite.
    bool HasNanVertex() const;
    // The smallest and largest (u, v) of a layer over the vertices the draw uses:
    // {u_min, v_min, u_max, v_max}; all 0 without vertices.
    std::array<float, 4> TexWindow(std::uint32_t layer) const;
};

class CFxRecordingStage : public CFxStage {
public:
    static constexpr int kLightSlots = 8;
    // Vertex data kept over all draws at most (floats); later draws keep none.
    static constexpr std::size_t kMaxKeptFloats = std::size_t{1} << 24;

    CFxRecordingStage();
    ~CFxRecordingStage() override;

    // Test controls.
    void SetInitResult(int code) { m_init_result = code; }
    // Non-zero: the device counts as lost until the next Init.
    void SetDeviceLost(int lost) { m_device_lost = lost; }
    void SetCaps(std::uint32_t caps) { m_caps = caps; }
    void SetDownloadResult(int code) { m_download_result = code; }

    const std::vector<std::string>& Log() const { return m_log; }
    // Taking or clearing the log forgets the kept draws as well.
    std::vector<std::string> TakeLog();
    void ClearLog();
    // Lines of the log that start with prefix.
    int CountCalls(const std::string& prefix) const;

    int LiveTextures() const { return m_live_textures; }
    int LiveMaterials() const { return m_live_materials; }
    int LiveLights() const { return m_live_lights; }
    int LiveLightSlots() const;
    int CreatedTextures() const { return m_created_textures; }
    int ActiveDepth() const { return m_active; }

    // The draws since the log was last taken or cleared: Draws()[i] is the i-th draw line.
    const std::vector<FxRecordedDraw>& Draws() const { return m_draws; }
    const FxRecordedDraw& Draw(std::size_t i) const { return m_draws.at(i); }
    const std::array<float, 16>& WorldMatrix(std::size_t draw) const { return m_draws.at(draw).world; }
    std::array<float, 4> TexWindow(std::size_t draw, std::uint32_t layer) const {
        return m_draws.at(draw).TexWindow(layer);
    }
    bool AnyNanVertex() const;
    // The pixels of the frame last uploaded (or prefetched) into a texture, null when none:
    // tells which source picture a draw shows.
    const void* TexturePixels(int texture_id) const;

    int Init(const FxVideoFormat* format) override;
    int Close() override;
    int Activate() override;
    int Deactivate() override;
    int TestDevice() override;
    std::uint32_t GetCaps() override;
    int BeginFrame(const FxVideoFormat* format) override;
    int EndFrame() override;
    int SetPass(std::uint32_t pass) override;
    int DrawTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices) override;
    int DrawIndexedTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices,
                             std::uint32_t indexCount, const std::uint16_t* indices) override;
    int CaptureOutline(std::uint32_t textureCount, std::uint32_t unused, const float* vertices,
                       std::uint32_t indexCount, const std::uint16_t* indices, std::int32_t kind) override;
    int Clear(float r, float g, float b, float a) override;
    int ClearDepth() override;
    int SetWorldMatrix(const float matrix[16]) override;
    int SetViewMatrix(const float matrix[16]) override;
    int SetAmbientColor(float r, float g, float b, float a) override;
    int SetProjectionMatrix(const float matrix[16]) override;
    int SetMirror(std::int32_t x, std::int32_t y) override;
    int GetMatrix(std::uint32_t which, float out[16]) override;
    int SetFog(float r, float g, float b, float a, float start, float end) override;
    int SetAntialiasing(std::int32_t on, std::uint32_t unused) override;
    int SetTextureBlend(std::uint32_t textureStage, std::uint32_t mode, float factor, std::int32_t on) override;
    int SetOpacity(float alpha) override;
    int CreateTexture(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits, std::int32_t* mipLevels,
                      std::int32_t renderTarget, FxStageTexture** out, FxTexCoordRect* rect) override;
    int CreateTextureFromBitmap(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits,
                                HBITMAP bitmap, FxStageTexture** systemCopy, FxStageTexture** texture,
                                FxTexCoordRect* rect) override;
    int DeleteTexture(FxStageTexture** a, FxStageTexture** b) override;
    int UploadTexture(FxStageTexture* texture, const FxFrameDesc* frame) override;
    int PrefetchTexture(FxStageTexture* texture, const FxFrameDesc* frame) override;
    int SetTexture(std::uint32_t textureStage, FxStageTexture* texture) override;
    int SetFieldTexture(std::uint32_t textureStage, FxStageTexture* texture, float offset) override;
    int ResetTextures(std::uint32_t textureStage) override;
    int SetTextureStageCount(std::uint32_t count) override;
    int CopyTexture(FxStageTexture* source, FxStageTexture* destination) override;
    int SetTextureFilter(std::uint32_t textureStage, std::uint32_t unused, std::int32_t linear,
                         std::uint32_t mipFlags) override;
    int RestoreTexture(FxStageTexture* texture) override;
    int Download(FxFrameDesc* out) override;
    int CreateMaterial(CFxD3D7Material** out) override;
    int DeleteMaterial(CFxD3D7Material* material) override;
    int AllocLightSlot(CFxD3D7LightSlot** out) override;
    int FreeLightSlot(CFxD3D7LightSlot* slot) override;
    int CreateLight(CFxD3D7Light** out) override;
    int DeleteLight(CFxD3D7Light* light) override;
    int SetState(std::uint32_t id, std::int32_t value) override;
    int GetState(std::uint32_t id) override;
    HDC GetDC() override;
    int ReleaseDC(HDC dc) override;

    // Used by the stage's records to log their own calls.
    void Record(const std::string& line) { m_log.push_back(line); }

private:
    class Material;
    class Light;
    class LightSlot;

    void Logf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    FxStageTexture* NewTexture();
    void KeepDraw(std::uint32_t texture_count, std::uint32_t vertex_count, const float* vertices,
                  std::uint32_t index_count, const std::uint16_t* indices);
    void Bind(std::uint32_t texture_stage, const FxStageTexture* texture);
    void NoteUpload(const FxStageTexture* texture, const FxFrameDesc* frame);

    std::vector<std::string> m_log;
    FxFrameDesc m_target{};  // RGB32, the size of the last Init
    std::optional<std::uint32_t> m_target_value;  // every pixel of m_target, once cleared
    int m_init_result = 0;
    int m_device_lost = 0;
    std::uint32_t m_caps = 1;
    int m_download_result = 0;
    int m_next_texture = 1;
    int m_live_textures = 0;
    int m_created_textures = 0;
    int m_live_materials = 0;
    int m_live_lights = 0;
    LightSlot* m_slots[kLightSlots] = {};
    int m_depth_state = 4;
    int m_active = 0;
    std::uint32_t m_pass = 0;
    std::array<float, 16> m_world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<int, kFxRecordedTextureStages> m_bound{};
    std::vector<FxRecordedDraw> m_draws;
    std::size_t m_kept_floats = 0;
    std::vector<std::pair<int, const void*>> m_uploads;  // texture id, pixels of its last frame
};
