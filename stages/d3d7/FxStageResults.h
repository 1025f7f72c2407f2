#pragma once

// The stage's results as the int its operations return: 0 is success.

#include "fxcore/FxErrors.h"

inline constexpr int kFxFailed = static_cast<int>(FX_ERR_FAILED);
inline constexpr int kFxStageInitFailed = static_cast<int>(FX_ERR_STAGE_INIT);
// A frame wider than the stage's largest texture: fatal, and shown for every frame refused
// (not counted like the device's own initialisation error). Its string is 420 of the
// common library's message table.
inline constexpr int kFxStageFrameTooWide = static_cast<int>(FX_ERR_FATAL | 420);
