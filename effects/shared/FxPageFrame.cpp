/*
 * Sets up the shared frame of page effects: camera, projection, an empty scene group, video
 * textures a and b, and a lighting choice. Builders then make page colours, the ring textured by
 * a, a backdrop showing b and the back-side texture picked by the settings. FxBuildPageFrame must
 * run first, since the builders read the units, frame rectangle or textures it stores.
 */
#include "effects/shared/FxPageFrame.h"

#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxQuadUv.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxRenderDriver.h"

namespace {

constexpr float kFrameHeight = 480.0f;
constexpr FxColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr FxColor kBackSpecular{0.2f, 0.2f, 0.2f, 1.0f};
constexpr float kBackPower = 5.0f;
constexpr std::uint32_t kBackColour = 3;

}  // namespace

// Each call returns a new crop built from the frame rectangle and the pixel units.
CFxTexTransformCrop* FxPageFrame::Crop() const { return new CFxTexTransformCrop(frame, units.pixels); }

void FxBuildPageFrame(FxPageFrame* frame, CFxRenderDriver* driver, const FxVideoFormat& format,
                      const FxPageFrameSpec& spec) {
    // Units use the same 480 frame height that the projection gets below.
    frame->units = FxFrameViewUnits(format, kFrameHeight);
    frame->frame = {0, 0, format.width, format.height};
    const FxVec2 view = frame->units.view;

    // The camera sits kFxPageEye along negative z and looks at the origin, where the ring lies in
    // z = 0.
    driver->SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kFxPageEye), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    driver->SetProjection(new CFxProjection(view.x, kFrameHeight, kFxPageEye, kFxPageNear, spec.far_plane));

    auto* scene = new CFxGroupNode;
    scene->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    scene->Reserve(spec.children);
    driver->SetScene(scene);
    frame->scene = scene;

    FxFrameSize size;
    size.Set(format.width, format.height);
    // Texture a gets linear filtering; b keeps its default.
    frame->a.Assign(new CFxVideoTexture(driver, size, 32, 0, 0));
    frame->a->SetLinear(1);
    frame->b.Assign(new CFxVideoTexture(driver, size, 32, 1, 0));

    switch (spec.lighting) {
    case FxPageLighting::kSwitchOn:
        // Switch on: black ambient plus one white directional light in the scene. Switch off:
        // white ambient and no light. By effect: nothing is set here.
        driver->SetAmbient(new CFxConstColor(kBlack));
        scene->AddChild(new CFxLightNode(new CFxConstVec3(0.0f, 0.0f, 0.0f), new CFxConstVec3(0.0f, 0.0f, 0.0f),
                                         nullptr,
                                         new CFxLight(FX_LIGHT_DIRECTIONAL, new CFxConstColor(kFxWhite))));
        break;
    case FxPageLighting::kSwitchOff:
        driver->SetAmbient(new CFxConstColor(kFxWhite));
        break;
    case FxPageLighting::kByEffect:
        break;
    }
}

CFxMaterialColors* FxPageColours(const FxColor& colour) {
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient(colour);
    colours->SetDiffuse(colour);
    return colours;
}

CFxMaterialColors* FxPageBackColours(const FxColor& colour) {
    CFxMaterialColors* colours = FxPageColours(colour);
    colours->SetSpecular(kBackSpecular);
    colours->SetPower(kBackPower);
    return colours;
}

CFxQuadGridSurface* FxBuildPageRing(const FxPageFrame& frame, CFxMaterialColors* colours) {
    using enum FxRingWindow;
    // The window is open at time 0 and closed by kFxPageRingClosed, with texture a on the ring.
    return FxBuildRing(frame.units, {{0.0f, kOpen}, {kFxPageRingClosed, kClosed}},
                       new CFxMaterial(colours, frame.a.Get()));
}

CFxGridSurface* FxBuildPageBackdrop(const FxPageFrame& frame, float z, float scale) {
    auto* colours = new CFxMaterialColors;
    colours->SetAmbient(kFxWhite);
    colours->SetEmissive(kFxWhite);
    const FxVec2 view = frame.units.view;
    return new CFxGridSurface(new CFxConstVec2(view.x, view.y), new CFxMaterial(colours, frame.b.Get()),
                              new CFxConstVec3(0.0f, 0.0f, z), new CFxConstVec3(0.0f, 0.0f, 0.0f),
                              new CFxConstFloat(scale));
}

FxColor FxPageBackColour(const FxBackSideParams& back) {
    // Only select 3 uses the stored colour; every other choice gives white.
    if (back.select != kBackColour)
        return kFxWhite;
    return {back.color[0], back.color[1], back.color[2], back.color[3]};
}

FxPageBackTexture FxPageBackSideRule(const FxBackSideParams& back, FxPageFrame& frame) {
    switch (back.select) {
    case 0:
        return {FxPageBack::kFrontVideo, frame.a.Get(), frame.Crop()};
    case 1:
        return {FxPageBack::kBackVideo, frame.b.Get(), frame.Crop()};
    case 2: {
        // An empty path falls through to the empty result below.
        if (!back.bitmap[0])
            break;
        char path[sizeof(back.bitmap)] = {};
        // The copy stops at the first zero or one byte short of the buffer, so path stays
        // terminated even when the stored name fills all 256 bytes.
        for (std::size_t i = 0; i + 1 < sizeof(path) && back.bitmap[i]; ++i)
            path[i] = back.bitmap[i];
        auto* image = new CFxImageTexture;
        if (!image->Load(path, 0)) {
            delete image;  // not referenced yet
            break;
        }
        image->SetLinear(1);
        // A loaded bitmap gets linear filtering and a quad mapping mirrored on one axis.
        return {FxPageBack::kBitmap, image, new FxQuadUvFlip(FxMirror::kMirror, FxMirror::kNone)};
    }
    default:
        break;
    }
    // An empty path, a failed load or a select above 2 all return the value-initialised result.
    return {};
}

