/*
 * Builds Paper Fly: picture A on a single curling sheet that holds still, then flutters, tumbles
 * and flies off into depth, revealing B. Depth sets the distance, and from it a scale k used for
 * the exit point and the backdrop. HoldingTime and Intensity give the hold and flight times that
 * key the sheet's path and tilt. Frequency sets how many turns the sheet makes and how fast its
 * curl swings. The light settings drive both the lights and the shadow projector's position, and
 * the driver declares five settings pages.
 */
#include "effects/PaperFly/CFxPaperFly.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/PaperFly/CFxProductTrack.h"
#include "effects/PaperFly/CFxSineTrack.h"
#include "effects/PaperFly/FxPaperFlyIds.h"
#include "effects/PaperFly/FxPaperFlyParams.h"
#include "effects/PaperFly/FxPaperFlyRows.h"
#include "effects/shared/CFxBackSidePage.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxBuildSoftShadow.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxPageFrame.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxTrack.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

constexpr UINT kLightTitle = 321;
constexpr UINT kShadowTitle = 322;
constexpr std::uint32_t kLightOptions = FX_LIGHT_PAGE_SPECULAR | FX_LIGHT_PAGE_POS_ALWAYS;
constexpr std::uint32_t kShadowOptions = FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_BORDER_25;
// The back side's select value that gives the back its own colours; with any other value the back
// shares the front colours.
constexpr std::uint32_t kBackColour = 3;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kLightRange = kPi / 4.0f;
constexpr int kGrid = 50;
constexpr float kCurlRadius = 0.4f;
constexpr float kCurlTurns = 0.45f;
// The envelope stays full until this time and falls to zero at t = 1.
constexpr float kFullEnvelopeUntil = 0.9f;

using P = FxPaperFlyParams;

// Specular (s, s, s, 1) with s = LightSpecular x 0.01 and power 64 on ambient and diffuse.
CFxMaterialColors* SheetColours(const FxColor& colour, float specular) {
    CFxMaterialColors* colours = FxPageColours(colour);
    const float s = specular * 0.01f;
    colours->SetSpecular({s, s, s, 1.0f});
    colours->SetPower(64.0f);
    return colours;
}

// The shadow cast by the light onto a plane just in front of the backdrop; null without one.
CFxSoftShadowProjector* Shadow(const P& p, const FxViewUnits& u, float distance) {
    // Light position 0..1 maps to -active..+active about the centre: 0.75 gives half the active
    // width.
    const float lx = 2.0f * (p.light.position[0] - 0.5f) * u.active.x;
    const float ly = 2.0f * (p.light.position[1] - 0.5f) * u.active.y;
    // Rings only when there are any: their spacing divides by their count.
    const int rings = static_cast<int>(p.shadow.border) / 25;
    // The count cancels, so the spacing is distance / kFxPageEye whenever there are rings.
    const float spacing = rings > 0 ? (static_cast<float>(rings) * distance / kFxPageEye) / static_cast<float>(rings)
                                    : 0.0f;
    return FxBuildSoftShadow(
        p.shadow, new CFxProjectorMatrix(distance - 1510.0f, lx, ly, -kFxPageEye, 0.0f, 0.0f), rings, spacing);
}

CFxMaterial* SheetMaterial(CFxMaterialColors* colours, CFxTexture* texture, CFxTexTransform* transform) {
    auto* material = new CFxMaterial(colours);
    if (texture)
        material->AddTexture(texture, transform);
    return material;
}

// Still until h, rising a quarter of the way back by f, then out to the exit point.
CFxVec3Value* SheetPath(const FxViewUnits& u, const FxPaperFlyTimes& times, const FxVec2& exit, float depth) {
    // The keys stay in time order only while hold <= flight <= 1; FxPaperFlyTiming gives that when
    // h <= 1 and its divisor is positive.
    const FxVec2 c = u.centre;
    const FxVec3SplineKey keys[] = {
        {c.x, c.y, 0.0f, 0.0f, -1.0f, 0.0f},
        {c.x, c.y, 0.0f, times.hold, -1.0f, -1.0f},
        {c.x, c.y, depth * 0.25f, times.flight, 0.0f, 0.0f},
        {exit.x, exit.y, depth, 1.0f, 0.0f, 0.0f},
    };
    return new CFxBezierTrack3(4, keys);
}

