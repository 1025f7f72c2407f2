#pragma once

// The stage's end-to-end test plug-in (StageTestEffect.so, built beside the tests): the
// A/B quad scene of scene/testing/FxABQuadScene.h and nothing else.

inline constexpr const char* kStageTestEffectName = "StageTestEffect";
