/*
 * Builds Ripple's settings pages and its scene. Picture A, at depth 0, dissolves over picture B,
 * which lies kDepthB behind it and is scaled to cover the same screen area. Both surfaces carry
 * one wave of rings running out from the chosen centre. BuildScene guards and upgrades the host's
 * record, then sets the camera, ambient light and projection. It then adds a light, B and A to a
 * group node in that order. The two surfaces share one colour sum, one size and the same front and
 * amplitude tracks, and A copies B's points.
 */
#include "effects/Ripple/CFxRipple.h"

#include <cmath>
#include <cstring>
#include <new>

#include "effects/Ripple/CFxRippleSurface.h"
#include "effects/Ripple/FxRippleIds.h"
#include "effects/Ripple/FxRippleRows.h"
#include "effects/Ripple/FxRippleTracks.h"
#include "effects/shared/CFxAngleControl.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/CFxRangeSlider.h"
#include "effects/shared/CFxVectorSum.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxGroupPageBuilder.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxVideoSource.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"
#include "ui/CFxXYPad.h"

namespace {

// The camera sits at z = -1500 and looks at the origin, where A lies.
constexpr float kEye = 1500.0f;
constexpr float kPlane = 4800.0f;  // the picture's height in scene units
constexpr float kDepthB = 700.0f;
// Seen from kEye, a plane 700 further back appears at 1500 / 2200 of its size. Scaling B by 2200 /
// 1500 (about 1.467) therefore makes it fill A's screen area.
constexpr float kScaleB = (kEye + kDepthB) / kEye;  // B covers the same part of the screen as A
// Grid rows across the picture's height. The column count is the aspect times this, truncated: an
// aspect of 1.778 gives 88 columns.
constexpr std::uint16_t kRowsPerHeight = 50;

using P = FxRippleParams;

// Controls are added in page order: frequency and density rows, the Disolve range slider with its
// start edit, the Spread and Extinct rows, and finally the Center pad.
CFxPage* OptionsPage(CFxMainDialog* dialog, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS09_OPTIONS, IDS_TRANS09_OPTIONS_TITLE, view);
    dialog->AddPage(page);
    FxAddRowControls(page, dialog, CFxRipple::Rows(), {"RippleFrequency", "RippleDense"});
    // Disolve is the two-value field disolve[0], disolve[1], which BuildScene hands to
    // FxRippleDissolveOf. The slider is initialised with 0, 100 and 1.
    auto* range = new CFxRangeSlider("Disolve", dialog, IDC_TRANS09_DISOLVE, ZN_OFFSET(P, disolve));
    range->Init(0.0f, 100.0f, 1.0f);
    range->SetEdit(IDC_TRANS09_DISOLVE_START, 3, 0);
    page->AddControl(range);
    FxAddRowControls(page, dialog, CFxRipple::Rows(), {"Spread", "Extinct"});
    auto* pad = new CFxXYPad("Center", dialog, IDC_TRANS09_CENTER, ZN_OFFSET(P, center), IDC_TRANS09_CENTER_X,
                             kFxPadHandleIcon);
    pad->SetDefaults();
    pad->SetAttachOnFocus(1);
    pad->SetTwoValueMode(1);
    pad->SetZoneMode(0);
    pad->SetSnap(0);
    page->AddControl(pad);
    return page;
}

// The light's turn also turns the diffuse light, but its control follows the highlights.
CFxPage* LightsPage(CFxMainDialog* dialog, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS09_LIGHTS, IDS_TRANS09_LIGHTS_TITLE, view);
    dialog->AddPage(page);
    FxAddRowControls(page, dialog, CFxRipple::Rows(), {"ShadeEnable", "SpecularEnable"});
    // The direction control is built from its row but is shown only while specular_enable equals
    // 1.
    CFxParamControl* direction = FxMakeRowControl(CFxRipple::Rows(), "LightDirection", dialog);
    direction->SetCondition(new CFxByteCondition(ZN_OFFSET(P, specular_enable), 1, FX_COND_EQ));
    page->AddControl(direction);
    return page;
}

// Material colours shared by A and B: white ambient, a diffuse part that makes a surface
// facing the light at 45 degrees full white, and a highlight that rises and fades.
CFxVectorSum* NewColours(bool specular) {
    constexpr float kDiffuse = 1.4142136f;  // 1 / sin(pi / 4)
    CFxVec3Value* highlight = nullptr;
    if (specular) {
        const FxVec3SplineKey keys[] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                        {0.2f, 0.2f, 0.2f, 0.2f, 0.0f, 0.0f},
                                        {0.2f, 0.2f, 0.2f, 0.8f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}};
        highlight = new (std::nothrow) CFxBezierTrack3(4, keys);
    } else {
        // Without specular the highlight is a constant zero vector, so the specular input adds
        // nothing.
        highlight = new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f);
    }
    FxColorInputs inputs;
    inputs.ambient = new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f);
    inputs.diffuse = new (std::nothrow) CFxRgbaValue(new (std::nothrow) CFxConstVec3(kDiffuse, kDiffuse, kDiffuse), nullptr);
    inputs.specular = new (std::nothrow) CFxRgbaValue(highlight, nullptr);
    // A specular power of 128 keeps the highlight narrow.
    inputs.power = new (std::nothrow) CFxConstFloat(128.0f);
    // Every part is allocated with nothrow, so a failed allocation gives a null pointer instead of
    // throwing.
    return new (std::nothrow) CFxVectorSum(FxColorCombine::kSeparate, inputs);
}

}  // namespace

