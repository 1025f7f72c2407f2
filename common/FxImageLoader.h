#pragma once

// Image files into frames through FreeImage. The image library is set up when the
// common library loads and released when it unloads.

namespace zn::common {

void FxsInitImageLibrary();
void FxsReleaseImageLibrary();

}  // namespace zn::common
