/*
 * Builds a ring surface: a constant outer rectangle with a cut-out window whose size and centre
 * follow two linear tracks. One overload takes the window keys as given. The other derives them
 * from view units and open or closed keys.
 */
#include "effects/shared/FxBuildRing.h"

#include <vector>

#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"

CFxQuadGridSurface* FxBuildRing(const FxVec2& outer, std::initializer_list<FxVec2Key> window_size,
                                std::initializer_list<FxVec2Key> window_centre, CFxMaterial* material) {
    return new CFxQuadGridSurface(new CFxConstVec2(outer.x, outer.y), new CFxVec2LinearTrack(window_size),
                                  new CFxVec2LinearTrack(window_centre), material);
}

CFxQuadGridSurface* FxBuildRing(const FxViewUnits& units, std::initializer_list<FxRingKey> keys,
                                CFxMaterial* material) {
    std::vector<FxVec2Key> size, centre;
    size.reserve(keys.size());
    centre.reserve(keys.size());
    for (const FxRingKey& key : keys) {
        const bool open = key.window == FxRingWindow::kOpen;
        // Open keys put the window at the active size and centre, closed keys at the full view
        // size centred on the origin. So keys {0, open}, {T, closed} grow the window from the
        // active area to the whole view and slide its centre from units.centre to (0, 0) over
        // 0..T.
        size.push_back(open ? FxVec2Key{units.active.x, units.active.y, key.time}
                            : FxVec2Key{units.view.x, units.view.y, key.time});
        centre.push_back(open ? FxVec2Key{units.centre.x, units.centre.y, key.time} : FxVec2Key{0.0f, 0.0f, key.time});
    }
    const int count = static_cast<int>(keys.size());
    return new CFxQuadGridSurface(new CFxConstVec2(units.view.x, units.view.y), new CFxVec2LinearTrack(count, size.data()),
                                  new CFxVec2LinearTrack(count, centre.data()), material);
}
