#pragma once

// The data that all processes loading the common library share: the attach count, the
// change counter FXSUpdateID and the stage generation. It lives in one page of the
// library over which named shared memory is mapped when the library loads, so that the
// exported FXSUpdateID is the shared word itself in every process. Until the page is
// mapped (or when mapping fails) the values are this process's own.

#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/kernel/SharedSection.h"

struct FxSharedData {
    volatile DWORD update_id;  // exported as FXSUpdateID: keep it first
    volatile LONG attach_count;
    volatile DWORD stage_generation;
};

namespace zn::common {

FxSharedData& SharedData();
// Lays the shared memory over the page (false: the values stay this process's own) and
// puts private memory back.
bool MapSharedData(zn::kernel::SharedSection& section);
void UnmapSharedData(zn::kernel::SharedSection& section);
// +1 at process attach, -1 at detach.
void CountAttach(int delta);

}  // namespace zn::common
