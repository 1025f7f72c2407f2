/*
 * Drives Four Pages: its rows, info, record defaults, dialog pages and scene. BuildScene works on
 * a guarded copy of the record. From it, the free helpers derive each quarter's curl direction and
 * how much further the curl must travel. One curl value and one border value are shared by all
 * four CFxBodyPageCurl quarters, which sit between the backdrop and the ring. The helpers are free
 * functions, so their values can be checked without building a scene.
 */
#include "effects/FourPages/CFxFourPages.h"

#include <cmath>
#include <cstring>

#include "effects/FourPages/CFxAccelTrack.h"
#include "effects/FourPages/FxFourPagesIds.h"
#include "effects/FourPages/FxFourPagesParams.h"
#include "effects/FourPages/FxFourPagesRows.h"
#include "effects/shared/CFxBackSidePage.h"
#include "effects/shared/CFxBodyPageCurl.h"
#include "effects/shared/CFxOffsetMatrix.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxSharedTexture.h"
#include "effects/shared/CFxSineEase2.h"
#include "effects/shared/CFxSoftShadowProjector.h"
#include "effects/shared/FxBuildSoftShadow.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxPageFrame.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

constexpr UINT kShadowTitle = 322;
constexpr std::uint32_t kShadowOptions = FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_OFFSET | FX_SHADOW_PAGE_BORDER_25;
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr int kQuarters = 4;
// Light, backdrop, the four quarters and the ring.
constexpr int kChildren = 7;
// Each quarter is a 25 x 25 vertex grid, passed to SetComplexity.
constexpr int kGrid = 25;
// The number of turns passed to SetRoll: 10 with RollEnable on, 0.45 for a plain curl.
constexpr float kRollTurns = 10.0f;
constexpr float kCurlTurns = 0.45f;

using P = FxFourPagesParams;

// The quarter's window on the picture: the left or right half and the top or bottom half
// (texture fractions from the bottom left).
CFxTexTransformTracks* QuarterWindow(int i, CFxTexTransform* inner) {
    // Odd i takes the right half and i < 2 the top half. So i = 0 gives origin (0, 0.5), the top
    // left, and i = 3 gives (0.5, 0), the bottom right, each half a picture in size.
    auto* window = new CFxTexTransformTracks(new CFxConstVec2(i % 2 ? 0.5f : 0.0f, i < 2 ? 0.5f : 0.0f),
                                             new CFxConstVec2(0.5f, 0.5f));
    // The window is chained onto the given transform, which is either the frame's crop or the back
    // side's transform.
    window->SetInner(inner);
    return window;
}

CFxSharedTextureNode* QuarterMaterial(CFxMaterialColors* colours, CFxTexture* texture, CFxTexTransform* transform,
                                      CFxVec2Value* border) {
    auto* material = new CFxSharedTextureNode(colours, nullptr, border);
    // With a null texture the material keeps only its colours and the optional border.
    if (texture)
        material->AddTexture(texture, transform);
    return material;
}

}  // namespace

FxSettingRows CFxFourPages::Rows() { return kFxFourPagesRows; }

bool FxFourPagesSymmetric(float direction, bool symmetric) {
    // Example: direction 1.0 with the box ticked gives true; direction 2.0 gives false, whatever
    // the box says.
    return symmetric && direction >= 0.0f && direction <= kHalfPi;
}

// Symmetric directions mirror about the axes; the others step by quarter turns. For d = 0 the
// symmetric set is {0, pi, 0, pi} and the other is {-pi/2, pi, 0, pi/2}. At d = pi/4 both give
// {-pi/4, 5pi/4, pi/4, 3pi/4}.
std::array<float, 4> FxFourPagesDirections(float direction, bool symmetric) {
    const float d = direction;
    if (symmetric)
        return {-d, d + kPi, d, kPi - d};
    return {d - kHalfPi, d + kPi, d, d + kHalfPi};
}

