#pragma once

#include "platform/base/EdgeGuard.h"
#include "platform/d3d7/DDrawTypes.h"

namespace zn::d3d7 {

// The layer's error code for what escaped an interface operation (zn::GuardEdge).
inline HRESULT FaultResult(const Fault& fault) {
    return fault.kind == FaultKind::kOutOfMemory ? DDERR_OUTOFMEMORY : DDERR_GENERIC;
}

}  // namespace zn::d3d7
