/*
 * Builds the Shuffle transition's 3D scene: a card showing picture A, a card showing picture B, an
 * optional directional light, a background, a camera and a projection. BuildScene takes a guarded
 * copy of the settings and picks a motion record by kind and direction. It scales that record's
 * offsets by the view's width, height and card depth, and turns them into three-key Bezier tracks
 * for each card's position and turn. When the record has a pivot, each position is wrapped so that
 * the card turns about an offset point. One motion track drives both the texture crop and the
 * light. The options page enables its two sliders through the Shuffle conditions, which read the
 * same motion table.
 */
#include "effects/Shuffle/CFxShuffle.h"

#include <cstring>
#include <new>

#include "effects/Shuffle/CFxShuffleConditions.h"
#include "effects/Shuffle/FxShuffleIds.h"
#include "effects/Shuffle/FxShuffleMotion.h"
#include "effects/Shuffle/FxShuffleRows.h"
#include "effects/shared/CFxBezierTrack.h"
#include "effects/shared/CFxCurveVector.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxFieldOffset.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxQuat.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxVideoSource.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

// The camera stands this far in front of the origin, and the projection is built from the same
// distance.
constexpr float kEye = 1000.0f;
// The active area is this many units tall; its width follows the display aspect.
constexpr float kActiveHeight = 480.0f;
constexpr float kBackgroundDepth = 1000.0f;

using P = FxShuffleParams;

// Converts table values given in widths, heights and depths into scene units, component by
// component; for example {0, 0.5, 1} with unit {640, 480, 300} gives {0, 240, 300}.
FxVec3 Scaled(const FxVec3& v, const FxVec3& unit) { return {v.x * unit.x, v.y * unit.y, v.z * unit.z}; }

// Three keys: the ends without handles (tension 1), the middle one passed smoothly
// (tension -1), biases 0.
CFxBezierTrack3* NewTrack(const FxVec3& start, const FxVec3& middle, float middle_t, const FxVec3& end) {
    // Each key is x, y, z, then its time, then bias and tension. The end keys sit at t = 0 and t =
    // 1, and the middle key sits at middle_t.
    const FxVec3SplineKey keys[] = {{start.x, start.y, start.z, 0.0f, 0.0f, 1.0f},
                                    {middle.x, middle.y, middle.z, middle_t, 0.0f, -1.0f},
                                    {end.x, end.y, end.z, 1.0f, 0.0f, 1.0f}};
    // With nothrow this returns null if allocation fails.
    return new (std::nothrow) CFxBezierTrack3(3, keys);
}

// The pivot counts when it is not zero. Its quaternion as Euler angles stands for that,
// but equals the identity's for whole turns, so the point itself decides too.
bool HasPivot(const FxVec3& pivot) {
    FxVec4 q, zero;
    FxQuat::FromEuler(&q, pivot.x, pivot.y, pivot.z);
    FxQuat::FromEuler(&zero, 0.0f, 0.0f, 0.0f);
    // Records 0 to 11 have a zero pivot, so this is false for kinds 0 to 2 and their cards are not
    // wrapped in CFxCurveVector.
    return FxQuatNotEqual(q, zero) || pivot.x != 0.0f || pivot.y != 0.0f || pivot.z != 0.0f;
}

// The cards' motion: 0 at the very start and end, 1 while they move. The crop shows the
// whole frame on the cards at 0 and only the active area at 1; the gloss light shines
// only while the cards move, so that the first and last frames are A and B as they are.
CFxFloatValue* NewMotionTrack() {
    // Keys are value then time. The value ramps from 0 at t = 0.001 to 1 at t = 0.1, holds until
    // 0.9, and falls back to 0 at 0.999; at t = 0.05 the linear track gives about 0.49.
    const FxFloatKey keys[] = {{0.0f, 0.001f}, {1.0f, 0.1f}, {1.0f, 0.9f}, {0.0f, 0.999f}};
    return new (std::nothrow) CFxFloatLinearTrack(4, keys);
}

}  // namespace

FxSettingRows CFxShuffle::Rows() { return kFxShuffleRows; }

int CFxShuffle::GetInfo(FxEffectInfo* info) {
    FxFillCardEffectInfo(info, "Shuffle");
    return 1;
}

