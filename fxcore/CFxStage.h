#pragma once

// The render-stage interface shared by the common library, every render driver, the
// scene nodes and the stage libraries. The order of the virtual operations is the
// contract between separately built libraries: never reorder, insert or remove one.
//
// Results: 0 success, FX_ERR_FAILED (0x10000002) for a failed device call, a lost
// device or a bad argument, FX_ERR_STAGE_INIT (0x30000193) when the device cannot be
// opened. Colours are floats 0..1; matrices are 16 floats, row-major, row vectors.

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

struct FxVideoFormat;
struct FxFrameDesc;
struct FxTexCoordRect;
struct FxStageTexture;  // opaque: one texture of the stage
class CFxStage;

inline constexpr std::uint32_t FX_STAGE_DEVICE_TAG = 0x13346229;

// The name render drivers take turns on the stage by: a semaphore between processes, a
// process-wide lock within one (scene/CFxStageExclusive.h); the stage's release routine
// takes the same lock.
inline constexpr const char* kFxStageExclusiveName = "FxStageExclusive";

enum FX_STAGE_DEV : std::uint32_t {
    FX_STAGE_DEV_HARDWARE = 0x1,
    FX_STAGE_DEV_TNL = 0x2,
    FX_STAGE_DEV_HWAA = 0x4,
    FX_STAGE_DEV_MIPLINEAR = 0x8,
    FX_STAGE_DEV_NOZBUFFER = 0x10,
};

enum FX_VENDOR : std::uint32_t {
    FX_VENDOR_NVIDIA = 0x1,
    FX_VENDOR_MATROX = 0x2,
    FX_VENDOR_ATI = 0x4,
    FX_VENDOR_S3 = 0x8,
    FX_VENDOR_OTHER = 0x8000,
};

struct FxGuid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
static_assert(sizeof(FxGuid) == 16);

// Stored as the REG_BINARY value named after the stage under HKCU "StageData".
struct FxStageDeviceRecord {
    std::uint32_t tag;          // FX_STAGE_DEVICE_TAG when valid
    FxGuid driver;              // all zero = the primary display driver
    FxGuid device;
    std::uint32_t monitor;      // 0 primary, 1..4 further displays
    std::uint32_t flags;        // FX_STAGE_DEV
    std::uint32_t vendor;       // FX_VENDOR
    std::uint8_t zero[16];
};
static_assert(sizeof(FxStageDeviceRecord) == 64);

using FxRegisterStageRoutine = int (*)(void* data);
using FxRegisterStageFunc = int (*)(FxRegisterStageRoutine routine, void* data, int flags);

// Lives only in memory between the common library and a stage: the function pointer is
// native size and `size` holds sizeof of this record.
struct FxStageInitRecord {
    std::uint32_t size;
    FxStageDeviceRecord device;
    std::uint32_t reserved;
    FxRegisterStageFunc registerStage;  // the common library's FXSRegisterStage
};

// A material of the stage: diffuse, ambient, specular, emissive colours and power,
// all 0 when created. Created and deleted by the stage only.
class CFxD3D7Material {
public:
    virtual int Apply(CFxStage* stage) = 0;
    virtual int SetAmbient(float r, float g, float b, float a) = 0;
    virtual int SetDiffuse(float r, float g, float b, float a) = 0;
    virtual int SetSpecular(float r, float g, float b, float a) = 0;
    virtual int SetEmissive(float r, float g, float b, float a) = 0;
    virtual int SetPower(float power) = 0;

protected:
    ~CFxD3D7Material() = default;
};

// A light of the stage. Type: 1 point, 2 spot, 3 directional.
class CFxD3D7Light {
public:
    virtual int SetPosition(float x, float y, float z) = 0;
    virtual int SetDirection(float x, float y, float z) = 0;
    virtual int SetAttenuation(float a0, float a1, float a2) = 0;
    virtual int SetRange(float range) = 0;
    virtual int SetType(std::uint32_t type) = 0;
    virtual int SetColor(float r, float g, float b, float a) = 0;
    virtual int SetSpotCone(float theta, float phi, float falloff) = 0;

protected:
    ~CFxD3D7Light() = default;
};

// One reserved device light index 0..7.
class CFxD3D7LightSlot {
public:
    virtual int Apply(CFxStage* stage, CFxD3D7Light* light) = 0;

protected:
    ~CFxD3D7LightSlot() = default;
};

class CFxStage {
public:
    virtual ~CFxStage() = default;

