#pragma once

// What the effect object and its controller drive: the effect's render driver (or the
// alpha matte stage). The scene graph implements it (scene/CFxSceneBase.h); the effect
// runtime knows a driver only through these operations.

#include <cstdint>

#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxSettingsBlock.h"
#include "runtime/FxFrameDesc.h"

class CFxMainDialog;
struct FxSettingsView;

// What the controller hands the driver for one frame.
struct FxFrameRecord {
    float t = 0.0f;               // after reversal
    std::uint32_t flags = 0;      // FX_RENDER
    const FxEffectParams* params = nullptr;
    FxSettingsBlock* block = nullptr;
};

class CFxEffectDriver {
public:
    // The effect's name, version and options. Must not depend on any later state: it is
    // also called on a driver built only for this.
    virtual int GetInfo(FxEffectInfo* info) = 0;
    virtual int Reserved3() = 0;
    // Opens the driver for format; 0 with the error recorded.
    virtual int Open(const FxVideoFormat* format) = 0;
    virtual int Close() = 0;
    // The size of the effect's FxEffectParams.
    virtual std::uint32_t GetParamSize() = 0;
    // Writes the defaults into params (GetParamSize bytes, zeroed); may change the
    // FX_SETTINGS flags.
    virtual void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) = 0;
    // Builds the effect's pages into dialog (NULL: builds nothing); the number of pages.
    virtual int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) = 0;
    // Builds the scene into the driver; 0 on failure. params is the host's block: never
    // written.
    virtual int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) = 0;
    virtual int Prepare(const FxVideoFormat* format, const FxEffectParams* params) = 0;
    virtual int RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) = 0;
    virtual int Release() = 0;

protected:
    // Drivers are owned by their effect object, never deleted through this interface.
    ~CFxEffectDriver() = default;
};