// Tilting about the axis across the flight, (frequency + 1) turns by t = 1.
CFxVec3Value* SheetTilt(float direction, std::uint32_t frequency, const FxPaperFlyTimes& times) {
    // Frequency 0 gives one full turn (2 pi); frequency 2 gives three turns.
    const float w = static_cast<float>(frequency + 1) * kTwoPi;
    // The axis (sin d, -cos d) is perpendicular to the flight direction (cos d, sin d), so the
    // sheet tumbles across its path; a third of the turn is done by the flight time.
    const float sx = w * std::sin(direction), sy = -w * std::cos(direction);
    const FxVec3SplineKey keys[] = {
        {0.0f, 0.0f, 0.0f, times.hold, 0.0f, 0.0f},
        {sx / 3.0f, sy / 3.0f, 0.0f, times.flight, 0.0f, 0.0f},
        {sx, sy, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    return new CFxBezierTrack3(3, keys);
}

// The curl swings (frequency + 1) times with an amplitude of 0.3 to 0.7 under the envelope.
CFxFloatValue* SheetFlutter(std::uint32_t frequency, float intensity) {
    // The envelope rises from 0 at t = 0 to full at its rise key, stays full until 0.9 and falls
    // to 0 at t = 1; the product scales the sine by it.
    const float f = static_cast<float>(frequency);
    const std::array<FxFloatKey, 4> envelope = FxPaperFlyEnvelope(intensity);
    return new CFxProductTrack({new CFxSineTrack(0.0f, -(0.2f * f + 0.3f), (f + 1.0f) * kTwoPi),
                                new CFxFloatLinearTrack(4, envelope.data())});
}

}  // namespace

FxSettingRows CFxPaperFly::Rows() { return kFxPaperFlyRows; }

// Depth 0 gives 2010, and each unit of depth adds 100.
float FxPaperFlyDistance(float depth) { return depth * 100.0f + 2010.0f; }

FxPaperFlyTimes FxPaperFlyTiming(float holding_time, float intensity) {
    // HoldingTime 100 with Intensity 0 gives h = 0.5 and flight 0.5 / 2 + 0.5 = 0.75; HoldingTime
    // 0 with Intensity 50 gives flight 1/3.
    const float h = holding_time * 0.005f;
    return {h, (1.0f - h) / (intensity * 0.02f + 2.0f) + h};
}

FxVec2 FxPaperFlyExit(const FxViewUnits& u, float direction, float k) {
    const float c = std::cos(direction), s = std::sin(direction);
    FxVec2 e{};
    // Compares the slope with the picture's shape to pick the vertical edges (|s| / height <= |c|
    // / width) or the horizontal ones. The point lies against the direction, at k + 1 half-sizes
    // from the centre. For depth 0, direction 0 and width 640: k = 1.34, so e = (-748.8, 0) about
    // the centre.
    if (std::abs(u.active.x * s / u.active.y) <= std::abs(c)) {
        e.x = (c < 0.0f ? 1.0f : -1.0f) * (k + 1.0f) * u.active.x / 2.0f;
        e.y = e.x * s / c;
    } else {
        e.y = (s < 0.0f ? 1.0f : -1.0f) * (k + 1.0f) * u.active.y / 2.0f;
        e.x = e.y * c / s;
    }
    return {u.centre.x + e.x, u.centre.y + e.y};
}

std::array<FxFloatKey, 4> FxPaperFlyEnvelope(float intensity) {
    // Full strength no later than the fall begins, so that the keys stay in time order.
    const float rise = std::min(1.0f - intensity * 0.01f, kFullEnvelopeUntil);
    return {{{0.0f, 0.0f}, {1.0f, rise}, {1.0f, kFullEnvelopeUntil}, {0.0f, 1.0f}}};
}

int CFxPaperFly::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "PaperFly", 3, 1,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxPaperFly::GetParamSize() { return sizeof(P); }

void CFxPaperFly::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(P);
    p->header.used = kFxPaperFlyUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

// A null dialog only asks for kPageCount; otherwise five pages are added: direction, advanced,
// light, shadow and back side.
int CFxPaperFly::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    auto* direction = new CFxPage(IDD_TRANS04_DIRECTION, IDS_TRANS04_DIRECTION_TITLE, view);
    FxAddRowControls(direction, dialog, Rows(), {"Direction"});
    dialog->AddPage(direction);
    auto* advanced = new CFxPage(IDD_TRANS04_ADVANCED, IDS_TRANS04_ADVANCED_TITLE, view);
    FxAddRowControls(advanced, dialog, Rows(), {"Depth", "HoldingTime", "Intensity", "Frequency"});
    dialog->AddPage(advanced);
    dialog->AddPage(new CFxLightPage(dialog, kLightTitle, view, ZN_OFFSET(P, light), kLightOptions));
    dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, ZN_OFFSET(P, shadow), kShadowOptions));
    auto* back = new CFxBackSidePage(dialog, IDS_TRANS04_BACK_SIDE_TITLE, view, ZN_OFFSET(P, back_side));
    back->SetCaptionId(IDS_TRANS04_BACK_SIDE_CAPTION);
    dialog->AddPage(back);
    return kPageCount;
}

