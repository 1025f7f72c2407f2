/*
 * Zeroes the record, then sets colour contents, the default bitmap path and an opaque dark grey.
 */
#include "ui/FxBackground.h"

#include <cstring>

void FxBackgroundSetDefaults(FxBackground* background) {
    std::memset(background, 0, sizeof(*background));
    background->contents = FX_BKG_COLOR;
    std::strcpy(background->bitmap, kFxDefaultBackgroundBitmap);
    background->color[0] = 0.1f;
    background->color[1] = 0.1f;
    background->color[2] = 0.1f;
    background->color[3] = 1.0f;
}
