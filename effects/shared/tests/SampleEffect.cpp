// The plug-in of the contract test: one driver with its settings record, the four shared
// groups, a display name longer than a host's field, and a scene built as the 3D effects
// build theirs. It is no model for a plug-in (effects/README.md names one).

#include <cstddef>
#include <cstring>

#include "effects/shared/CFxBackSidePage.h"
#include "ui/CFxConfigDialogs.h"
#include "ui/CFxMainDialog.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxTiltPage.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/FxUniversal.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxRenderDriver.h"
#include "scene/CFxTrack.h"
#include "scene/testing/FxHostSourceTexture.h"

namespace {

// Settings record: the header, the turn, the four group records and 64 reserved bytes. The asserts
// pin the offsets the group pages are given and the total of 500 bytes.
struct SampleParams {
    FxEffectParams header;
    float turn;  // degrees the card turns about y over the transition
    FxLightParams light;
    FxShadowParams shadow;
    FxTiltParams tilt;
    FxBackSideParams back_side;
    std::uint8_t reserved[64];
};
static_assert(sizeof(SampleParams) == 500);
static_assert(offsetof(SampleParams, light) == 8 && offsetof(SampleParams, shadow) == 56);
static_assert(offsetof(SampleParams, tilt) == 108 && offsetof(SampleParams, back_side) == 160);
// used stops at the reserved bytes, so the contract test requires all 64 of them to be zero in the
// default block.
constexpr std::uint16_t kSampleUsed = offsetof(SampleParams, reserved);

constexpr float kEyeSampleEffect = 1500.0f;
constexpr int kPages = 4;
constexpr UINT kLightTitle = 321, kShadowTitle = 322, kTiltTitle = 323, kBackSideTitle = 210;
constexpr float kFrameHeightSampleEffect = 480.0f;

class CFxSampleEffect : public CFxRenderDriver {
public:
    int GetInfo(FxEffectInfo* info) override {
        FxFillEffectInfo(info, "SampleEffect", 1, 0, FX_INFO_ANTIALIAS);
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(SampleParams); }
    // Leaves back_side.color and reserved unset.
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        auto* p = reinterpret_cast<SampleParams*>(params);
        p->header.size = sizeof(SampleParams);
        p->header.used = kSampleUsed;
        p->turn = 30.0f;
        FxInitLightParams(&p->light);
        FxShadowParams::SetDefaults(&p->shadow);
        FxInitTiltParams(&p->tilt);
        p->back_side.select = 0;
        std::strcpy(p->back_side.bitmap, ".\\Artwork\\Backgrounds\\default.bmp");
    }
    // The four shared group pages, in the order effects add them.
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override {
        if (!dialog)
            return kPages;
        dialog->AddPage(new CFxLightPage(dialog, kLightTitle, view, offsetof(SampleParams, light),
                                         FX_LIGHT_PAGE_SPECULAR));
        dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, offsetof(SampleParams, shadow),
                                          FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_SIZE));
        dialog->AddPage(new CFxTiltPage(dialog, kTiltTitle, view, offsetof(SampleParams, tilt),
                                        FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_PAUSE));
        dialog->AddPage(new CFxBackSidePage(dialog, kBackSideTitle, view, offsetof(SampleParams, back_side)));
        return kPages;
    }
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override {
        const auto* p = reinterpret_cast<const SampleParams*>(params);
        // Width follows the display aspect at a height of 480: 4:3 gives 640 and 16:9 gives 853.3.
        const float width = kFrameHeightSampleEffect * format->display_aspect;
        CFxGroupNode* scene = FxBuildTilt(&p->tilt, width, kFrameHeightSampleEffect, 3000.0f, kEyeSampleEffect, 0, 0, 0, 0);
        scene->Reserve(2);
        // The card turns from 0 to `turn` degrees about y as the transition time runs from 0 to 1.
        const FxVec3Key turn[] = {{0, 0, 0, 0.0f}, {0, p->turn * kFxDegree, 0, 1.0f}};
        // Card of the frame's size, with a white ambient material on host source texture 0.
        scene->AddChild(new CFxGridSurface(new CFxConstVec2(width, kFrameHeightSampleEffect),
                                           new CFxMaterial(CFxMaterialColors::Ambient(kFxWhite),
                                                           new FxHostSourceTexture(0)),
                                           nullptr, new CFxVec3LinearTrack(2, turn)));
        FxBuildLights(this, &p->light, scene, 1.2566371f, 1.2566371f);
        // The camera sits at the same eye distance the projection uses, looking at the origin.
        SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEyeSampleEffect), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
        SetScene(scene);
        SetProjection(new CFxProjection(width, kFrameHeightSampleEffect, kEyeSampleEffect, 500.0f, 4510.0f));
        return 1;
    }
};

}  // namespace

// The only exported entry. Every host operation goes through FxUniversalFor with the standard
// configuration dialogs.
extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxSampleEffect>(op, arg, &CFxConfigDialogs::Standard());
}
