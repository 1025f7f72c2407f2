#pragma once

// The textures of an object file that a user may replace: image tags whose attribute 3 is
// 1, named by the tag's text in the file's string table without its extension.

#include <cstdint>
#include <string>

#include "effects/objects/FxTextureSlotParams.h"
#include "platform/base/WinTypes.h"

struct FxReplaceableTextures {
    int count = 0;
    DWORD ids[kFxTextureSlots] = {};
    std::string names[kFxTextureSlots];
};

// Every entry of the custom object file in directory order. A file that cannot be opened
// (missing, damaged, hostile) lists nothing.
FxReplaceableTextures FxListCustomTextures(const char* path, WORD language);
// The group group_id of the library, depth-first through its containers; a texture id
// already listed is skipped.
FxReplaceableTextures FxListLibraryTextures(const char* path, DWORD group_id, WORD language);
