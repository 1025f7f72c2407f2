#pragma once

// The render stage on DirectDraw 7 and Direct3D 7: CFxStage's operations, then the
// stage's own virtual operations in their fixed order. One object per library (the final
// class CFxD3D7Stage); it keeps its device open across effects and gives it up when
// another process claims the stage, on upsizing and at unload.
//
// Only the caller holding "FxStageExclusive" uses the stage; the release routine may run
// ReleaseDevice on another thread of the owning process while no caller uses it.

#include <cstdint>
#include <memory>
#include <vector>

#include "fxcore/CFxStage.h"
#include "platform/d3d7/D3D7.h"
#include "platform/d3d7/GlContext.h"
#include "runtime/FxFrameDesc.h"
#include "stages/d3d7/FxEdgeAntialiasing.h"
#include "stages/d3d7/FxSpareSurfaces.h"
#include "stages/d3d7/FxStageTexture.h"

struct FxVideoFormat;
struct FxTexCoordRect;

// FX_STAGE_MODE: the u32 after the duration in FxVideoFormat.
enum FX_STAGE_MODE : std::uint32_t {
    FX_STAGE_MODE_FULL = 0,   // full-size target, supersampling allowed
    FX_STAGE_MODE_PLAIN = 1,  // full-size target, no antialiasing
    FX_STAGE_MODE_HALF = 2,   // half-size target and textures, field offsets
    FX_STAGE_MODE_QUICK = 3,  // half size, no antialiasing, no specular, no lights
};

// Stage-internal device flags beyond FX_STAGE_DEV.
inline constexpr std::uint32_t kFxStageSupersample = 0x100;
inline constexpr std::uint32_t kFxStageModeCleared = 0x400;

class CFxD3D7BaseStage : public CFxStage {
public:
    // release_routine: what the stage registers as stage owner with FXSRegisterStage.
    explicit CFxD3D7BaseStage(FxRegisterStageRoutine release_routine);
    ~CFxD3D7BaseStage() override;

    // The record FXSInitStage copied; the stage reads its device record and FXSRegisterStage.
    void SetInitRecord(const FxStageInitRecord& record) { m_init_record = record; }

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
    int CreateTexture(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits,
                      std::int32_t* mipLevels, std::int32_t renderTarget, FxStageTexture** out,
                      FxTexCoordRect* rect) override;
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

    // The stage's own operations, in their fixed order.
    virtual int DoInit(const FxVideoFormat* format);
    virtual int DoClose();
    virtual int ReleaseDevice();
    virtual int UploadPicture(FxStageTexture* texture, const FxFrameDesc* frame);
    virtual int DownloadRGB32(FxFrameDesc* out);
    virtual int DownloadYUV422(FxFrameDesc* out);
    virtual int OpenDevice(GUID* device_out) = 0;
    virtual int OnDeviceOpened();
    virtual int OnRelease() = 0;
    virtual int CloseDevice() = 0;
    virtual int OnClose();
    virtual int OnReset();
    virtual void AdjustProjection(float m[16]);
    // Row converters: width, height, source pixels, source stride, texture pixels,
    // texture pitch, texture height. They write 32-bit texels.
    virtual void ConvertRowsYUV422(int width, int height, const std::uint8_t* src, int src_stride,
                                   std::uint8_t* texels, int pitch, int texture_height);
    virtual void ConvertRowsRGB32(int width, int height, const std::uint8_t* src, int src_stride,
                                  std::uint8_t* texels, int pitch, int texture_height);
    virtual void ConvertRowsRGB24(int width, int height, const std::uint8_t* src, int src_stride,
                                  std::uint8_t* texels, int pitch, int texture_height);
    virtual void ConvertFieldRowsYUV422(int width, int height, const std::uint8_t* src, int src_stride,
                                        std::uint8_t* texels, int pitch, int texture_height);
    virtual void ConvertFieldRowsRGB32(int width, int height, const std::uint8_t* src, int src_stride,
                                       std::uint8_t* texels, int pitch, int texture_height);
    virtual void ConvertFieldRowsRGB24(int width, int height, const std::uint8_t* src, int src_stride,
                                       std::uint8_t* texels, int pitch, int texture_height);

