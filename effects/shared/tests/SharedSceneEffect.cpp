// Scenes of the shared effect modules for drawing through the real stage: the fixed
// projection, one- and two-sided cards, the quad-mesh projector and the alpha ramp.

#include <cstring>

#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxQuadMesh.h"
#include "effects/shared/CFxSharedTexture.h"
#include "effects/shared/CFxTwoSidedMaterial.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/tests/SharedSceneEffect.h"
#include "scene/CFxRenderDriver.h"
#include "fxcore/CFxStage.h"
#include "fxcore/FxUniversal.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxTrack.h"
#include "scene/testing/FxHostSourceTexture.h"
#include "ui/CFxConfigDialogs.h"

namespace {

// The same eye distance the stage tests use in their CPU models.
constexpr float kEyeSharedSceneEffect = kSharedSceneEye;
// Frame height in scene units; BuildScene derives the width from the picture's aspect.
constexpr float kFrameHeightSharedSceneEffect = 480.0f;

// Set through the exported functions below and read when the driver builds its scene, so they must
// be set before Prepare.
SharedScene g_scene = SharedScene::kCard;
float g_curl_progress = 0.0f;
float g_curl_direction = 0.0f;
// Not owned here. Only kPageCurl assigns it, and ZnSharedSceneCurlBuffers reads it.
CFxBodyPageCurl* g_curl = nullptr;  // the driver's scene holds it
float g_light_x = 0.5f, g_light_y = 0.5f;

// 0 until t = 0.5, then rising linearly to 1 at t = 1.
CFxFloatLinearTrack* SecondHalf() {
    // Keys are value then time: 0 at t 0.5, 1 at t 1.
    const FxFloatKey keys[] = {{0.0f, 0.5f}, {1.0f, 1.0f}};
    return new CFxFloatLinearTrack(2, keys);
}

// The node's own world matrix: the quad mesh drawn where its node stands.
class WorldMatrix : public CFxMatrixValue {
public:
    // Ignores t and passes the node's world matrix through unchanged.
    void Evaluate(FxMatrix* out, const FxMatrix& world, float) override { *out = world; }
};

// A node that draws nothing itself and carries a projector.
class ProjectorCarrier : public CFxGridSurface {
public:
    ProjectorCarrier(CFxVec3Value* rotation, CFxTextureProjector* projector)
        : CFxGridSurface(new CFxConstVec2(1, 1), nullptr, nullptr, rotation) {
        SetProjector(projector);
    }
};

// White ambient colours with the given texture.
CFxMaterial* Unlit(CFxTexture* texture) { return new CFxMaterial(CFxMaterialColors::Ambient(kFxWhite), texture); }

// Rotation about y by t x pi.
CFxVec3Value* HalfTurn() {
    // Keys are x, y, z, then time: y goes from 0 at t 0 to pi at t 1.
    const FxVec3Key keys[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 3.14159265f, 0.0f, 1.0f}};
    return new CFxVec3LinearTrack(2, keys);
}

