#pragma once

// The configuration operations of an effect: the modal dialog, and the preset operations
// that run through the dialog's preset page without a window. The configuration framework
// provides them (ui/CFxConfigDialogs.h); the effect runtime knows them only through this
// interface, handed to the effect object when it is made. An effect without them answers
// 0 to each.

#include <cstdint>

#include "platform/user/UserTypes.h"

class CFxEffectController;
struct FxSettingsBlock;

class CFxEffectDialogs {
public:
    // The dialog over the host's block; 1 when the user accepted (the block stamped), else
    // 0 with the block as it was.
    virtual int Configure(CFxEffectController& controller, HWND parent, std::uint32_t preview_rate,
                          float preview_duration, FxSettingsBlock* block) = 0;
    // Non-zero while preset number index exists (and, with a block, was loaded).
    virtual int LoadPreset(CFxEffectController& controller, int index, char* name_out, FxSettingsBlock* block,
                           const char* kind) = 0;
    virtual int SavePreset(CFxEffectController& controller, const char* name, FxSettingsBlock* block,
                           const char* kind) = 0;

protected:
    ~CFxEffectDialogs() = default;
};