// This takes the raw Radius (1..100), not the scaled one. The guard keeps it at 1 or more, so 40 /
// radius stays finite.
float FxFourPagesTravel(float direction, float radius, bool roll) {
    if (direction >= 0.0f && direction <= kHalfPi)
        return 1.0f;
    // How far outside [0, pi/2], in eighths of a turn.
    const float x = (direction > kHalfPi ? direction - kHalfPi : -direction) * 4.0f / kPi;
    // At direction 3pi/4, x = 1. With Radius 50 a roll gives 1 + 1.6 / 70 + 0.34 ≈ 1.363, while a
    // curl gives 1 + (pi/4) / 16.8 ≈ 1.047.
    if (roll)
        return 1.0f + x * x * (1.6f / (radius + 20.0f) + 0.34f);
    return 1.0f + x * (kPi / 4.0f) / (16.0f + 40.0f / radius);
}

int CFxFourPages::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "FourPages", 3, 1,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

// 2352 bytes, as the record's static_assert fixes.
std::uint32_t CFxFourPages::GetParamSize() { return sizeof(P); }

void CFxFourPages::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    // The whole record is zeroed first, reserved bytes included, so any byte that no row covers
    // stays 0. Then the header is set and each row writes its default.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(P);
    p->header.used = kFxFourPagesUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxFourPages::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog asks only for the page count: options, back side and shadow make 3.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS03_OPTIONS, IDS_TRANS03_OPTIONS_TITLE, view);
    dialog->AddPage(options);
    FxAddRowControls(options, dialog, Rows(), {"RollEnable", "Direction"});
    // Built apart from the other rows so it can carry a condition on Direction's range [0, pi/2],
    // the same range FxFourPagesSymmetric checks. It is added between Direction and Radius to keep
    // the page's order.
    CFxParamControl* symmetric = FxMakeRowControl(Rows(), "SymmetricAngles", dialog);
    symmetric->SetCondition(new CFxRangeCondition(ZN_OFFSET(P, direction), 0.0f, kHalfPi));
    options->AddControl(symmetric);
    FxAddRowControls(options, dialog, Rows(), {"Radius", "Acceleration", "LightEnable", "Border"});
    auto* back = new CFxBackSidePage(dialog, IDS_TRANS03_BACK_SIDE_TITLE, view, ZN_OFFSET(P, back_side));
    back->SetCaptionId(IDS_TRANS03_BACK_SIDE_CAPTION);
    dialog->AddPage(back);
    dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, ZN_OFFSET(P, shadow), kShadowOptions));
    return kPageCount;
}

