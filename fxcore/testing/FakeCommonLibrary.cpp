// A stand-in for the common library: the exports the client binds, frame buffers from
// the C heap, a scene owner record that hands the scene over as the real library does
// within one process, a stage (a CFxRecordingStage unless a test hands out another),
// a help server that records what it is asked, and (through its resource script) the
// message table and the placeholder bitmaps. FAKE_OMIT_ENTRY leaves one export out,
// FAKE_OMIT_UPDATE_ID the change counter.
//
// Test controls (exported, reached with GetProcAddress):
//   void FakeCommonSetStage(CFxStage*)   the stage FXSCreateStage hands out (NULL: none)
//   CFxStage* FakeCommonDefaultStage()   the built-in recording stage
//   void* FakeCommonSceneOwner()         the data of the current scene owner
//   int FakeCommonSceneClaims()          claims since the last reset
//   void FakeCommonReset()               built-in stage with an empty log, no owner, counters 0

#include <cstdint>
#include <cstdlib>

#include "fxcore/FxHelpClient.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "platform/base/WinTypes.h"
#include "platform/user/CommonDialogTypes.h"
#include "runtime/FxFrameDesc.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

namespace {

using SceneRoutine = int (*)(void*);

struct SceneOwner {
    SceneRoutine routine = nullptr;
    void* data = nullptr;
};

CFxRecordingStage& DefaultStage() {
    static CFxRecordingStage stage;
    return stage;
}

CFxStage* g_stage = &DefaultStage();
SceneOwner g_scene;
int g_claims = 0;

}  // namespace

extern "C" {

FAKE_EXPORT CFxStage* FXSCreateStage() { return g_stage; }
// The stage lives as long as the library, as the real stages do.
FAKE_EXPORT void FXSDestroyStage(CFxStage*) {}
FAKE_EXPORT int FXSCheckVideoFormat(DWORD, float*, std::int16_t*) { return 0; }

FAKE_EXPORT int FXSAllocateBuffer(FxFrameDesc* desc, DWORD bytes) {
    const std::size_t row = static_cast<std::size_t>(desc->stride < 0 ? -desc->stride : desc->stride);
    const std::size_t size = bytes ? bytes : row * static_cast<std::size_t>(desc->height > 0 ? desc->height : 0);
    auto* memory = static_cast<std::uint8_t*>(std::calloc(size ? size : 1, 1));
    if (!memory)
        return 0;
    desc->pixels = desc->stride < 0 && desc->height > 0 ? memory + row * static_cast<std::size_t>(desc->height - 1) : memory;
    return 1;
}

FAKE_EXPORT void FXSReleaseBuffer(FxFrameDesc* desc) {
    if (!desc->pixels)
        return;
    std::uint8_t* memory = desc->pixels;
    if (desc->stride < 0 && desc->height > 0)
        memory += static_cast<std::ptrdiff_t>(desc->height - 1) * desc->stride;
    std::free(memory);
    desc->pixels = nullptr;
}

FAKE_EXPORT HBITMAP FXSLoadImage(const char*) { return nullptr; }
FAKE_EXPORT int FXSLoadImageBuffer(FxFrameDesc*, const char*) { return 0; }
FAKE_EXPORT BOOL FXSGetOpenFileName(OPENFILENAME*) { return 0; }

// Claim (bit 0): a different owner is told first that it lost the scene, then the
// claimant becomes the owner. Release: the record is cleared without comparing owners.
FAKE_EXPORT int FXSRegisterScene(SceneRoutine routine, void* data, int flags) {
    if (!(flags & 1)) {
        g_scene = SceneOwner{};
        return 1;
    }
    ++g_claims;
    if (g_scene.routine && (g_scene.routine != routine || g_scene.data != data))
        g_scene.routine(g_scene.data);
    g_scene = SceneOwner{routine, data};
    return 1;
}

FAKE_EXPORT LRESULT FXSSetRichText(HWND, const char*) { return 0; }
FAKE_EXPORT int FXSGetRichText(HWND, char*, int) { return 0; }
#ifndef FAKE_OMIT_ENTRY
FAKE_EXPORT HBITMAP FXSRenderText(const void*, int, int) { return nullptr; }
#endif
#ifndef FAKE_OMIT_UPDATE_ID
FAKE_EXPORT volatile DWORD FXSUpdateID = 7;
#endif

FAKE_EXPORT void FakeCommonSetStage(CFxStage* stage) { g_stage = stage; }
FAKE_EXPORT CFxStage* FakeCommonDefaultStage() { return &DefaultStage(); }
FAKE_EXPORT void* FakeCommonSceneOwner() { return g_scene.data; }
FAKE_EXPORT int FakeCommonSceneClaims() { return g_claims; }
// The topics of the one-time messages asked for (command 5), oldest first.
FAKE_EXPORT std::uint16_t FakeHelpMessageTopics[64] = {};
FAKE_EXPORT int FakeHelpMessageCount = 0;

FAKE_EXPORT void FakeCommonReset() {
    g_stage = &DefaultStage();
    DefaultStage().ClearLog();
    g_scene = SceneOwner{};
    g_claims = 0;
    FakeHelpMessageCount = 0;
}

FAKE_EXPORT int FakeHelpLastCommand = -1;
FAKE_EXPORT std::intptr_t FakeHelpLastArgument = 0;

FAKE_EXPORT std::intptr_t FxHelp(int command, std::intptr_t server, std::intptr_t argument) {
    FakeHelpLastCommand = command;
    FakeHelpLastArgument = argument;
    switch (command) {
    case 0: {
        auto* record = reinterpret_cast<const FxHelpOpenRecord*>(argument);
        // A server names its help file: the effect's, else the application's.
        const char* file = record->effect_name ? record->effect_name : record->app_name;
        return record->version == 3 && file && file[0] ? 0x5E5 : 0;
    }
    case 1:
        return 1;
    case 2:
    case 4:
        return server && reinterpret_cast<const FxHelpBubbleRecord*>(argument)->topic == 42;
    case 3:
        return server && argument == 42;
    case 5:
        if (!server)
            return 0;
        if (FakeHelpMessageCount < 64)
            FakeHelpMessageTopics[FakeHelpMessageCount++] = reinterpret_cast<const FxHelpMessageRecord*>(argument)->topic;
        return 1;
    default:
        return 0;
    }
}

}  // extern "C"
