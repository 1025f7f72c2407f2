#pragma once

#include <new>

#include "platform/d3d7/DDrawTypes.h"

namespace zn::d3d7 {

// Runs an interface operation and turns any exception into the layer's error code, so
// that nothing escapes into the caller's library.
template <typename F>
HRESULT Guard(F&& operation) noexcept {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    } catch (...) {
        return DDERR_GENERIC;
    }
}

}  // namespace zn::d3d7
