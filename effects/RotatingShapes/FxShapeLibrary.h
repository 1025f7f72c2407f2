#pragma once

// The shape library of Rotating Shapes: its place in the installation and how it is
// opened. It is only ever read, so it is opened read-only: a render and a preview of two
// processes may hold it at once.

#include "fxcore/CFxTagFile.h"

inline constexpr const char* kFxShapeLibraryPath = ".\\Artwork\\Objects\\RotatingShapes.KWO";

// Opens the library at path (".\" made absolute against the installation folder) for
// reading. 1/0.
int FxOpenShapeLibrary(CFxTagFile* file, const char* path = kFxShapeLibraryPath);
