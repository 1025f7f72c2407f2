/*
 * Makes a 32-bit video texture of the frame's size for picture A or B. Linear filtering is
 * switched on only for kLinear and only when allocation succeeded.
 */
#include "effects/shared/FxVideoSource.h"

#include <new>

#include "scene/CFxVideoTexture.h"

CFxVideoTexture* FxNewVideoSource(CFxRenderDriver* driver, const FxVideoFormat& format, int source_index,
                                  FxSourceFilter filter) {
    FxFrameSize size;
    size.Set(format.width, format.height);
    auto* texture = new (std::nothrow) CFxVideoTexture(driver, size, 32, source_index, 0);
    if (texture && filter == FxSourceFilter::kLinear)
        texture->SetLinear(1);
    return texture;
}
