#pragma once

// The seam between the frame methods and the common library. The frame methods allocate
// through two exports of the common library (FXSAllocateBuffer, FXSReleaseBuffer) that the
// library's client binds at start-up; the client hands them here once bound, so that the
// runtime does not depend on the effect runtime. Until then Allocate fails and Free does
// nothing.

#include "platform/base/WinTypes.h"

struct FxFrameDesc;

struct FxFrameBufferEntries {
    // bytes 0: height x stride. 1 on success, 0 on failure; sets desc->pixels.
    int (*FXSAllocateBuffer)(FxFrameDesc* desc, DWORD bytes) = nullptr;
    // Frees the pixels (a bottom-up frame from its lowest address) and clears the pointer.
    void (*FXSReleaseBuffer)(FxFrameDesc* desc) = nullptr;
};

namespace zn::runtime {

// Binds (or, with empty entries, unbinds) the frame methods to the common library of this
// module. Called by the module's common-library client after binding, before any frame is
// allocated; not for concurrent use with allocation.
void SetFrameBufferEntries(const FxFrameBufferEntries& entries);
const FxFrameBufferEntries& FrameBufferEntries();

}  // namespace zn::runtime
