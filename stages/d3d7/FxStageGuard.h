#pragma once

// No exception leaves the stage: an operation that throws (an allocation, mostly) reports
// FX_ERR_FAILED to its caller.

#include "fxcore/FxErrors.h"

template <typename Body>
int FxStageGuard(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return static_cast<int>(FX_ERR_FAILED);
    }
}

inline constexpr int kFxFailed = static_cast<int>(FX_ERR_FAILED);
inline constexpr int kFxStageInitFailed = static_cast<int>(FX_ERR_STAGE_INIT);
