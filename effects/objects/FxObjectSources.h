#pragma once

// The live pictures and replacement textures of an object effect's scene: the plane
// colours and the video textures of A and B, the replacement of each slot entered in the
// id table under its image's id, and the live pictures on the file's placeholders.

#include <memory>
#include <vector>

#include "effects/objects/FxTextureSlotParams.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxElementRef.h"
#include "scene/CFxSceneElement.h"
#include "scene/CFxTexTransforms.h"

class CFxIdTable;
class CFxMaterialColors;
class CFxRenderDriver;
class CFxTagFile;
class CFxVideoTexture;

// Elements entered in the id table are held here until the scene is built, so that those
// the object does not use are freed with the holder.
class FxElementHolder {
public:
    template <typename T>
    T* Keep(T* element) {
        m_held.emplace_back(std::make_unique<FxElementRef<CFxSceneElement>>(element));
        return element;
    }

private:
    std::vector<std::unique_ptr<FxElementRef<CFxSceneElement>>> m_held;
};

struct FxObjectSources {
    CFxMaterialColors* plane_colours = nullptr;  // ambient and emissive white
    CFxVideoTexture* video_a = nullptr;          // linear filtering and mip levels off until used
    CFxVideoTexture* video_b = nullptr;
    bool slot_uses_a = false;                    // a slot shows A (or B) in place of its texture
    bool slot_uses_b = false;
};

// The colours and video textures (held by holder), and each replaced slot's picture in
// table: A or B through a crop of the frame to the active area (also entered as the
// image's texture transform), or the slot's bitmap or clip. A picture that does not load
// is left out (its error recorded) and the object keeps its own.
FxObjectSources FxBuildObjectSources(CFxRenderDriver* driver, const FxVideoFormat& format, const FxPixelRect& active,
                                     const FxTextureSlotParams (&slots)[kFxTextureSlots], CFxIdTable& table,
                                     FxElementHolder& holder);
// The live pictures on the file's placeholders of A and B (filtered and mipmapped when
// the file or a slot shows them).
void FxAddVideoPlaceholders(CFxTagFile& file, const FxObjectSources& sources, CFxIdTable& table);
