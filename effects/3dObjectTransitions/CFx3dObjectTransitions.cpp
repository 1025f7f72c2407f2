/*
 * Describes 3D Object Transitions to the host: its info block and flags, the size of its parameter
 * block, the defaults written into a fresh block, and the number of settings pages. InitParams
 * zeroes the block and stamps its size and used marker before the row table writes the row
 * defaults, so any byte no row covers stays zero.
 */
#include "effects/3dObjectTransitions/CFx3dObjectTransitions.h"

#include <cstring>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsPages.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsRows.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"

int CFx3dObjectTransitions::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "3dObjectTransitions", 3, 2,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20 |
                         FX_INFO_FORCE_FRAMES);
    return 1;
}

std::uint32_t CFx3dObjectTransitions::GetParamSize() { return sizeof(Fx3dObjectTransitionsParams); }

void CFx3dObjectTransitions::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<Fx3dObjectTransitionsParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFx3dObjectTransitionsUsed;
    FxWriteSettingDefaults(kFx3dObjectTransitionsRows, p, sizeof(*p));
}

int CFx3dObjectTransitions::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (dialog)
        Fx3dObjectTransitionsPages(dialog, view);
    // The page count is returned even when no dialog is given, so a caller can learn it without
    // building any pages.
    return kPageCount;
}