FxSettingRows CFxRipple::Rows() { return kFxRippleRows; }

int CFxRipple::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "Ripple", 2, 1, FX_INFO_ANTIALIAS | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxRipple::GetParamSize() { return sizeof(FxRippleParams); }

// The whole record is zeroed first, so fields without a row and the reserved tail stay zero. Size
// and used length are then stamped before each row's default is written.
void CFxRipple::InitParams(FxEffectParams* params, std::uint32_t* settings_flags) {
    auto* p = reinterpret_cast<FxRippleParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxRippleUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
    // Antialiasing is off by default.
    if (settings_flags)
        *settings_flags &= ~static_cast<std::uint32_t>(FX_SETTINGS_ANTIALIAS);
}

int CFxRipple::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (dialog) {
        OptionsPage(dialog, view);
        LightsPage(dialog, view);
    }
    // The page count is returned even when dialog is null, so it can be asked for without building
    // pages.
    return kPageCount;
}

int CFxRipple::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // The host's record is copied and held to the rows' ranges before anything reads it, and then
    // upgraded in place.
    auto p = FxGuardedCopy<FxRippleParams>(params, Rows());
    FxUpgradeRippleParams(&p);
    const float a = FxDisplayAspect(*format);

    SetView(new (std::nothrow) CFxCameraNode(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -kEye),
                                             new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f)));
    // With shading on, the ambient light is black and only the directional light shades the
    // surfaces. With it off, white ambient lights them evenly.
    SetAmbient(p.shade_enable ? new (std::nothrow) CFxConstColor(0.0f, 0.0f, 0.0f)
                              : new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f));
    SetProjection(new (std::nothrow) CFxProjection(a * kPlane, kPlane, kEye, 1.0f, 2210.0f));
    auto* scene = new (std::nothrow) CFxGroupNode;
    SetScene(scene);
    // Three slots hold the light, B and A. Without the group or its room the build stops here,
    // returning 1 just as it does on success.
    if (!scene || !scene->Reserve(3))
        return 1;

    // A is sampled from input 0 with linear filtering, B from input 1 with point filtering.
    CFxVideoTexture* source_a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxVideoTexture* source_b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kPoint);

    auto* light = new (std::nothrow) CFxLight(FX_LIGHT_DIRECTIONAL, new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f));
    scene->AddChild(new (std::nothrow) CFxLightNode(
        new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f),
        new (std::nothrow) CFxConstVec3(0.0f, 0.7853982f, p.light_direction), nullptr, light));

    // Density, front and amplitude are derived once. The same front and amplitude tracks then go
    // to both surfaces, so A and B are shaped by one wave.
    const FxRippleDensity density = FxRippleDensityOf(p.ripple_dense);
    const FxRippleFront front = FxRippleFrontOf(p.spread != 0, p.extinct != 0, p.ripple_frequency);
    CFxFloatValue* front_track = FxNewRippleFront(front);
    CFxFloatValue* amplitude = FxNewRippleAmplitude(p.spread != 0, p.extinct != 0, density.w);
    CFxVectorSum* colours = NewColours(p.specular_enable != 0);
    auto* size = new (std::nothrow) CFxConstVec2(a * kPlane, kPlane);
    const auto cols = static_cast<std::uint16_t>(std::trunc(a * kRowsPerHeight));

    // Builds one surface with the shared size, colours, front and amplitude. If the allocation
    // fails, the wave setup is skipped and null is returned.
    const auto surface = [&](CFxTexture* texture, CFxVec3Value* position, CFxFloatValue* scale,
                             CFxFloatValue* opacity) {
        auto* body = new (std::nothrow) CFxRippleSurface(size, new (std::nothrow) CFxMaterial(colours, texture),
                                                          position, scale, opacity);
        if (body) {
            body->SetComplexity(cols, kRowsPerHeight);
            // The wave's centre comes from the Center pad's two values. front.limit is the band
            // behind the front that is displaced, and density.k is the wave number that WritePoint
            // multiplies it by.
            body->SetWave(front_track, amplitude, p.center[0], p.center[1], front.limit, density.k);
            body->ClearBackMaterial(0);
        }
        return body;
    };
    // B gets the fixed depth and the scale kScaleB but no opacity track, and it is added before A.
    CFxRippleSurface* surface_b = surface(source_b, new (std::nothrow) CFxConstVec3(0.0f, 0.0f, kDepthB),
                                  new (std::nothrow) CFxConstFloat(kScaleB), nullptr);
    scene->AddChild(surface_b);
    // Only A carries the dissolve opacity, so B shows through as A fades.
    const FxRippleDissolve dissolve = FxRippleDissolveOf(p.disolve[0], p.disolve[1]);
    CFxRippleSurface* surface_a = surface(source_a, new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f), nullptr,
                                  FxNewRippleDissolve(dissolve));
    // B is shaped first in every frame; A, of the same wave, copies its points.
    if (surface_a && surface_b)
        surface_a->SharePointsOf(surface_b);
    scene->AddChild(surface_a);
    return 1;
}
