/*
 * Builds the Twist transition: a strip with picture A on its front face and a left-to-right
 * mirrored B on its back, turned about the axis the settings choose and optionally shaped by a
 * formation. The strip is placed with the ring surface from FxTwistRing, lights, a tilt and a
 * background. DeclareParams adds a setup page and a shape page, where some controls are enabled by
 * byte conditions, and then the group pages for light, shadow, tilt and background. BuildScene
 * takes a guarded settings copy and derives the motion from the start angle, spin count and motion
 * kind. It then chains texture transforms into the two materials, fills a strip spec, and
 * assembles the scene group.
 */
#include "effects/Twist/CFxTwist.h"

#include <cstring>
#include <numbers>

#include "effects/Twist/FxTwistFormation.h"
#include "effects/Twist/FxTwistRows.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/twist/FxTwistPages.h"
#include "effects/twist/FxTwistStrips.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxMainDialog.h"

namespace {

using P = FxTwistParams;

constexpr float kPiCFxTwist = std::numbers::pi_v<float>;
// Depth is read as a percentage of this distance.
constexpr float kEyeCFxTwist = 1500.0f;

CFxParamControl* Row(const char* key, CFxPageBase* owner) { return FxMakeRowControl(CFxTwist::Rows(), key, owner); }

// A control enabled only while the byte at offset compares with value as type says.
CFxParamControl* RowIf(const char* key, CFxPageBase* owner, std::uint32_t offset, std::uint8_t value,
                       std::uint32_t type) {
    CFxParamControl* control = Row(key, owner);
    // The condition compares one settings byte at the given offset; the control is enabled only
    // while that comparison holds.
    control->SetCondition(new CFxByteCondition(offset, value, type));
    return control;
}

CFxPage* SetupPage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS19_SETUP, IDS_TRANS19_SETUP_TITLE, view);
    // Depth moves the strip only while the tilt is off.
    page->AddControl(RowIf("Depth", owner, ZN_OFFSET(P, tilt.enable), 0, FX_COND_EQ));
    FxAddRowControls(page, owner, CFxTwist::Rows(), {"Turn Over Axis", "Start Angle", "Spin", "Turn Over Motion"});
    return page;
}

CFxPage* ShapePage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS19_SHAPE, IDS_TRANS19_SHAPE_TITLE, view);
    page->AddControl(Row("Shape", owner));
    // Formation and Time Lag are enabled only when a shape other than none is chosen; with none,
    // FormationOf gives no callback.
    page->AddControl(RowIf("Formation", owner, ZN_OFFSET(P, shape), FX_TWIST_SHAPE_NONE, FX_COND_NE));
    FxAddRowControls(page, owner, CFxTwist::Rows(), {"Scale on axis", "StopLevel"});
    page->AddControl(RowIf("Time Lag", owner, ZN_OFFSET(P, shape), FX_TWIST_SHAPE_NONE, FX_COND_NE));
    return page;
}

FxFormationCallback FormationOf(std::uint32_t shape) {
    switch (shape) {
    case FX_TWIST_SHAPE_NARROW_ENDS:
        return FxTwistNarrowEnds;
    case FX_TWIST_SHAPE_NARROW_MIDDLE:
        return FxTwistNarrowMiddle;
    // Shape none and any unlisted shape give no formation callback.
    default:
        return nullptr;
    }
}

// The formation grows in over the Time Lag ramp and out over the last one.
CFxFloatValue* FormationAmount(float time_lag) {
    // A time lag of 0 gives a of about 0.045, so the formation is fully in after about 4.5% of the
    // transition; a lag of 100 gives a = 0.5, so the two ramps meet at mid-transition.
    const float a = (time_lag + 10.0f) * 0.004545454f;
    return new CFxFloatLinearTrack({{0.0f, 0.0f}, {1.0f, a}, {1.0f, 1.0f - a}, {0.0f, 1.0f}});
}

// The strip's place: the active area's centre, moved back by Depth at mid-transition
// unless the tilt moves it.
CFxVec3Value* StripPosition(const P& p, const FxViewUnits& units) {
    const FxVec2 c = units.centre;
    // With the tilt on, the strip stays at depth 0 throughout.
    if (p.tilt.enable)
        return new CFxConstVec3(c.x, c.y, 0.0f);
    // Depth 20 moves the strip back to 0.2 x 1500 = 300 units at t = 0.5, and back to 0 by the
    // end.
    return new CFxVec3LinearTrack(
        {{c.x, c.y, 0.0f, 0.0f}, {c.x, c.y, p.depth * 0.01f * kEyeCFxTwist, 0.5f}, {c.x, c.y, 0.0f, 1.0f}});
}

}  // namespace

