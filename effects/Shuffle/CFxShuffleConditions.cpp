/*
 * Enable tests for Shuffle's two sliders, each reading the motion chosen by the record's kind and
 * direction. Motion returns null when the view has no record, and both tests then return 0.
 */
#include "effects/Shuffle/CFxShuffleConditions.h"

#include "effects/Shuffle/FxShuffleMotion.h"
#include "effects/Shuffle/FxShuffleParams.h"

namespace {

const FxShuffleMotion* Motion(const FxSettingsView* view) {
    if (!view->base)
        return nullptr;
    const auto* p = reinterpret_cast<const FxShuffleParams*>(view->base);
    return &FxShuffleMotionOf(p->kind, p->direction);
}

}  // namespace

int CFxShuffleDistanceCondition::Test(FxSettingsView* view) {
    const FxShuffleMotion* motion = Motion(view);
    // Only a zero table depth counts, which holds for the records of kind 0.
    return motion && motion->depth == 0.0f;
}

int CFxShuffleGlossCondition::Test(FxSettingsView* view) {
    const FxShuffleMotion* motion = Motion(view);
    return motion && FxShuffleHasLight(*motion);
}
