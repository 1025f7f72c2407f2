#pragma once

// The stage library of this process: found under DestDir/Stages, loaded on the first
// FXSCreateStage, reloaded when another process updates the stage, unloaded with the
// common library.

namespace zn::common {

// Frees the stage library (under the stage semaphore) and forgets its entries.
// at_detach: called from the library's own finalizer. The self-reference can then only be
// left at process exit, and freeing it there would unmap the code that is running.
void FxsUnloadStage(bool at_detach = false);

}  // namespace zn::common
