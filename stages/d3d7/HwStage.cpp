// The exports of the render stage library and its two per-library objects: the device
// list and the one stage object, constructed when the library loads and destroyed when it
// unloads (the stage first: it gives up its device and its claim on the stage).

#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>

#include "fxcore/CFxStage.h"
#include "platform/base/EdgeGuard.h"
#include "platform/kernel/ProcessMutex.h"
#include "stages/d3d7/CFxD3D7DeviceList.h"
#include "stages/d3d7/CFxD3D7Stage.h"
#include "stages/d3d7/CFxD3D7SystemProvider.h"

#define HWSTAGE_EXPORT extern "C" __attribute__((visibility("default")))

HWSTAGE_EXPORT int FxStageReleaseCallback(void* data);

namespace {

CFxD3D7DeviceList g_devices(std::make_unique<CFxD3D7SystemProvider>());
CFxD3D7Stage g_stage(g_devices, &FxStageReleaseCallback);

// The release routine runs on the listener thread, which goes on serving other programs
// while this process's exit handlers destroy the stage (and, after it, the process's
// locks). A release that began holds the gate to its end; once the stage is ending the
// routine touches neither the stage nor the locks. Neither has a destructor, so both still
// work while the exit handlers run.
std::mutex g_release_gate;
bool g_stage_ending = false;
static_assert(std::is_trivially_destructible_v<std::mutex>);

// Destroyed just before the stage: waits for a release in progress and bars later ones.
struct StageEnd {
    ~StageEnd() {
        std::lock_guard gate(g_release_gate);
        g_stage_ending = true;
    }
};
StageEnd g_stage_end;

}  // namespace

HWSTAGE_EXPORT int FXSTestStage() {
    return zn::GuardEdge(0, [] {
        if (g_devices.Provider().DirectXVersion() < 0x700)
            return 0;
        // The platform offers no separate software rasteriser: any usable device counts.
        g_devices.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
        return g_devices.Count() > 0 ? 1 : 0;
    });
}

HWSTAGE_EXPORT int FXSEnumOptions(int index, char* name, FxStageDeviceRecord* record) {
    return zn::GuardEdge(0, [&] {
        g_devices.Refresh(FX_STAGE_ENUM_ALL, 0xFFFF);
        const int count = g_devices.Count();
        if (!name && !record)
            return count;
        if (index < 0 || index >= count)
            return 0;
        const FxStageDeviceCandidate& entry = g_devices.Entry(index);
        if (name)
            std::strncpy(name, entry.name, 256);
        if (record)
            *record = FxStageDeviceRecordOf(entry);
        return 1;
    });
}

HWSTAGE_EXPORT int FXSInitStage(const FxStageInitRecord* record) {
    // A record shorter than ours would be read past its end.
    if (!record || record->size < sizeof(FxStageInitRecord))
        return 0;
    g_stage.SetInitRecord(*record);
    return 1;
}

HWSTAGE_EXPORT CFxStage* FXSCreateStage() { return &g_stage; }

HWSTAGE_EXPORT void FXSDestroyStage(CFxStage*) {}

// Runs on the listener thread when another program claims the stage (or on a claimant's
// thread in this process): it waits for the driver's turn to end instead of dropping the
// device under a frame or a set-up in progress. A stage that is ending holds nothing that
// the claimant waits for: it gives its device up itself.
HWSTAGE_EXPORT int FxStageReleaseCallback(void*) {
    return zn::GuardEdge(0, [] {
        std::lock_guard gate(g_release_gate);
        if (g_stage_ending)
            return 1;
        std::lock_guard turn(zn::kernel::ProcessMutex(kFxStageExclusiveName));
        return g_stage.ReleaseDevice() == 0 ? 1 : 0;
    });
}