std::uint32_t CFxShuffle::GetParamSize() { return sizeof(FxShuffleParams); }

// Zeroing the whole record first leaves the reserved tail at 0, past the used size of 568. The
// settings flags argument is left as it was, which the tests check.
void CFxShuffle::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<FxShuffleParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxShuffleUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxShuffle::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // With no dialog, only the page count is reported, so a host can ask for it without building
    // any UI.
    if (!dialog)
        return kPageCount;
    auto* page = new CFxPage(IDD_TRANS14_OPTIONS, IDS_TRANS14_OPTIONS_TITLE, view);
    dialog->AddPage(page);
    // The two radio rows need no condition; the sliders below get theirs before they are added.
    FxAddRowControls(page, dialog, Rows(), {"Type of Shuffle", "Shuffling Direction"});
    CFxParamControl* distance = FxMakeRowControl(Rows(), "DistBtwnCards", dialog);
    // This slider is enabled only for motions with a zero table depth, that is kind 0, which takes
    // its depth from this slider.
    distance->SetCondition(new CFxShuffleDistanceCondition);
    page->AddControl(distance);
    CFxParamControl* gloss = FxMakeRowControl(Rows(), "LightSpecular", dialog);
    // This slider is enabled only for motions whose light turn is nonzero, that is kinds 1 and 2.
    gloss->SetCondition(new CFxShuffleGlossCondition);
    page->AddControl(gloss);
    dialog->AddPage(
        new CFxBackgroundPage(dialog, IDS_TRANS14_BACKGROUND_TITLE, view, ZN_OFFSET(P, background), 0));
    return kPageCount;
}

