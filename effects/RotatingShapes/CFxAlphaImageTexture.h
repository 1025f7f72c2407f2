#pragma once

// A grey picture of the plug-in's resources used as an alpha matte: the shared texture's
// conversion (effects/shared/CFxSharedTexture.h) without an owner's list, for a picture
// that only one scene uses.

#include "effects/shared/CFxSharedTexture.h"

class CFxAlphaImageTexture : public CFxSharedTexture {
public:
    CFxAlphaImageTexture(std::uint32_t invert, std::uint32_t source_alpha) {
        SetInvert(invert);
        SetSourceAlpha(source_alpha);
    }
};
