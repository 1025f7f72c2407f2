/*
 * Builds the Pane Peel scene: picture A cut into n panes, each a curling body with its own window
 * into A, a back material, a path, a tilt and one shared shadow. The layout functions give each
 * pane's window, timing and exit point in texture fractions. InView turns those into view units,
 * and PanePath and PaneTilt turn them into tracks keyed at the pane's start, middle and end.
 * BuildScene reads only a range-held copy of the host's record.
 */
#include "effects/PanePeel/CFxPanePeel.h"

#include <cmath>
#include <cstring>

#include "effects/PanePeel/FxPanePeelIds.h"
#include "effects/PanePeel/FxPanePeelLayout.h"
#include "effects/PanePeel/FxPanePeelParams.h"
#include "effects/PanePeel/FxPanePeelRows.h"
#include "effects/shared/CFxBackSidePage.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxOffsetMatrix.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/FxBuildSoftShadow.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxPageFrame.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

constexpr UINT kShadowTitle = 322;
constexpr std::uint32_t kShadowOptions = FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_BORDER_25;
// Each side of a ring turns the peel direction a further quarter turn: with the default angle
// -pi/3, pane 1 peels along -5pi/6 and pane 3 along -11pi/6.
constexpr float kHalfPi = 1.5707963f;
constexpr float kTilt = 0.3926991f;  // pi / 8
constexpr float kLift = -50.0f;      // towards the camera
constexpr float kCurlRadius = 0.3f;
constexpr float kCurlTurns = 0.45f;

using P = FxPanePeelParams;

// The pane's window on top of the given transform.
CFxTexTransformTracks* PaneWindow(const FxPaneWindow& w, CFxTexTransform* inner) {
    auto* window = new CFxTexTransformTracks(new CFxConstVec2(w.ox, w.oy), new CFxConstVec2(w.sx, w.sy));
    window->SetInner(inner);
    return window;
}

CFxMaterial* PaneMaterial(CFxMaterialColors* colours, CFxTexture* texture, CFxTexTransform* transform) {
    auto* material = new CFxMaterial(colours);
    if (texture)
        material->AddTexture(texture, transform);
    return material;
}

// One shadow for all panes, cast away from the peel; null without one.
CFxSoftShadowProjector* Shadow(const P& p) {
    // Border 60 gives m = 2.4, so two rings 2.4 apart (2 x 2.4 / 2); border 20 gives m = 0.8 and
    // no rings.
    const float m = p.shadow.border * 0.04f;
    // Rings only when there are any: their spacing divides by their count.
    const int rings = static_cast<int>(m);
    const float spacing = rings > 0 ? 2.0f * m / static_cast<float>(rings) : 0.0f;
    const FxVec3 offset{-10.0f * std::cos(p.angle), -10.0f * std::sin(p.angle), 20.0f};
    return FxBuildSoftShadow(p.shadow, new CFxOffsetMatrix(offset, 1.0f), rings, spacing);
}

// x = active.x x fraction.x + centre.x, so fractions -0.5..0.5 span the active picture about its
// centre.
FxVec2 InView(const FxViewUnits& u, const FxVec2& fraction) {
    return {u.active.x * fraction.x + u.centre.x, u.active.y * fraction.y + u.centre.y};
}

// Still at P until the middle of its peel, at Q lifted by its end, twice as far at t = 1.
CFxVec3Value* PanePath(const FxVec2& p, const FxVec2& q, const FxPaneTiming& time) {
    // The keys are in time order because start <= middle <= end <= 1; the pane with the latest
    // start ends exactly at 1, so its last two keys share one time.
    const FxVec3SplineKey keys[] = {
        {p.x, p.y, 0.0f, time.start, 0.0f, 0.0f},
        {p.x, p.y, 0.0f, time.middle, -1.0f, 0.0f},
        {q.x, q.y, kLift, time.end, 0.0f, 0.0f},
        {2.0f * q.x, 2.0f * q.y, kLift, 1.0f, 0.0f, 0.0f},
    };
    return new CFxBezierTrack3(4, keys);
}

// No rotation until the middle, then up to pi/8 about an axis set by a; at a = -pi/3 the end value
// is about (0.34, -0.20, 0).
CFxVec3Value* PaneTilt(float a, const FxPaneTiming& time) {
    const FxVec3SplineKey keys[] = {
        {0.0f, 0.0f, 0.0f, time.middle, 0.0f, 0.0f},
        {-kTilt * std::sin(a), -kTilt * std::cos(a), 0.0f, time.end, 0.0f, 0.0f},
    };
    return new CFxBezierTrack3(2, keys);
}

}  // namespace

FxSettingRows CFxPanePeel::Rows() { return kFxPanePeelRows; }

