/*
 * Default values for the light, shadow and tilt groups. Each record is zeroed first, so any field
 * not set here, including zone and the reserved words, is 0; shadow and tilt therefore start
 * disabled.
 */
#include "effects/shared/FxGroupParams.h"

#include <cstring>

void FxInitLightParams(FxLightParams* light) {
    std::memset(light, 0, sizeof(*light));
    light->ambient = 50.0f;
    light->enable = 1;
    for (float& c : light->color)
        c = 1.0f;
    light->position[0] = 1.0f / 3.0f;
    light->position[1] = 2.0f / 3.0f;
    light->specular = 50.0f;
}

void FxShadowParams::SetDefaults(FxShadowParams* shadow) {
    std::memset(shadow, 0, sizeof(*shadow));
    shadow->visible = 50.0f;
    shadow->size = 100.0f;
    // Only alpha is set over the zeroed colour, giving opaque black.
    shadow->color[3] = 1.0f;
    shadow->position[0] = 1.0f / 3.0f;
    shadow->position[1] = 2.0f / 3.0f;
}

void FxInitTiltParams(FxTiltParams* tilt) {
    std::memset(tilt, 0, sizeof(*tilt));
    tilt->angle[0] = kFxTiltDefaultX;
    tilt->angle[2] = kFxTiltDefaultZ;
    tilt->position[0] = 0.5f;
    tilt->position[1] = 0.33f;
    tilt->timing[0] = 20.0f;
    tilt->timing[1] = 80.0f;
}