    virtual int Init(const FxVideoFormat* format) = 0;
    virtual int Close() = 0;
    virtual int Activate() = 0;
    virtual int Deactivate() = 0;
    virtual int TestDevice() = 0;
    virtual std::uint32_t GetCaps() = 0;
    virtual int BeginFrame(const FxVideoFormat* format) = 0;
    virtual int EndFrame() = 0;
    virtual int SetPass(std::uint32_t pass) = 0;
    virtual int DrawTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices) = 0;
    virtual int DrawIndexedTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices,
                                     std::uint32_t indexCount, const std::uint16_t* indices) = 0;
    virtual int CaptureOutline(std::uint32_t textureCount, std::uint32_t unused, const float* vertices,
                               std::uint32_t indexCount, const std::uint16_t* indices, std::int32_t kind) = 0;
    virtual int Clear(float r, float g, float b, float a) = 0;
    virtual int ClearDepth() = 0;
    virtual int SetWorldMatrix(const float matrix[16]) = 0;
    virtual int SetViewMatrix(const float matrix[16]) = 0;
    virtual int SetAmbientColor(float r, float g, float b, float a) = 0;
    virtual int SetProjectionMatrix(const float matrix[16]) = 0;
    virtual int SetMirror(std::int32_t x, std::int32_t y) = 0;
    // which: 0 world x view x projection, 1 projection, 2 view, 3 world.
    virtual int GetMatrix(std::uint32_t which, float out[16]) = 0;
    virtual int SetFog(float r, float g, float b, float a, float start, float end) = 0;
    virtual int SetAntialiasing(std::int32_t on, std::uint32_t unused) = 0;
    virtual int SetTextureBlend(std::uint32_t textureStage, std::uint32_t mode, float factor, std::int32_t on) = 0;
    virtual int SetOpacity(float alpha) = 0;
    // size: in width, height; out the power-of-two size. alphaBits 0, 1, 4 or 8.
    virtual int CreateTexture(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits,
                              std::int32_t* mipLevels, std::int32_t renderTarget, FxStageTexture** out,
                              FxTexCoordRect* rect) = 0;
    virtual int CreateTextureFromBitmap(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits,
                                        HBITMAP bitmap, FxStageTexture** systemCopy, FxStageTexture** texture,
                                        FxTexCoordRect* rect) = 0;
    virtual int DeleteTexture(FxStageTexture** a, FxStageTexture** b) = 0;
    virtual int UploadTexture(FxStageTexture* texture, const FxFrameDesc* frame) = 0;
    virtual int PrefetchTexture(FxStageTexture* texture, const FxFrameDesc* frame) = 0;
    virtual int SetTexture(std::uint32_t textureStage, FxStageTexture* texture) = 0;
    virtual int SetFieldTexture(std::uint32_t textureStage, FxStageTexture* texture, float offset) = 0;
    virtual int ResetTextures(std::uint32_t textureStage) = 0;
    virtual int SetTextureStageCount(std::uint32_t count) = 0;
    virtual int CopyTexture(FxStageTexture* source, FxStageTexture* destination) = 0;
    virtual int SetTextureFilter(std::uint32_t textureStage, std::uint32_t unused, std::int32_t linear,
                                 std::uint32_t mipFlags) = 0;
    virtual int RestoreTexture(FxStageTexture* texture) = 0;
    virtual int Download(FxFrameDesc* out) = 0;
    virtual int CreateMaterial(CFxD3D7Material** out) = 0;
    virtual int DeleteMaterial(CFxD3D7Material* material) = 0;
    virtual int AllocLightSlot(CFxD3D7LightSlot** out) = 0;
    virtual int FreeLightSlot(CFxD3D7LightSlot* slot) = 0;
    virtual int CreateLight(CFxD3D7Light** out) = 0;
    virtual int DeleteLight(CFxD3D7Light* light) = 0;
    // id 2: the depth compare function of pass 1; other ids change nothing.
    virtual int SetState(std::uint32_t id, std::int32_t value) = 0;
    virtual int GetState(std::uint32_t id) = 0;
    virtual HDC GetDC() = 0;
    virtual int ReleaseDC(HDC dc) = 0;
};

// The plain exports of a stage library, bound by name by the common library.
using FXSTestStageFunc = int (*)();
using FXSEnumOptionsFunc = int (*)(int index, char* name, FxStageDeviceRecord* record);
using FXSInitStageFunc = int (*)(const FxStageInitRecord* record);
using FXSCreateStageFunc = CFxStage* (*)();
using FXSDestroyStageFunc = void (*)(CFxStage* stage);
