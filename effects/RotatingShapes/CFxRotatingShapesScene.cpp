// The scene of Rotating Shapes: two cards cut by complementary mattes, each with A in
// front and B behind, turning over between a whole card that shows A at the start and B
// at the end; the ring around the active area, lights, shadows, tilt and background.

#include <cmath>

#include "effects/RotatingShapes/CFxAlphaImageTexture.h"
#include "effects/RotatingShapes/CFxBlendFactorMaterial.h"
#include "effects/RotatingShapes/CFxPictureTexture.h"
#include "effects/RotatingShapes/CFxRotatingShapes.h"
#include "effects/RotatingShapes/FxRotatingShapesParams.h"
#include "effects/RotatingShapes/FxShapeLibrary.h"
#include "effects/RotatingShapes/FxShapeMotion.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxQuadMesh.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxViewUnits.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxTagFormat.h"
#include "platform/res/Resources.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxShadowProjector.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"

namespace {

using ParamsCFxRotatingShapesScene = FxRotatingShapesParams;

constexpr float kFrameHeight = 480.0f;
constexpr float kTwoFifthsTurn = 1.2566371f;  // 2 pi / 5: the light turns at most 72 degrees
constexpr float kPiCFxRotatingShapesScene = 3.14159265f;
constexpr float kBackgroundDistance = 5000.0f;
constexpr float kNear = 500.0f;
constexpr float kFar = 5010.0f;
constexpr float kBeginning = 0.00001f;
// Cells of the flat cards a side: the highlight is lit at the cells' corners, so fewer
// cells would draw it coarser.
constexpr std::uint16_t kComplexity = 30;

// The two mattes and what the shape allows.
struct Mattes {
    FxElementRef<CFxImageTexture> a, b;
    FxShapeBits bits;
};

// The library's shape named by the settings; false when it gives no matte (bits are the
// shape's once its tag opened).
bool LibraryMattes(const ParamsCFxRotatingShapesScene& p, Mattes* mattes) {
    if (FxTagType(p.shape_id) != kFxShapeTypeValue >> 16)
        return false;
    CFxTagFile file;
    if (!FxOpenShapeLibrary(&file))
        return false;
    bool made = false;
    {
        // The item goes before the file is released.
        const int index = file.FindEntry(0, p.shape_id);
        CFxTagStream item;
        if (index >= 0 && item.Open(&file, index, FALSE)) {
            auto* a = new CFxPictureTexture(&item, 0);
            auto* b = new CFxPictureTexture(&item, 1);
            mattes->a.Assign(a);
            mattes->b.Assign(b);
            mattes->bits = FxShapeBitsOf(p.shape_id);
            made = a->IsLoaded() && b->IsLoaded();
        }
    }
    file.Release();
    return made;
}

// The ring pattern of the plug-in's resources; false (the load error recorded) when it
// does not load.
bool RingMattes(UINT bitmap, Mattes* mattes) {
    auto* a = new CFxAlphaImageTexture(0, 0);
    auto* b = new CFxAlphaImageTexture(1, 0);
    mattes->a.Assign(a);
    mattes->b.Assign(b);
    return a->Load(MAKEINTRESOURCE(bitmap), 0) && b->Load(MAKEINTRESOURCE(bitmap), 0);
}

CFxTexTransform* MatteWindow(float matte_aspect, float display_aspect) {
    auto* identity = new CFxTexTransformTracks(new CFxConstVec2(0.0f, 0.0f), new CFxConstVec2(1.0f, 1.0f));
    const FxMatteWindow w = FxComputeMatteWindow(matte_aspect, display_aspect);
    if (w.identity)
        return identity;
    auto* window = new CFxTexTransformTracks(new CFxConstVec2(w.origin.x, w.origin.y),
                                             new CFxConstVec2(w.size.x, w.size.y));
    window->SetInner(identity);
    return window;
}

CFxTexTransform* Flipped(FxMirror u, FxMirror v, CFxTexTransform* crop) {
    auto* flip = new FxQuadUvFlip(u, v);
    flip->SetInner(crop);
    return flip;
}

CFxMaterialColors* CardColours(const ParamsCFxRotatingShapesScene& p) {
    const float s = p.light.specular * 0.01f;
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient({1.0f, 1.0f, 1.0f, 1.0f});
    colours->SetDiffuse({1.0f, 1.0f, 1.0f, 1.0f});
    colours->SetSpecular({s, s, s, 1.0f});
    colours->SetPower(10.0f);
    return colours;
}

CFxBlendFactorMaterial* CutMaterial(CFxMaterialColors* colours, CFxTexture* picture, CFxTexTransform* picture_window,
                                    CFxTexture* matte, CFxTexTransform* matte_window) {
    auto* material = new CFxBlendFactorMaterial(colours, picture, matte, picture_window, matte_window);
    material->SetBlendInput(new CFxConstFloat(0.5f));
    return material;
}

}  // namespace