int CFxFourPages::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // Rejects a null pointer or a record shorter than FxFourPagesParams and returns 0, so no scene
    // is built.
    if (!format || !params || params->size < sizeof(P))
        return 0;
    // Every value used below has been held to its row's range.
    const auto p = FxGuardedCopy<P>(params, Rows());
    SetAntialiasCaps(2);

    FxPageFrame frame;
    FxBuildPageFrame(&frame, this, *format,
                     {.children = kChildren,
                      .lighting = p.light ? FxPageLighting::kSwitchOn : FxPageLighting::kSwitchOff});
    const FxViewUnits& u = frame.units;

    // Outside [0, pi/2] the quarters use the quarter-turn directions; the stored check box
    // stays as the user left it.
    const float radius = p.radius * 0.0015015015f + 0.05f;
    // Radius 50 scales to 50 x 0.0015015 + 0.05 ≈ 0.125 for SetRoll, while the travel factor k
    // uses the raw value.
    const float k = FxFourPagesTravel(p.direction, p.radius, p.roll != 0);
    const std::array<float, 4> directions =
        FxFourPagesDirections(p.direction, FxFourPagesSymmetric(p.direction, p.symmetric != 0));

    // One curl position for all four.
    CFxFloatValue* curl = p.acceleration != 0.0f
                              ? static_cast<CFxFloatValue*>(new CFxAccelTrack(p.acceleration * 0.0090909088f, k))
                              : new CFxFloatLinearTrack({{0.0f, 0.0f}, {k, 1.0f}});

    // Shadow size 100 with view.x 640 gives 1 x 640 x 0.05 = 32 units.
    const float shadow_distance = p.shadow.size * 0.01f * u.view.x * 0.05f;
    // Shadow border 75 gives 3 steps, 1 ring and a spacing of 1.5 x 3 / 1 = 4.5. Border 25 gives 1
    // step and 0 rings, so the spacing stays 0 and nothing is divided by 0.
    const int shadow_steps = static_cast<int>(p.shadow.border) / 25;
    // Rings only when there are any: their spacing divides by their count.
    const int rings = shadow_steps / 2;
    const float spacing = rings > 0 ? 1.5f * static_cast<float>(shadow_steps) / static_cast<float>(rings) : 0.0f;

    CFxSineEase2* border = nullptr;
    // For active.y 480 and Border 5, b = 240 x 5 x 0.0005 = 0.6. With Border 0 the border stays
    // null.
    if (const float b = u.active.y / 2.0f * p.border * 0.0005f; b != 0.0f)
        border = new CFxSineEase2(b, b, 0.1f, 1.0f);

    CFxMaterialColors* front_colours = FxPageColours(kFxWhite);
    CFxMaterialColors* back_colours = FxPageBackColours(FxPageBackColour(p.back_side));
    CFxTexTransformCrop* crop = frame.Crop();
    const FxPageBackTexture back = FxPageBackSideRule(p.back_side, frame);
    // Held here while the quarters take what they use.
    const FxElementRef<CFxTexTransform> back_base(back.transform);
    const FxElementRef<CFxTexTransform> hold_crop(crop);
    const FxElementRef<CFxFloatValue> hold_curl(curl);
    const FxElementRef<CFxVec2Value> hold_border(border);

    // One of the seven children: the backdrop, four quarters and the ring, plus the light counted
    // in kChildren.
    frame.scene->AddChild(FxBuildPageBackdrop(frame));
    for (int i = 0; i < kQuarters; ++i) {
        CFxTexTransformTracks* window = QuarterWindow(i, crop);
        CFxMaterial* front = QuarterMaterial(front_colours, frame.a.Get(), window, border);
        // Only a bitmap back side gets its own quarter window over the back transform; otherwise
        // the back reuses the front window.
        CFxTexTransform* back_window = back.shown == FxPageBack::kBitmap ? QuarterWindow(i, back_base.Get()) : window;
        CFxMaterial* back_material = QuarterMaterial(back_colours, back.texture, back_window, border);

        // Each quarter's shadow falls along its own direction, and the quarter travels that much further.
        const float a = directions[i];
        // Each shadow is pushed shadow_distance along the quarter's own curl direction.
        const FxVec2 offset{shadow_distance * std::cos(a), shadow_distance * std::sin(a)};
        CFxSoftShadowProjector* shadow =
            FxBuildSoftShadow(p.shadow, new CFxOffsetMatrix({offset.x, offset.y, 1.0f}, 1.0f), rings, spacing);
        // When FxBuildSoftShadow gives no projector, the quarter is not moved any further either.
        const FxVec2 travel = shadow ? offset : FxVec2{0.0f, 0.0f};
        // Quarter centres sit a quarter of the active size from the centre. For 640 x 480, i = 0
        // is (-160, 120) and i = 3 is (160, -120), matching the texture windows.
        const FxVec2 q{i % 2 ? u.active.x / 4.0f : -u.active.x / 4.0f, i < 2 ? u.active.y / 4.0f : -u.active.y / 4.0f};
        // Each page is half the active width and height, and all four share the same curl value.
        auto* page = new CFxBodyPageCurl(new CFxConstVec2(u.active.x / 2.0f, u.active.y / 2.0f), front, curl,
                                         new CFxConstFloat(a), nullptr);
        page->SetPosition(new CFxConstVec3(u.centre.x + q.x, u.centre.y + q.y, 0.0f));
        page->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
        page->SetComplexity(kGrid, kGrid);
        page->SetBackMaterial(1, back_material);
        page->SetProjector(shadow);
        page->SetOffset(travel.x, travel.y);
        page->SetAdaptiveComplexity(true);
        // The curl position runs from 0 to k, and the quarter rolls either 10 turns or 0.45 of a
        // turn.
        page->SetRoll(radius, p.roll ? kRollTurns : kCurlTurns);
        frame.scene->AddChild(page);
    }
    // The ring reuses the front colours of the quarters.
    frame.scene->AddChild(FxBuildPageRing(frame, front_colours));
    return 1;
}
