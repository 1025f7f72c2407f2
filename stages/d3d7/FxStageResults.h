#pragma once

// The stage's results as the int its operations return: 0 is success.

#include "fxcore/FxErrors.h"

inline constexpr int kFxFailed = static_cast<int>(FX_ERR_FAILED);
inline constexpr int kFxStageInitFailed = static_cast<int>(FX_ERR_STAGE_INIT);
// A frame wider or taller than the stage renders: fatal, and shown for every frame refused
// (not counted like the device's own initialisation error). Their strings, 420 and 421 of
// the common library's message table, name the limit.
inline constexpr int kFxStageFrameTooWide = static_cast<int>(FX_ERR_FATAL | 420);
inline constexpr int kFxStageFrameTooTall = static_cast<int>(FX_ERR_FATAL | 421);
