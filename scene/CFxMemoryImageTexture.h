#pragma once

// A picture stored in an object file (an image tag) as a texture. The tag is read once,
// when the texture is made; no size limit applies beyond the tag limits of object files.

#include "scene/CFxImageTexture.h"

class CFxTagStream;

class CFxMemoryImageTexture : public CFxImageTexture {
public:
    // Reads the open image tag (Load). A tag whose sizes do not fit its data, or that is
    // larger than kFxMaxTagImageSide, gives no picture (FX_ERR_BITMAP_LOAD recorded).
    explicit CFxMemoryImageTexture(CFxTagStream* image_tag);

    // Reads the tag given at construction (the source is not used).
    HBITMAP LoadBitmap(const char* source) override;
    bool IsLoaded() const { return m_bitmap != nullptr; }

private:
    CFxTagStream* m_tag;  // only during construction
};