CFxTransformNode* BuildScene(SharedScene scene, float width) {
    const float height = kFrameHeightSharedSceneEffect;
    switch (scene) {
    case SharedScene::kCard:
        // Source texture 0 is picture A and 1 is picture B, as the header's scene list describes.
        return new CFxGridSurface(new CFxConstVec2(width, height), Unlit(new FxHostSourceTexture(0)));
    case SharedScene::kNearFar: {
        // The camera stands at z = -eye, so z -200 is nearer. The near card is listed first in the
        // group.
        auto* near_card = new CFxGridSurface(new CFxConstVec2(width / 2, height / 2), Unlit(new FxHostSourceTexture(1)),
                                             new CFxConstVec3(0, 0, -200));
        auto* far_card = new CFxGridSurface(new CFxConstVec2(width, height), Unlit(new FxHostSourceTexture(0)));
        return new CFxGroupNode({near_card, far_card});
    }
    case SharedScene::kOneSided:
        return new CFxGridSurface(new CFxConstVec2(width, height), Unlit(new FxHostSourceTexture(0)), nullptr, HalfTurn());
    case SharedScene::kQuadMesh: {
        auto* mesh = new CFxQuadMesh(Unlit(new FxHostSourceTexture(0)));
        mesh->SetRectSize(width, height);
        mesh->SetMatrixSource(new WorldMatrix);
        mesh->SetBlend(1.0f);
        return new ProjectorCarrier(HalfTurn(), mesh);
    }
    case SharedScene::kTwoSided: {
        const FxFloatKey curve[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
        // The face curve equals t, and the back texture goes through a mirror in u.
        auto* material = new CFxTwoSidedMaterial(new CFxFloatLinearTrack(2, curve),
                                                 CFxMaterialColors::Ambient(kFxWhite), new FxHostSourceTexture(0),
                                                 new FxHostSourceTexture(1), nullptr,
                                                 new FxQuadUvFlip(FxMirror::kMirror, FxMirror::kNone));
        auto* card = new CFxGridSurface(new CFxConstVec2(width, height), material, nullptr, HalfTurn());
        card->SetBackMaterial(1, nullptr);
        return card;
    }
    case SharedScene::kPageCurl: {
        // Progress and direction are taken as constants when the scene is built, so a new curl
        // needs a new Prepare.
        auto* curl = new CFxBodyPageCurl(new CFxConstVec2(width, height),
                                         new CFxMaterial(CFxMaterialColors::Emissive(kFxRed)),
                                         new CFxConstFloat(g_curl_progress), new CFxConstFloat(g_curl_direction),
                                         nullptr);
        curl->SetRoll(0.1f, 0.45f);
        curl->SetBackMaterial(1, new CFxMaterial(CFxMaterialColors::Emissive(kFxBlue)));
        curl->SetComplexity(40, 32);
        // Kept so the test can read the curl's buffers after a frame; the scene owns the object.
        g_curl = curl;
        return curl;
    }
    case SharedScene::kBorder: {
        // The edge ramp spans 20 % of each dimension.
        auto* material = new CFxSharedTextureNode(CFxMaterialColors::Ambient(kFxWhite), new FxHostSourceTexture(0),
                                                  new CFxConstVec2(0.2f * width, 0.2f * height));
        auto* card = new CFxGridSurface(new CFxConstVec2(width, height), material);
        card->SetComplexity(16, 16);
        return card;
    }
    // These return null from here; the driver builds them before calling this function.
    case SharedScene::kBackground:  // the driver builds these
    case SharedScene::kLitCards:
    case SharedScene::kTiltCard:
        break;
    }
    return nullptr;
}

class SharedSceneDriver : public CFxRenderDriver {
public:
    // The frame's background as an effect builds it, in a group of its own.
    CFxTransformNode* Background(const FxVideoFormat* format, float width) {
        FxBackground background;
        FxBackgroundSetDefaults(&background);
        background.contents = FX_BKG_BITMAP;
        // The path is relative to the installation folder; the background test writes its picture
        // there.
        std::strcpy(background.bitmap, kSharedSceneBackground);
        background.animation = 2;  // right
        background.speed = 50.0f;
        auto* group = new CFxGroupNode;
        group->Reserve(1);
        FxBuildBackgroundNode(this, format, group, &background, 0.0f, width, kFrameHeightSharedSceneEffect, nullptr, nullptr, nullptr);
        return group;
    }

    // Two cards in diffuse light: the one turned towards the light is the brighter one.
    CFxTransformNode* LitCards(float width) {
        auto* group = new CFxGroupNode;
        group->Reserve(3);
        // Plus or minus 45 degrees about y; the positive turn goes to the left at -width/4.
        for (float turn : {0.7853982f, -0.7853982f}) {
            auto* colours = new CFxMaterialColors;
            colours->SetDiffuse(kFxWhite);
            colours->SetAmbient(kFxWhite);
            auto* card = new CFxGridSurface(new CFxConstVec2(width / 3, kFrameHeightSharedSceneEffect / 2),
                                            new CFxMaterial(colours, new FxHostSourceTexture(0)),
                                            new CFxConstVec3(turn > 0 ? -width / 4 : width / 4, 0, 0),
                                            new CFxConstVec3(0, turn, 0));
            group->AddChild(card);
        }
        FxLightParams light;
        FxInitLightParams(&light);
        light.ambient = 10.0f;
        // The light position is read when the scene is built, so ZnSetSharedSceneLight must come
        // before Prepare.
        light.position[0] = g_light_x;
        light.position[1] = g_light_y;
        FxBuildLights(this, &light, group, 1.2566371f, 1.2566371f);
        return group;
    }

    // The A/B cross-over in a tilt group.
    CFxTransformNode* TiltCard(float width) {
        FxTiltParams tilt;
        FxInitTiltParams(&tilt);
        tilt.enable = 1;
        // 1.2566371 radians is 72 degrees about x.
        tilt.angle[0] = 1.2566371f;
        tilt.angle[2] = 0.0f;
        tilt.position[0] = tilt.position[1] = 0.5f;
        CFxGroupNode* group = FxBuildTilt(&tilt, width, kFrameHeightSharedSceneEffect, 3000.0f, kEyeSharedSceneEffect, 0, 0, 0, 0);
        group->Reserve(2);
        group->AddChild(new CFxGridSurface(new CFxConstVec2(width, kFrameHeightSharedSceneEffect), Unlit(new FxHostSourceTexture(0))));
        // The last argument gives B's card the SecondHalf track, so B fades in over the second
        // half.
        group->AddChild(new CFxGridSurface(new CFxConstVec2(width, kFrameHeightSharedSceneEffect), Unlit(new FxHostSourceTexture(1)),
                                           nullptr, nullptr, nullptr, SecondHalf()));
        return group;
    }

    int GetInfo(FxEffectInfo* info) override {
        // Zeroed first, so every field not set below is 0.
        std::memset(info, 0, sizeof(*info));
        std::strcpy(info->display_name, "SharedScene");
        std::strcpy(info->internal_name, "SharedScene");
        info->version_major = 1;
        info->flags = FX_INFO_ANTIALIAS;
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(FxEffectParams); }
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        params->size = sizeof(FxEffectParams);
        params->used = sizeof(FxEffectParams);
    }
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 1; }
    int BuildScene(const FxVideoFormat* format, const FxEffectParams*) override {
        // The frame is 480 units high and as wide as the picture's shape.
        const float width = kFrameHeightSharedSceneEffect * static_cast<float>(format->width) / static_cast<float>(format->height);
        CFxTransformNode* scene = g_scene == SharedScene::kBackground  ? Background(format, width)
                                  : g_scene == SharedScene::kLitCards ? LitCards(width)
                                  : g_scene == SharedScene::kTiltCard ? TiltCard(width)
                                                                      : ::BuildScene(g_scene, width);
        // A null scene fails the build, so Prepare fails.
        if (!scene)
            return 0;
        // Still scenes to look at, not transitions: the ends are drawn like every frame.
        SetSourceEnds(0);
        SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEyeSharedSceneEffect), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
        SetScene(scene);
        const bool curl = g_scene == SharedScene::kPageCurl;
        // The lit cards get no ambient from here; their lighting comes from FxBuildLights.
        if (g_scene != SharedScene::kLitCards)
            SetAmbient(new CFxConstColor(curl ? kFxBlack : kFxWhite));
        // The background scene sets no clear colour, because its picture covers the frame.
        if (g_scene != SharedScene::kBackground)
            SetClearColor(new CFxConstColor(curl ? kFxGreen : kFxWhite));
        // Near plane 500; the far plane is kSharedSceneCurlFar for the curl and 4510 otherwise.
        SetProjection(new CFxProjection(width, kFrameHeightSharedSceneEffect, kEyeSharedSceneEffect, 500.0f, curl ? kSharedSceneCurlFar : 4510.0f));
        return 1;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    // Forwards each host operation to the generic entry point for this driver, with the standard
    // dialogs.
    return FxUniversalFor<SharedSceneDriver>(op, arg, &CFxConfigDialogs::Standard());
}

extern "C" __attribute__((visibility("default"))) void ZnSelectSharedScene(int scene) {
    // Cast without conversion, and used at the next scene build.
    g_scene = static_cast<SharedScene>(scene);
}

extern "C" __attribute__((visibility("default"))) void ZnSetSharedSceneCurl(float progress, float direction) {
    g_curl_progress = progress;
    g_curl_direction = direction;
}

// Both outputs are null until a page curl has been built.
extern "C" __attribute__((visibility("default"))) void ZnSharedSceneCurlBuffers(const FxMeshBuffers** front,
                                                                                const FxMeshBuffers** back) {
    *front = g_curl ? &g_curl->GetBuffers() : nullptr;
    *back = g_curl ? &g_curl->GetBackBuffers() : nullptr;
}

extern "C" __attribute__((visibility("default"))) void ZnSetSharedSceneLight(float x, float y) {
    g_light_x = x;
    g_light_y = y;
}
