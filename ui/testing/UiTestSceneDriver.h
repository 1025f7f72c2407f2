#pragma once

// The driver of the framework's test plug-in (UiTestEffect.so): the test effect's pages
// over the A/B quad scene drawn through the stage, so that previews show A at t = 0, B at
// t = 1 and a mix of both in between.

#include "scene/CFxRenderDriver.h"
#include "scene/testing/FxABQuadScene.h"
#include "ui/testing/UiTestDriver.h"

class UiTestSceneDriver : public UiTestDriverOn<CFxRenderDriver> {
public:
    int BuildScene(const FxVideoFormat* format, const FxEffectParams*) override {
        FxBuildABQuadScene(*this, *format);
        return 1;
    }
};
