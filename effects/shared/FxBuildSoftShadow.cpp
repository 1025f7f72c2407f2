#include "effects/shared/FxBuildSoftShadow.h"

#include <algorithm>

#include "effects/shared/CFxSoftShadowProjector.h"
#include "fxcore/FxElementRef.h"
#include "scene/CFxMatrixValue.h"

CFxSoftShadowProjector* FxBuildSoftShadow(const FxShadowParams& shadow, CFxMatrixValue* matrix, int rings,
                                          float spacing) {
    FxElementRef<CFxMatrixValue> held(matrix);
    if (!shadow.enable || !(shadow.visible != 0.0f))
        return nullptr;
    const FxColor colour{shadow.color[0], shadow.color[1], shadow.color[2], shadow.color[3]};
    auto* projector = new CFxSoftShadowProjector(new CFxMaterial(CFxMaterialColors::Emissive(colour)));
    projector->SetMatrixSource(matrix);
    projector->SetBlend(shadow.visible * 0.01f);
    projector->SetRings(std::max(rings, 0), rings > 0 ? spacing : 0.0f);
    return projector;
}
