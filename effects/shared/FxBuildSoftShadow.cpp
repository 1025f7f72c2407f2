/*
 * Turns the shadow settings into a soft-shadow projector whose material is emissive in the shadow
 * colour. The moving-light variant builds the matrix source from a constant plane height and a
 * two-key light track running from t = 0 to t = 1, then hands it to the general builder.
 */
#include "effects/shared/FxBuildSoftShadow.h"

#include <algorithm>

#include "effects/shared/CFxComposedTransform.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "fxcore/FxElementRef.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxMatrixValue.h"
#include "scene/CFxTrack.h"

CFxSoftShadowProjector* FxBuildSoftShadow(const FxShadowParams& shadow, CFxMatrixValue* matrix, int rings,
                                          float spacing) {
    // Taken before the early return, so a matrix passed in is still released when no projector is
    // made.
    FxElementRef<CFxMatrixValue> held(matrix);
    if (!shadow.enable || !(shadow.visible != 0.0f))
        return nullptr;
    const FxColor colour{shadow.color[0], shadow.color[1], shadow.color[2], shadow.color[3]};
    auto* projector = new CFxSoftShadowProjector(new CFxMaterial(CFxMaterialColors::Emissive(colour)));
    projector->SetMatrixSource(matrix);
    // ShadowVisible is a percent: 50 gives a blend of 0.5.
    projector->SetBlend(shadow.visible * 0.01f);
    // A negative ring count becomes 0, and with no rings the spacing is forced to 0.
    projector->SetRings(std::max(rings, 0), rings > 0 ? spacing : 0.0f);
    return projector;
}

CFxSoftShadowProjector* FxBuildMovingLightShadow(const FxShadowParams& shadow, float plane, const FxVec3& from,
                                                 const FxVec3& to, int rings, float spacing) {
    auto* light = new CFxVec3LinearTrack({{from.x, from.y, from.z, 0.0f}, {to.x, to.y, to.z, 1.0f}});
    return FxBuildSoftShadow(shadow, new CFxComposedTransform(new CFxConstFloat(plane), light, nullptr, nullptr), rings,
                             spacing);
}
