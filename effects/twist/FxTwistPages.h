#pragma once

// The group pages Twist and Mirror Twist add after their own two, in this order: Light
// (specular shown, position always), Shadow (size), Tilt (depth, pause, no least gap) and
// Background, each over its sub-record of the effect's settings.

#include <cstdint>

class CFxMainDialog;
struct FxSettingsView;

struct FxTwistGroupOffsets {
    std::uint32_t light, shadow, tilt, background;
};

void FxAddTwistGroupPages(CFxMainDialog* dialog, FxSettingsView* view, const FxTwistGroupOffsets& at);