int CFxShuffle::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // The guard holds every row to its range. FxShuffleMotionOf still folds an out-of-table kind
    // or direction to 0.
    const auto p = FxGuardedCopy<FxShuffleParams>(params, Rows());
    // For a 4:3 display the active area asked for is 640 by 480, the sizes the stage test uses.
    const FxViewUnits units =
        FxActiveViewUnits(*format, {kActiveHeight * FxDisplayAspect(*format), kActiveHeight});
    const float w = units.view.x, h = units.view.y;

    const FxShuffleMotion& m = FxShuffleMotionOf(p.kind, p.direction);
    // With the default DistBtwnCards of 30, kind 0 gets d = 300; kinds 1 and 2 use their table
    // depth of 400 or 450.
    const float d = FxShuffleDepth(m, p.dist_btwn_cards);
    const FxVec3 unit{w, h, d};
    const FxVec3 qa = Scaled(m.offset_a, unit), qb = Scaled(m.offset_b, unit), pivot = Scaled(m.pivot, unit);
    // move_lead is 0 in every record, so tm is always 0.5. A turn lead of 0.15 moves the turn key
    // to 0.35.
    const float tm = 0.5f - m.move_lead, tr = 0.5f - m.turn_lead;
    const FxVec3 zero{0.0f, 0.0f, 0.0f};

    // Without a pivot, card A goes from the origin to (0, 0, d) and card B from (0, 0, d) to the
    // origin; the -P and +P terms are undone by the pivot wrap below.
    CFxVec3Value* position_a = NewTrack({-pivot.x, -pivot.y, -pivot.z},
                                        {qa.x - pivot.x, qa.y - pivot.y, qa.z - pivot.z}, tm,
                                        {-pivot.x, -pivot.y, d - pivot.z});
    CFxVec3Value* position_b = NewTrack({pivot.x, pivot.y, pivot.z + d},
                                        {pivot.x + qb.x, pivot.y + qb.y, pivot.z + qb.z}, tm, pivot);
    // Both turn tracks start and end at zero, so each card faces the camera squarely in the first
    // and last frames.
    CFxVec3Value* turn_a = NewTrack(zero, m.turn_a, tr, zero);
    CFxVec3Value* turn_b = NewTrack(zero, m.turn_b, tr, zero);
    if (HasPivot(pivot)) {
        // The stage test expects the wrapped position to be the track's point plus the turn
        // applied to this offset. At t = 0 the turn is zero, so A lands at -P + P, the origin, and
        // B lands at (P.x, P.y, P.z + d) - P = (0, 0, d).
        position_a = new (std::nothrow) CFxCurveVector(position_a, turn_a,
                                                       new (std::nothrow) CFxConstVec3(pivot.x, pivot.y, pivot.z));
        position_b = new (std::nothrow) CFxCurveVector(position_b, turn_b,
                                                       new (std::nothrow) CFxConstVec3(-pivot.x, -pivot.y, -pivot.z));
    }

    auto* colours = new (std::nothrow) CFxMaterialColors;
    if (colours) {
        // Gloss is stored as a percentage; the default 50 gives a specular of 0.5. These colours
        // are shared by both cards and the background.
        const float s = p.light_specular * 0.01f;
        colours->SetAmbient({1.0f, 1.0f, 1.0f, 1.0f});
        colours->SetSpecular({s, s, s, 1.0f});
        colours->SetPower(64.0f);
    }
    CFxFloatValue* moving = NewMotionTrack();
    const FxPixelRect frame{0, 0, format->width, format->height};
    // The crop eases between the whole frame and the active pixels, following the same motion
    // track.
    auto* crop = new (std::nothrow) CFxTexTransformCrop(frame, units.pixels, moving);
    // Input 0 is picture A and input 1 is picture B.
    CFxVideoTexture* source_a = FxNewVideoSource(this, *format, 0, FxSourceFilter::kLinear);
    CFxVideoTexture* source_b = FxNewVideoSource(this, *format, 1, FxSourceFilter::kLinear);
    auto* size = new (std::nothrow) CFxConstVec2(w, h);
    // Each card is a grid surface of size w by h. Its material wraps the card's own texture but
    // shares the colours and the crop with the other card.
    const auto card = [&](CFxTexture* texture, CFxVec3Value* position, CFxVec3Value* turn) {
        auto* material = new (std::nothrow) CFxMaterial(colours, texture);
        if (material)
            material->SetTexTransform(crop);
        auto* surface = new (std::nothrow) CFxGridSurface(size, material, position, turn);
        if (surface)
            surface->ClearBackMaterial(0);
        return surface;
    };

    // Room for the cards, the light and the background.
    auto* scene = new (std::nothrow) CFxGroupNode;
    // The scene is handed over before it is checked, so a null scene is set as null.
    SetScene(scene);
    // Space for four children: two cards, at most one light, and the background. If reserving
    // fails, the group stays empty, but the view, ambient and projection are still set.
    if (scene && scene->Reserve(4)) {
        // Card A is added before card B; the stage test reads the draws in this order.
        scene->AddChild(card(source_a, position_a, turn_a));
        scene->AddChild(card(source_b, position_b, turn_b));
        // With gloss at 0 no light is built even for kinds 1 and 2, as the stage test checks.
        if (p.light_specular != 0.0f && FxShuffleHasLight(m)) {
            auto* light = new (std::nothrow)
                CFxLight(FX_LIGHT_DIRECTIONAL, new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f, 1.0f));
            // The light node is aimed by the motion's light turn and also given the shared motion
            // track.
            scene->AddChild(new (std::nothrow) CFxLightNode(
                nullptr, new (std::nothrow) CFxConstVec3(m.light_turn.x, m.light_turn.y, m.light_turn.z), moving,
                light));
        }
        // The background sits 1000 units deep and is twice the view size, with access to both
        // sources and the shared colours.
        FxBuildBackgroundNode(this, format, scene, &p.background, kBackgroundDepth, 2.0f * w, 2.0f * h, source_a,
                              source_b, colours);
    }

    SetView(new (std::nothrow) CFxCameraNode(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -kEye),
                                             new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetAmbient(new (std::nothrow) CFxConstColor(1.0f, 1.0f, 1.0f));
    // Near 500 and far 2010 around an eye 1000 away: cards at z = 0 are 1000 away, and the deepest
    // kind 0 card (100 x 10 = 1000) is 2000 away, still inside the far plane.
    SetProjection(new (std::nothrow) CFxProjection(w, h, kEye, 500.0f, 2010.0f));
    // Returns 1 even if some allocations above failed.
    return 1;
}
