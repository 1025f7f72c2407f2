#pragma once

// Enable conditions of Shuffle's sliders, read from the motion that the settings' kind and
// direction choose: the distance slider counts for the motions that take their depth from
// it (kind 0), the gloss slider for those with a light (kinds 1 and 2).

#include "ui/CFxCondition.h"

class CFxShuffleDistanceCondition : public CFxCondition {
public:
    int Test(FxSettingsView* view) override;
};

class CFxShuffleGlossCondition : public CFxCondition {
public:
    int Test(FxSettingsView* view) override;
};
