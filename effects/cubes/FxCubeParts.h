#pragma once

// The parts of a box of the cube effects: the lit colours, a cell's window on the active
// area, and the picture of the border faces.

#include "effects/cubes/FxCubeGrid.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxMaterialColors.h"
#include "scene/CFxTexTransform.h"

// The picture of the border faces until another is chosen.
inline constexpr char kFxCubeDefaultBitmap[] = ".\\Artwork\\ColorMaps\\Nebula01.BMP";

// Ambient and diffuse white, specular (s, s, s, 1) with s = specular x 0.01, power 40.
CFxMaterialColors* FxCubeLitColours(float specular);

// The cell's window (origin column / HortSlider, row / VertSlider) over `crop`.
CFxTexTransform* FxCubeCellWindow(const FxCubeGrid& grid, float column, float row, CFxTexTransform* crop);

// The picture file (".\" inside the installation) with linear filtering; when it cannot be
// loaded, the plug-in's bitmap `fallback` (0: none), else null. path ends within 256 bytes.
CFxImageTexture* FxLoadCubePicture(const char* path, unsigned fallback = 0);
