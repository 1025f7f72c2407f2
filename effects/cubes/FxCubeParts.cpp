/*
 * Makes the pieces a cube box is built from: a white lit material whose specular grey comes from a
 * percent, a texture window that picks one grid cell over the crop, and the border picture, loaded
 * from a file in the installation or else from a resource.
 */
#include "effects/cubes/FxCubeParts.h"

#include "effects/shared/FxQuadUv.h"
#include "fxcore/FxPaths.h"
#include "platform/res/Resources.h"
#include "scene/CFxConstValues.h"

namespace {

constexpr float kCubeSpecularPower = 40.0f;

}  // namespace

CFxMaterialColors* FxCubeLitColours(float specular) {
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient(kFxWhite);
    colours->SetDiffuse(kFxWhite);
    // specular is a percent: 50 gives s = 0.5.
    const float s = specular * 0.01f;
    colours->SetSpecular({s, s, s, 1.0f});
    colours->SetPower(kCubeSpecularPower);
    return colours;
}

CFxTexTransform* FxCubeCellWindow(const FxCubeGrid& grid, float column, float row, CFxTexTransform* crop) {
    const FxVec2 origin = grid.CellOrigin(column, row), size = grid.CellSize();
    auto* window = new FxQuadUvWindow(new CFxConstVec2(origin.x, origin.y), new CFxConstVec2(size.x, size.y));
    window->SetInner(crop);
    return window;
}

CFxImageTexture* FxLoadCubePicture(const char* path, unsigned fallback) {
    char absolute[256] = {};
    FxMakeAbsolutePath(path, absolute, sizeof(absolute));
    auto* image = new CFxImageTexture;
    // An empty absolute path skips the file and tries the fallback resource; a fallback of 0 skips
    // that too.
    if ((absolute[0] && image->Load(absolute, 0)) || (fallback && image->Load(MAKEINTRESOURCE(fallback), 0))) {
        image->SetLinear(1);
        return image;
    }
    delete image;  // not referenced yet
    return nullptr;
}