FxSettingRows CFxTwist::Rows() { return kFxTwistRows; }

int CFxTwist::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "Twist", 1, 1,
                     FX_INFO_TRAILS | FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxTwist::GetParamSize() { return sizeof(P); }

// As in the other effects, the whole record is zeroed before the row defaults are written, and the
// settings flags are left alone.
void CFxTwist::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxTwistUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxTwist::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    dialog->AddPage(SetupPage(dialog, view));
    dialog->AddPage(ShapePage(dialog, view));
    FxAddTwistGroupPages(dialog, view,
                         {ZN_OFFSET(P, light), ZN_OFFSET(P, shadow), ZN_OFFSET(P, tilt), ZN_OFFSET(P, background)});
    return kPageCount;
}

int CFxTwist::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // With no format or no settings, no scene is built and 0 is returned.
    if (!format || !params)
        return 0;
    const P p = FxGuardedCopy<P>(params, Rows());
    const FxTwistMotion motion{p.start_angle, FxTwistSpinCount(p.spin, p.start_angle),
                               static_cast<std::int32_t>(p.motion)};
    // Uses the whole frame's units, not an active area.
    const FxViewUnits units = FxFrameViewUnits(*format);
    const float width = units.view.x;
    const FxTwistSources sources = FxMakeTwistSources(this, *format);
    auto* crop = new CFxTexTransformTracks(new CFxConstVec2(units.tex_origin.x, units.tex_origin.y),
                                           new CFxConstVec2(units.tex_size.x, units.tex_size.y));
    CFxQuadGridSurface* ring = FxTwistRing(units, sources);

    // A straight, B mirrored left to right so that it reads on the back face; both turned
    // with a strip laid across.
    const FxTwistAxis& axis = FxTwistAxisOf(p.axis);
    CFxMaterialColors* colours = FxTwistColours(p.light);
    // A's chain rotates by the axis's A turn over the crop. B's chain puts the mirror, origin (1,
    // 0) with size (-1, 1), between its own rotation and the crop.
    auto* a_turn = new FxQuadUvRotate(axis.a_turn);
    a_turn->SetInner(crop);
    auto* front = new CFxMaterial(colours, sources.a);
    front->SetTexTransform(a_turn);
    auto* mirror = new FxQuadUvWindow(new CFxConstVec2(1.0f, 0.0f), new CFxConstVec2(-1.0f, 1.0f));
    mirror->SetInner(crop);
    auto* b_turn = new FxQuadUvRotate(axis.b_turn);
    b_turn->SetInner(mirror);
    auto* back = new CFxMaterial(colours, sources.b);
    back->SetTexTransform(b_turn);

    FxTwistStripSpec spec;
    // Axes laid across swap the active width and height of the strip.
    spec.size = axis.across ? FxVec2{units.active.y, units.active.x} : units.active;
    spec.rotation = FxTwistRotation(axis);
    spec.front = front;
    spec.back = back;
    spec.turn = FxTwistTurn(motion, axis.k1, axis.sense);
    spec.scale = FxTwistHeightScale(p.scale_on_axis);
    spec.formation = FormationAmount(p.time_lag);
    spec.shadow = FxTwistSoftShadow(p.shadow, p.light, width);
    // Any nonzero stop level turns the stop on; the plateau itself comes from the motion and axis.
    spec.stop = p.stop_level != 0;
    spec.stop_level = FxTwistPlateau(motion, axis.k1, axis.sense);
    CFxBodyTwist* strip = FxBuildTwistStrip(spec);
    // A Formation setting of 100 gives an amount of 0.5.
    strip->SetFormation(FormationOf(p.shape), p.formation * 0.005f);
    CFxGroupNode* strip_group =
        FxTwistSpinGroup(strip, FxTwistSpin(motion, axis.sense, axis.spin_axis), StripPosition(p, units));

    CFxGroupNode* scene = FxTwistSceneGroup();
    // The tilt wraps the strip group, so the strip's position and spin happen inside the tilt.
    scene->AddChildren({ring, FxTwistTilted(p.tilt, width, strip_group)});
    FxBuildLights(this, &p.light, scene, kPiCFxTwist / 2.0f, kPiCFxTwist / 2.0f);
    // The background sits 3000 deep, three widths by 1440, and gets no shared colours.
    FxBuildBackgroundNode(this, format, scene, &p.background, 3000.0f, 3.0f * width, 1440.0f, sources.a,
                          sources.b, nullptr);
    FxTwistSetScene(this, scene, width);
    return 1;
}
