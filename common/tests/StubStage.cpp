// A stand-in stage library for the common library's tests: the five stage exports, a
// release routine that gives up the claimed stage ownership, and hooks for the test.

#include <cstring>

#include "fxcore/CFxStage.h"

// C linkage and default visibility let dlsym find each export by its plain name.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Every override does nothing and returns 0 (GetDC returns null). The tests only need an object
// whose address identifies the stub.
class StubStage final : public CFxStage {
public:
    int Init(const FxVideoFormat*) override { return 0; }
    int Close() override { return 0; }
    int Activate() override { return 0; }
    int Deactivate() override { return 0; }
    int TestDevice() override { return 0; }
    std::uint32_t GetCaps() override { return 0; }
    int BeginFrame(const FxVideoFormat*) override { return 0; }
    int EndFrame() override { return 0; }
    int SetPass(std::uint32_t) override { return 0; }
    int DrawTriangles(std::uint32_t, std::uint32_t, const float*) override { return 0; }
    int DrawIndexedTriangles(std::uint32_t, std::uint32_t, const float*, std::uint32_t, const std::uint16_t*) override {
        return 0;
    }
    int CaptureOutline(std::uint32_t, std::uint32_t, const float*, std::uint32_t, const std::uint16_t*,
                       std::int32_t) override {
        return 0;
    }
    int Clear(float, float, float, float) override { return 0; }
    int ClearDepth() override { return 0; }
    int SetWorldMatrix(const float[16]) override { return 0; }
    int SetViewMatrix(const float[16]) override { return 0; }
    int SetAmbientColor(float, float, float, float) override { return 0; }
    int SetProjectionMatrix(const float[16]) override { return 0; }
    int SetMirror(std::int32_t, std::int32_t) override { return 0; }
    int GetMatrix(std::uint32_t, float[16]) override { return 0; }
    int SetFog(float, float, float, float, float, float) override { return 0; }
    int SetAntialiasing(std::int32_t, std::uint32_t) override { return 0; }
    int SetTextureBlend(std::uint32_t, std::uint32_t, float, std::int32_t) override { return 0; }
    int SetOpacity(float) override { return 0; }
    int CreateTexture(std::uint16_t[2], std::uint32_t, std::uint32_t, std::int32_t*, std::int32_t, FxStageTexture**,
                      FxTexCoordRect*) override {
        return 0;
    }
    int CreateTextureFromBitmap(std::uint16_t[2], std::uint32_t, std::uint32_t, HBITMAP, FxStageTexture**,
                                FxStageTexture**, FxTexCoordRect*) override {
        return 0;
    }
    int DeleteTexture(FxStageTexture**, FxStageTexture**) override { return 0; }
    int UploadTexture(FxStageTexture*, const FxFrameDesc*) override { return 0; }
    int PrefetchTexture(FxStageTexture*, const FxFrameDesc*) override { return 0; }
    int SetTexture(std::uint32_t, FxStageTexture*) override { return 0; }
    int SetFieldTexture(std::uint32_t, FxStageTexture*, float) override { return 0; }
    int ResetTextures(std::uint32_t) override { return 0; }
    int SetTextureStageCount(std::uint32_t) override { return 0; }
    int CopyTexture(FxStageTexture*, FxStageTexture*) override { return 0; }
    int SetTextureFilter(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override { return 0; }
    int RestoreTexture(FxStageTexture*) override { return 0; }
    int Download(FxFrameDesc*) override { return 0; }
    int CreateMaterial(CFxD3D7Material**) override { return 0; }
    int DeleteMaterial(CFxD3D7Material*) override { return 0; }
    int AllocLightSlot(CFxD3D7LightSlot**) override { return 0; }
    int FreeLightSlot(CFxD3D7LightSlot*) override { return 0; }
    int CreateLight(CFxD3D7Light**) override { return 0; }
    int DeleteLight(CFxD3D7Light*) override { return 0; }
    int SetState(std::uint32_t, std::int32_t) override { return 0; }
    int GetState(std::uint32_t) override { return 0; }
    HDC GetDC() override { return nullptr; }
    int ReleaseDC(HDC) override { return 0; }
};

// Library-wide state: the one stage object, a copy of the last init record, the number of init
// calls and an optional release hook.
StubStage g_stage;
FxStageInitRecord g_init{};
int g_init_calls = 0;
void (*g_hook)(void* data) = nullptr;

// Release callback passed to registerStage. It runs the hook if one is set, then calls
// registerStage with flag 0 for the same data to give the claim up, and returns 1. It needs
// FXSInitStage to have stored a callback first.
int StubStageRelease(void* data) {
    if (g_hook)
        g_hook(data);
    g_init.registerStage(StubStageRelease, data, 0);
    return 1;
}

// Like the real stage, the library gives up a claimed ownership when it is unloaded.
struct Unloader {
    // Runs when the library's statics are destroyed. It releases the claim on g_stage only if init
    // has stored a callback.
    ~Unloader() {
        if (g_init.registerStage)
            g_init.registerStage(StubStageRelease, &g_stage, 0);
    }
} g_unloader;

}  // namespace

// The stub always reports its stage as present.
STUB_EXPORT int FXSTestStage() { return 1; }

// With neither buffer given it returns 1. Otherwise only index 0 exists: it fills whichever of
// name and record is given and returns 1, and any other index returns 0.
STUB_EXPORT int FXSEnumOptions(int index, char* name, FxStageDeviceRecord* record) {
    if (!name && !record)
        return 1;
    if (index != 0)
        return 0;
    if (name)
        std::strcpy(name, "Stub device");
    if (record) {
        // The record is zeroed first, so every field not set below reads 0.
        std::memset(record, 0, sizeof *record);
        record->tag = FX_STAGE_DEVICE_TAG;
        record->monitor = 3;
        record->flags = FX_STAGE_DEV_HARDWARE;
        record->vendor = FX_VENDOR_OTHER;
    }
    return 1;
}

STUB_EXPORT int FXSInitStage(const FxStageInitRecord* record) {
    // The record is copied, so later reads through StubInitRecord do not depend on the caller's
    // storage. The counter lets tests see how often init ran.
    g_init = *record;
    ++g_init_calls;
    return 1;
}

// Every call returns the same static object, which is why repeated creates compare equal.
STUB_EXPORT CFxStage* FXSCreateStage() { return &g_stage; }

// Nothing to free, since the stage is static.
STUB_EXPORT void FXSDestroyStage(CFxStage*) {}

// Test hooks.
STUB_EXPORT void StubSetReleaseHook(void (*hook)(void* data)) { g_hook = hook; }
// Claims ownership with flag 1 once init has stored a callback; before that it returns 0 without
// calling anything.
STUB_EXPORT int StubClaim() { return g_init.registerStage ? g_init.registerStage(StubStageRelease, &g_stage, 1) : 0; }
STUB_EXPORT const FxStageInitRecord* StubInitRecord() { return &g_init; }
STUB_EXPORT int StubInitCalls() { return g_init_calls; }