int CFxPanePeel::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "PanePeel", 3, 1,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxPanePeel::GetParamSize() { return sizeof(P); }

// Zeroing first leaves every reserved byte 0; the rows then write only their own fields.
void CFxPanePeel::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(P);
    p->header.used = kFxPanePeelUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

// A null dialog only asks for the page count; otherwise three pages are added: options, back side,
// shadow.
int CFxPanePeel::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS05_OPTIONS, IDS_TRANS05_OPTIONS_TITLE, view);
    dialog->AddPage(options);
    FxAddRowControls(options, dialog, Rows(), {"Panes", "Frequency", "PeelStart", "Angle", "LightEnable"});
    auto* back = new CFxBackSidePage(dialog, IDS_TRANS05_BACK_SIDE_TITLE, view, ZN_OFFSET(P, back_side));
    back->SetCaptionId(IDS_TRANS05_BACK_SIDE_CAPTION);
    dialog->AddPage(back);
    dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, ZN_OFFSET(P, shadow), kShadowOptions));
    return kPageCount;
}

int CFxPanePeel::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // A shorter record is refused before any field is read.
    if (!format || !params || params->size < sizeof(P))
        return 0;
    const auto p = FxGuardedCopy<P>(params, Rows());
    SetAntialiasCaps(2);

    // Panes 6 becomes 8 and NaN becomes 8, so n is a multiple of 4 from 4 to 32.
    const int n = FxPanePeelCount(p.panes);
    FxPageFrame frame;
    FxBuildPageFrame(&frame, this, *format,
                     {.children = 2 * n + 3,
                      .lighting = p.light ? FxPageLighting::kSwitchOn : FxPageLighting::kSwitchOff});
    const FxViewUnits& u = frame.units;

    CFxSoftShadowProjector* shadow = Shadow(p);
    CFxMaterialColors* front_colours = FxPageColours(kFxWhite);
    CFxMaterialColors* back_colours = FxPageBackColours(FxPageBackColour(p.back_side));
    const FxPageBackTexture back = FxPageBackSideRule(p.back_side, frame);
    // Held here while the panes take what they use.
    const FxElementRef<CFxTexTransform> crop(frame.Crop());
    const FxElementRef<CFxTexTransform> back_base(back.transform);
    const FxElementRef<CFxSoftShadowProjector> hold_shadow(shadow);

    for (int i = 0; i < n; ++i) {
        const FxPaneWindow w = FxPanePeelWindow(n, i);
        const FxPaneTiming time = FxPanePeelTiming(n, i, p.frequency, p.peel_start != 0);
        const float a = p.angle - static_cast<float>(i % 4) * kHalfPi;

        CFxTexTransformTracks* window = PaneWindow(w, crop.Get());
        CFxMaterial* front = PaneMaterial(front_colours, frame.a.Get(), window);
        // A bitmap back side gets its own window over the back transform, so each pane shows its
        // own part of that picture; any other back reuses the front window.
        CFxTexTransform* back_window = back.shown == FxPageBack::kBitmap ? PaneWindow(w, back_base.Get()) : window;
        CFxMaterial* back_material = PaneMaterial(back_colours, back.texture, back_window);

        // Window centre about the picture's centre: for n = 8, pane 0 at (0, 0.75) sized 0.8 by
        // 0.25 gives (-0.1, 0.375).
        const FxVec2 from = InView(u, {w.ox + w.sx / 2.0f - 0.5f, w.oy + w.sy / 2.0f - 0.5f});
        const FxVec2 to = InView(u, FxPanePeelExit(w, a));
        // The size is the window's share of the active picture; the third track rises linearly
        // from 0 at the pane's start to 1 at its end, and the direction stays a.
        auto* pane = new CFxBodyPageCurl(new CFxConstVec2(u.active.x * w.sx, u.active.y * w.sy), front,
                                         new CFxFloatLinearTrack({{0.0f, time.start}, {1.0f, time.end}}),
                                         new CFxConstFloat(a), nullptr);
        pane->SetPosition(PanePath(from, to, time));
        pane->SetRotation(PaneTilt(a, time));
        // The grid follows the window: 0.8 wide gives 34 columns, and 0.25 high gives 12 rows.
        pane->SetComplexity(static_cast<std::uint16_t>(40.0f * w.sx + 2.0f),
                            static_cast<std::uint16_t>(40.0f * w.sy + 2.0f));
        pane->SetBackMaterial(1, back_material);
        pane->SetAdaptiveComplexity(true);
        pane->SetRoll(kCurlRadius, kCurlTurns);
        pane->SetProjector(shadow);
        frame.scene->AddChild(pane);
    }
    frame.scene->AddChildren({FxBuildPageRing(frame, front_colours), FxBuildPageBackdrop(frame)});
    return 1;
}
