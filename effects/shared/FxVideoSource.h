#pragma once

// Picture A or B of the transition as the 32-bit texture of the frame's size that the 3D
// effects put on their planes and cards.

#include "fxcore/FxEffectRecords.h"

class CFxRenderDriver;
class CFxVideoTexture;

enum class FxSourceFilter { kPoint, kLinear };

// source_index 0: A, 1: B. Null when it cannot be allocated (reference count 0 otherwise).
CFxVideoTexture* FxNewVideoSource(CFxRenderDriver* driver, const FxVideoFormat& format, int source_index,
                                  FxSourceFilter filter);
