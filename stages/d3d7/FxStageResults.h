#pragma once

// The stage's results as the int its operations return: 0 is success.

#include "fxcore/FxErrors.h"

inline constexpr int kFxFailed = static_cast<int>(FX_ERR_FAILED);
inline constexpr int kFxStageInitFailed = static_cast<int>(FX_ERR_STAGE_INIT);