int CFxPaperFly::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // Short records are refused; the rest of the build reads a range-held copy.
    if (!format || !params || params->size < sizeof(P))
        return 0;
    const auto p = FxGuardedCopy<P>(params, Rows());

    const float distance = FxPaperFlyDistance(p.depth);
    // k = distance / 1500, for example 1.34 at depth 0; the exit point and the backdrop both scale
    // by it.
    const float k = distance * 0.00066666666f;
    FxPageFrame frame;
    FxBuildPageFrame(&frame, this, *format, {.far_plane = distance + 10.0f, .lighting = FxPageLighting::kByEffect});
    const FxViewUnits& u = frame.units;
    FxBuildLights(this, &p.light, frame.scene, kLightRange, kLightRange);

    CFxMaterialColors* front_colours = SheetColours(kFxWhite, p.light.specular);
    CFxMaterialColors* back_colours =
        p.back_side.select == kBackColour ? SheetColours(FxPageBackColour(p.back_side), p.light.specular)
                                          : front_colours;
    // The front shows A through the frame's crop; the back follows the shared back-side rule.
    CFxMaterial* front = SheetMaterial(front_colours, frame.a.Get(), frame.Crop());
    const FxPageBackTexture back_texture = FxPageBackSideRule(p.back_side, frame);
    CFxMaterial* back = SheetMaterial(back_colours, back_texture.texture, back_texture.transform);

    const FxPaperFlyTimes times = FxPaperFlyTiming(p.holding, p.intensity);
    const FxVec2 exit = FxPaperFlyExit(u, p.direction, k);
    // The sheet has the full active size, the flutter as its third track, and a sine track based
    // on p.direction as its direction.
    auto* sheet = new CFxBodyPageCurl(new CFxConstVec2(u.active.x, u.active.y), front,
                                      SheetFlutter(p.frequency, p.intensity),
                                      new CFxSineTrack(p.direction, kPi, kTwoPi), nullptr);
    // The path travels to depth distance - kFxPageEye, the same depth handed to the backdrop.
    sheet->SetPosition(SheetPath(u, times, exit, distance - kFxPageEye));
    sheet->SetRotation(SheetTilt(p.direction, p.frequency, times));
    sheet->SetComplexity(kGrid, kGrid);
    sheet->SetBackMaterial(1, back);
    sheet->SetProjector(Shadow(p, u, distance));
    sheet->SetAdaptiveComplexity(true);
    sheet->SetProgressCurve(FxCurlProgress::kEased);
    sheet->SetRoll(kCurlRadius, kCurlTurns);

    frame.scene->AddChildren(
        {sheet, FxBuildPageRing(frame, front_colours), FxBuildPageBackdrop(frame, distance - kFxPageEye, k)});
    return 1;
}