    // Used by the material and light-slot records. ApplyMaterial runs the combiner update.
    int ApplyMaterial(const D3DMATERIAL7& material);
    int ApplyLight(std::uint32_t index, const D3DLIGHT7& light);

    // Read-only views for the stage's records and for tests.
    bool Initialised() const { return m_initialised; }
    std::uint32_t Mode() const { return m_mode; }
    FxFrameSize FrameSize() const { return m_frame; }
    FxFrameSize TargetSize() const { return m_target_size; }
    FxFrameSize HalfSize() const { return m_half; }
    FxFrameSize ViewportSize() const { return m_viewport; }
    FxFrameSize AllocatedSize() const { return m_allocated; }
    std::uint32_t DeviceFlags() const { return m_device_flags; }
    std::uint32_t EffectiveFlags() const { return m_effective_flags; }
    float TexelOffset() const { return m_texel_offset; }
    bool OwnershipClaimed() const { return m_claimed; }
    bool FieldRendering() const { return m_field_active; }
    bool SupersampleActive() const;
    float Opacity() const { return m_opacity; }
    float BlendFactor() const { return m_blend_factor; }
    std::uint32_t StageCount() const { return m_stage_count; }
    // The blend code the next combiner update selects.
    std::uint32_t BlendCode() const;
    const FxOutlineCapture& Outline() const { return m_outline; }
    IDirect3DDevice7* Device() const { return m_device; }
    IDirectDrawSurface7* RenderTarget() const { return m_target; }

    // The largest texture side the stage creates.
    static constexpr std::uint32_t kMaxTextureSide = 1024;
    // The largest frame: as wide as a texture, as tall as the supersampled target.
    static constexpr std::uint32_t kMaxFrameWidth = kMaxTextureSide;
    static constexpr std::uint32_t kMaxFrameHeight = 768;

protected:
    // The DirectDraw object: opened by OpenDevice, released by CloseDevice.
    IDirectDraw7* m_ddraw = nullptr;
    float m_texel_offset = 0.5f;
    FxStageInitRecord m_init_record{};
    std::uint32_t m_device_flags = 0;
    float m_mirror_y = 1.0f;
    std::int32_t m_field_parity = 0;

private:
    int FullInit(std::uint32_t width, std::uint32_t height, std::uint32_t mode);
    void ResetEffectState();
    void SetUpMode(std::uint32_t width, std::uint32_t height, std::uint32_t mode);
    int CreateSurfacesAndDevice(const GUID& device_guid);
    int CreateDepthBuffer(const GUID& device_guid, DWORD memory_caps);
    int SetInitialRenderStates();
    int ReadDeviceCaps();
    void ReleaseInterfaces();
    void RestoreSurfaces();
    // A new texture surface of the stage's texture format.
    int CreateSurface(std::uint16_t size[2], std::uint32_t bits_per_pixel, std::uint32_t alpha_bits,
                      DWORD memory_caps, FxStageTexture** out);
    std::int32_t DeviceStage(std::uint32_t texture_stage) const;
    int UpdateCombiner();
    // Which matrix changed: the world matrix alone, or the view or projection (which
    // also makes the combined view-projection stale).
    enum class MatrixChange { World, ViewOrProjection };
    void InvalidateMatrices(MatrixChange change);
    // Clears the render target and or its depth buffer (D3DCLEAR_ flags) with depth 1.0.
    void ClearSurfaces(DWORD flags, D3DCOLOR colour);
    // The part of the render target a download reads, from its top left corner.
    FxFrameSize ReadArea() const;
    // Locks the render target's read area for reading; false leaves desc undefined.
    bool LockTarget(DDSURFACEDESC2& desc);
    void UnlockTarget();
    // Copies the locked supersampled target into the supersample buffer and resolves it
    // into `out` (frame size, RGB32 rows).
    void Resolve(const DDSURFACEDESC2& target, std::uint8_t* out, std::int32_t out_stride);
    // Runs the edge pass over `frame` with the locked depth buffer, then clears the capture.
    void AntialiasEdges(const FxFrameDesc& frame);
    // A plain frame read from the target straight into `out`; false where it cannot be.
    bool ReadStraight(const FxFrameDesc& out);
    // The edge pass over the segments [first, end) of the capture with the depth of `area`.
    bool AntialiasEdgesOver(const FxFrameDesc& frame, const FxPixelArea& area, std::size_t first, std::size_t end);

