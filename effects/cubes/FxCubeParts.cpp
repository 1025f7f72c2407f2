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

CFxMaterial* FxCubeCellMaterial(CFxMaterialColors* colours, CFxTexture* texture, const FxCubeGrid& grid,
                                float column, float row, CFxTexTransform* crop) {
    auto* material = new CFxMaterial(colours, texture);
    material->SetTexTransform(FxCubeCellWindow(grid, column, row, crop));
    return material;
}

CFxGridSurface* FxCubeFace(const FxVec3& position, const FxVec3* rotation, const FxVec2& size, CFxMaterial* material,
                           CFxFloatValue* opacity, CFxTextureProjector* projector) {
    auto* face = new CFxGridSurface(new CFxConstVec2(size.x, size.y), material,
                                    new CFxConstVec3(position.x, position.y, position.z),
                                    rotation ? new CFxConstVec3(rotation->x, rotation->y, rotation->z) : nullptr,
                                    nullptr, opacity);
    if (projector)
        face->SetProjector(projector);
    return face;
}

CFxImageTexture* FxLoadCubePicture(const char* path, unsigned fallback) {
    char absolute[256] = {};
    FxMakeAbsolutePath(path, absolute, sizeof(absolute));
    auto* image = new CFxImageTexture;
    if ((absolute[0] && image->Load(absolute, 0)) || (fallback && image->Load(MAKEINTRESOURCE(fallback), 0))) {
        image->SetLinear(1);
        return image;
    }
    delete image;  // not referenced yet
    return nullptr;
}
