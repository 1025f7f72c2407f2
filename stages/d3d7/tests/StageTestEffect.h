#pragma once

// The stage's end-to-end test plug-in (StageTestEffect.so, built beside the tests): one
// full-frame quad showing source A, and over the second half of t a second quad showing
// source B whose opacity rises from 0 at t = 0.5 to 1 at t = 1. The quads fill the frame
// exactly, one texel per pixel, so that t = 0 reproduces A and t = 1 reproduces B.

inline constexpr const char* kStageTestEffectName = "StageTestEffect";
