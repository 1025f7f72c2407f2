/*
 * Resolves the shape library's path against the installation folder and opens that tag file for
 * reading.
 */
#include "effects/RotatingShapes/FxShapeLibrary.h"

#include "fxcore/FxPaths.h"

int FxOpenShapeLibrary(CFxTagFile* file, const char* path) {
    char absolute[MAX_PATH] = {};
    if (!file || !path)
        return 0;
    FxMakeAbsolutePath(path, absolute, sizeof absolute);
    // An empty result means the path could not be made absolute, so nothing is opened.
    if (!absolute[0])
        return 0;
    return file->Open(absolute, FALSE);
}