    static constexpr int kDeviceStages = 8;
    static constexpr int kDeviceLights = 8;

    FxRegisterStageRoutine m_release_routine;

    IDirect3D7* m_d3d = nullptr;
    IDirect3DDevice7* m_device = nullptr;
    IDirectDrawSurface7* m_target = nullptr;
    IDirectDrawSurface7* m_depth = nullptr;
    bool m_depth_attached = false;
    bool m_claimed = false;
    bool m_initialised = false;

    std::uint32_t m_mode = 0;
    FxFrameSize m_frame;
    FxFrameSize m_target_size;
    FxFrameSize m_half;
    FxFrameSize m_viewport;
    FxFrameSize m_allocated;
    std::uint32_t m_effective_flags = 0;
    std::uint32_t m_target_bpp = 0;
    std::int32_t m_depth_compare = D3DCMP_LESSEQUAL;
    DWORD m_min_filter = D3DTFN_POINT;
    DWORD m_mag_filter = D3DTFG_POINT;
    float m_max_repeat = 1.0f;
    bool m_repeat_scaled = false;

    // Field latch: bits latched at BeginFrame (-1 none yet).
    std::int32_t m_field_latch = -1;
    bool m_field_active = false;
    bool m_same_field = true;

    // Texture surfaces deleted, for the next textures of the same size on the same
    // device; the generation counts the devices released, so that a texture of an
    // earlier device is never kept for this one.
    FxSpareSurfaces m_spare_surfaces;
    unsigned m_device_generation = 0;
    std::vector<std::uint8_t> m_readback;
    std::vector<std::uint8_t> m_field_scratch;

    // Drawing state.
    float m_mirror_x = 1.0f;
    std::uint32_t m_stage_count = 0;
    float m_opacity = 1.0f;
    float m_blend_factor = 1.0f;
    std::uint32_t m_global_bits = 0;
    std::uint8_t m_stage_code[kDeviceStages] = {};
    std::uint8_t m_address_word[kDeviceStages] = {};
    float m_field_offset[kDeviceStages] = {};
    bool m_texture_transform[kDeviceStages] = {};
    bool m_combiner_dirty = true;
    bool m_address_dirty = true;
    // Alpha blending as the last combiner update set it; -1 before the first.
    int m_alpha_blending = -1;
    D3DMATRIX m_texture_matrix{};
    D3DMATRIX m_view_projection{};
    D3DMATRIX m_world_view_projection{};
    bool m_view_projection_valid = false;
    bool m_world_view_projection_valid = false;
    std::uint32_t m_ambient = 0;
    bool m_fog_on = false;
    bool m_aa_known = false;
    bool m_aa_on = false;
    bool m_filter_known = false;
    bool m_light_in_use[kDeviceLights] = {};
    // Lights placed since the frame began; pass 2 turns only these back on.
    bool m_light_on[kDeviceLights] = {};
    FxOutlineCapture m_outline;
    std::vector<FxPixelArea> m_outline_areas;  // the edge pass's depth area of each segment
    // The renderer's context, current on the frame's thread from BeginFrame until its
    // download ends (or the stage is deactivated or its device released): the draws and
    // the read-back between switch no context, which costs system calls and a flush each
    // time. Null for another DirectDraw.
    std::unique_ptr<zn::d3d7::GlContext::Scope> m_frame_context;
};