int CFxRotatingShapes::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(ParamsCFxRotatingShapesScene))
        return 0;
    const auto p = FxGuardedCopy<ParamsCFxRotatingShapesScene>(params, Rows());

    // 1, 2. Antialiasing and the view units: the active area 480 high.
    SetAntialiasCaps(2);
    const float display_aspect = FxDisplayAspect(*format);
    const FxViewUnits units = FxActiveViewUnits(*format, {display_aspect * kFrameHeight, kFrameHeight});
    const FxVec2 V = units.active, F = units.view, C = units.centre;
    const float d = 800.0f * F.y / kFrameHeight;

    // 6. The mattes first: without one nothing is built.
    Mattes mattes;
    mattes.bits = FxFallbackShapeBits(p);
    if (!LibraryMattes(p, &mattes) && !RingMattes(m_rings_bitmap, &mattes))
        return 0;
    mattes.a->SetLinear(0);
    mattes.b->SetLinear(0);

    // 3, 4, 5. Scene group, colours and the sources.
    auto* scene = new CFxGroupNode;
    scene->Reserve(4);
    FxElementRef<CFxTransformNode> scene_ref(scene);
    FxElementRef<CFxMaterialColors> colours(CardColours(p));
    FxFrameSize frame_size;
    frame_size.Set(format->width, format->height);
    FxElementRef<CFxVideoTexture> video_a(new CFxVideoTexture(this, frame_size, 32, 0, 0));
    FxElementRef<CFxVideoTexture> video_b(new CFxVideoTexture(this, frame_size, 32, 1, 0));
    video_a->SetLinear(1);
    video_b->SetLinear(1);
    const FxPixelRect frame_rect{0, 0, format->width, format->height};
    FxElementRef<CFxTexTransform> crop(new CFxTexTransformCrop(frame_rect, units.pixels, new CFxConstFloat(1.0f)));

    // 7, 8. The matte's window on the card and the mirrors that show B upright behind.
    FxElementRef<CFxTexTransform> matte_window(MatteWindow(mattes.a->GetAspect(), display_aspect));
    FxElementRef<CFxTexTransform> mirror_v(Flipped(FxMirror::kNone, FxMirror::kMirror, crop.Get()));

    // 9. Lights.
    FxBuildLights(this, &p.light, scene, kTwoFifthsTurn, kTwoFifthsTurn);

    // 10. Shadows of the two shapes and of the whole card.
    FxElementRef<CFxTextureProjector> shadow_a, shadow_b, card_shadow;
    if (p.shadow.enable && p.shadow.visible != 0.0f) {
        const float opacity = p.shadow.visible * 0.01f;
        const FxVec3 light{(p.light.position[0] - 0.5f) * V.x, (p.light.position[1] - 0.5f) * kFrameHeight,
                           -(1.5f - p.shadow.size * 0.005f) * d};
        const FxColor colour{p.shadow.color[0], p.shadow.color[1], p.shadow.color[2], p.shadow.color[3]};
        auto matrix = [&](float behind) {
            return new CFxProjectorMatrix(kBackgroundDistance - d - behind, light.x, light.y, light.z, 0.0f, 0.0f);
        };
        auto shape_shadow = [&](CFxTexture* matte, float behind) {
            auto* material = new CFxMaterial(CFxMaterialColors::Emissive(colour), matte);
            material->SetTexTransform(matte_window.Get());
            auto* mesh = new CFxQuadMesh(material);
            mesh->SetRectSize(V.x, V.y);
            mesh->SetMatrixSource(matrix(behind));
            mesh->SetOpacityTrack(new CFxConstFloat(opacity));
            return mesh;
        };
        shadow_a.Assign(shape_shadow(mattes.a.Get(), 20.0f));
        shadow_b.Assign(shape_shadow(mattes.b.Get(), 10.0f));
        card_shadow.Assign(new CFxShadowProjector(colour, matrix(30.0f), new CFxConstFloat(opacity)));
    }

    // 11 to 14. How the shapes turn.
    const FxShapeMotion motion = FxComputeShapeMotion(p, mattes.bits);

    // 15. The shape cards, visible only while the transition runs.
    auto shape_card = [&](const FxShapePath& path, CFxTexture* matte, CFxTextureProjector* shadow) {
        auto* card = new CFxGridSurface(new CFxConstVec2(V.x, V.y),
                                        CutMaterial(colours.Get(), video_a.Get(), crop.Get(), matte, matte_window.Get()),
                                        nullptr, FxMakeShapePath(path), nullptr,
                                        new CFxFloatLinearTrack({{0.0f, 0.0f},
                                                                 {0.0f, kBeginning},
                                                                 {1.0f, kBeginning},
                                                                 {1.0f, 1.0f},
                                                                 {0.0f, 1.0f}}));
        card->SetComplexity(kComplexity, kComplexity);
        card->SetProjector(shadow);
        const bool about_x = path.orientation == 0 || path.orientation == 1;
        CFxTexTransform* back = about_x ? mirror_v.Get() : Flipped(FxMirror::kMirror, FxMirror::kNone, crop.Get());
        card->SetBackMaterial(1, CutMaterial(colours.Get(), video_b.Get(), back, matte, matte_window.Get()));
        return card;
    };
    auto* card_a = shape_card(motion.a, mattes.a.Get(), shadow_a.Get());
    auto* card_b = shape_card(motion.b, mattes.b.Get(), shadow_b.Get());

    // 16. The whole card: A at the start, B (turned over) at the end.
    auto* whole = new CFxGridSurface(
        new CFxConstVec2(V.x, V.y), new CFxMaterial(colours.Get(), video_a.Get()), nullptr,
        new CFxVec3LinearTrack({{0.0f, 0.0f, 0.0f, 0.0f},
                                {0.0f, 0.0f, 0.0f, 0.5f},
                                {0.0f, kPiCFxRotatingShapesScene, kPiCFxRotatingShapesScene, 0.5f},
                                {0.0f, kPiCFxRotatingShapesScene, kPiCFxRotatingShapesScene, 1.0f}}),
        nullptr,
        new CFxFloatLinearTrack({{1.0f, 0.0f}, {1.0f, kBeginning}, {0.0f, kBeginning}, {0.0f, 1.0f}, {1.0f, 1.0f}}));
    whole->GetMaterial()->SetTexTransform(crop.Get());
    whole->SetComplexity(kComplexity, kComplexity);
    whole->SetProjector(card_shadow.Get());
    auto* whole_back = new CFxMaterial(colours.Get(), video_b.Get());
    whole_back->SetTexTransform(mirror_v.Get());
    whole->SetBackMaterial(1, whole_back);

    // 17. The shapes group.
    auto* shapes = new CFxGroupNode({card_a, card_b, whole});

    // 18. The ring: A and B outside the active area, closing over it while the cards turn.
    auto* ring = FxBuildRing(units,
                             {{0.0f, FxRingWindow::kOpen},
                              {0.2f, FxRingWindow::kClosed},
                              {0.8f, FxRingWindow::kClosed},
                              {1.0f, FxRingWindow::kOpen}},
                             new CFxTwoSidedMaterial(new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, 1.0f}}),
                                                     colours.Get(), video_a.Get(), video_b.Get(), nullptr, nullptr));

    // 19. Tilt around the shapes, or the shapes at the active area's centre.
    if (p.tilt.enable) {
        CFxGroupNode* tilt = FxBuildTilt(&p.tilt, F.x, F.y, 2.0f * d, d, C.x, C.y, 0.0f, 0);
        tilt->AddChild(shapes);
        scene->AddChild(tilt);
    } else {
        shapes->SetPosition(new CFxConstVec3(C.x, C.y, 0.0f));
        scene->AddChild(shapes);
    }
    scene->AddChild(ring);

    // 20. View, background, projection.
    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -d), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    FxBuildBackgroundNode(this, format, scene, &p.background, kBackgroundDistance - d, kBackgroundDistance / d * F.x,
                          kBackgroundDistance / d * F.y, video_a.Get(), video_b.Get(), nullptr);
    SetScene(scene);
    SetProjection(new CFxProjection(F.x, F.y, d, kNear, kFar));
    return 1;
}
