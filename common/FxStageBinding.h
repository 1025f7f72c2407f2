#pragma once

// The stage library of this process: found under DestDir/Stages, loaded on the first
// FXSCreateStage, reloaded when another process updates the stage, unloaded with the
// common library.

namespace zn::common {

// Frees the stage library (under the stage semaphore) and forgets its entries.
void FxsUnloadStage();

}  // namespace zn::common
