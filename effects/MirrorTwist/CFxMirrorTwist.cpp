#include "effects/MirrorTwist/CFxMirrorTwist.h"

#include <cstring>

#include "effects/MirrorTwist/FxMirrorStrips.h"
#include "effects/MirrorTwist/FxMirrorTwistRows.h"
#include "effects/shared/CFxCurveVector.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/twist/FxTwistPages.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxRadioGroup.h"

namespace {

using P = FxMirrorTwistParams;

constexpr float kEye = 1500.0f;
constexpr float kHeight = 480.0f;
// How far (in scene units) the strips' cells may stray from the twisted surface when
// they follow the twist: about a two-hundredth of a pixel at the edges, where the thin
// gaps between strips open, a tenth inside.
constexpr FxFollowTwist kFollowTwist{0.005f, 0.1f};

CFxPage* SetupPage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS21_SETUP, IDS_TRANS21_SETUP_TITLE, view);
    FxAddRowControls(page, owner, CFxMirrorTwist::Rows(), {"Turn Over Axis", "Start Angle", "Spin", "Turn Over Motion"});
    // The template has no middle button: the group skips it, and the third stores 2.
    auto* swirl = new CFxRadioGroup("Swirl Way", owner, IDC_TRANS21_SWIRL, ZN_OFFSET(P, swirl_way));
    swirl->Init(IDC_TRANS21_SWIRL, IDC_TRANS21_SWIRL + 2, 0);
    page->AddControl(swirl);
    return page;
}

CFxPage* ShapePage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS21_SHAPE, IDS_TRANS21_SHAPE_TITLE, view);
    FxAddRowControls(page, owner, CFxMirrorTwist::Rows(), {"Scale on axis", "StopLevel", "NumOfStrip"});
    return page;
}

// A texture window of constant origin and size over inner.
template <typename Window>
Window* WindowOver(const FxVec2& origin, const FxVec2& size, CFxTexTransform* inner) {
    auto* window = new Window(new CFxConstVec2(origin.x, origin.y), new CFxConstVec2(size.x, size.y));
    window->SetInner(inner);
    return window;
}

CFxTexTransform* TurnOver(std::uint32_t quarter_turns, CFxTexTransform* inner) {
    auto* turn = new FxQuadUvRotate(quarter_turns);
    turn->SetInner(inner);
    return turn;
}

CFxMaterial* Material(CFxMaterialColors* colours, CFxTexture* texture, CFxTexTransform* transform) {
    auto* material = new CFxMaterial(colours, texture);
    material->SetTexTransform(transform);
    return material;
}

// The strips stay in the plane of the pictures, at the active area's centre.
CFxVec3Value* StripsPosition(const P& p, const FxViewUnits& units) {
    const FxVec2 c = units.centre;
    if (p.tilt.enable)
        return new CFxConstVec3(c.x, c.y, 0.0f);
    return new CFxVec3LinearTrack({{c.x, c.y, 0.0f, 0.0f}, {c.x, c.y, 0.0f, 0.5f}, {c.x, c.y, 0.0f, 1.0f}});
}

}  // namespace

FxSettingRows CFxMirrorTwist::Rows() { return kFxMirrorTwistRows; }

int CFxMirrorTwist::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "MirrorTwist", 1, 0,
                     FX_INFO_TRAILS | FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxMirrorTwist::GetParamSize() { return sizeof(P); }

void CFxMirrorTwist::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxMirrorTwistUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxMirrorTwist::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    dialog->AddPage(SetupPage(dialog, view));
    dialog->AddPage(ShapePage(dialog, view));
    FxAddTwistGroupPages(dialog, view,
                         {ZN_OFFSET(P, light), ZN_OFFSET(P, shadow), ZN_OFFSET(P, tilt), ZN_OFFSET(P, background)});
    return kPageCount;
}

int CFxMirrorTwist::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params)
        return 0;
    const P p = FxGuardedCopy<P>(params, Rows());
    SetAntialiasCaps(2);
    const int count = FxMirrorStripCount(p.strips);
    const FxTwistMotion motion{p.start_angle, FxTwistSpinCount(p.spin, p.start_angle),
                               static_cast<std::int32_t>(p.motion)};
    const FxViewUnits units = FxFrameViewUnits(*format);
    const float width = units.view.x;
    const FxTwistSources sources = FxMakeTwistSources(this, *format);
    auto* crop = WindowOver<FxQuadUvWindow>(units.tex_origin, units.tex_size, nullptr);
    CFxQuadGridSurface* ring = FxTwistRing(units, sources);

    const FxTwistAxis& axis = FxTwistAxisOf(p.axis);
    CFxMaterialColors* colours = FxTwistColours(p.light);
    CFxTextureProjector* shadow = FxTwistSoftShadow(p.shadow, p.light, width);
    CFxFloatValue* scale = FxTwistHeightScale(p.scale_on_axis);
    const std::uint32_t quarter_turns = axis.a_turn;
    // The ambient is white, so without a highlight every point of a strip is lit alike and
    // its cells need only follow the shape.
    const FxFollowTwist follow = !p.light.enable || p.light.specular == 0.0f ? kFollowTwist : FxFollowTwist{};

    auto* strips = new CFxGroupNode;
    strips->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    strips->SetPosition(StripsPosition(p, units));
    strips->Reserve(count);
    for (int j = 0; j < count; ++j) {
        const std::int32_t sense = FxMirrorSense(axis, p.swirl_way, j);
        const FxMirrorWindows windows = FxMirrorStripWindows(axis, j, count);
        FxTwistStripSpec spec;
        spec.size = FxMirrorStripSize(axis, count, units.active);
        spec.rotation = FxTwistRotation(axis);
        spec.front = Material(colours, sources.a,
                              WindowOver<CFxTexTransformTracks>(windows.a_origin, windows.a_size,
                                                                TurnOver(quarter_turns, crop)));
        spec.back = Material(colours, sources.b,
                             TurnOver(quarter_turns, WindowOver<FxQuadUvWindow>(windows.b_origin, windows.b_size, crop)));
        spec.turn = FxTwistTurn(motion, axis.k1, sense);
        spec.scale = scale;
        spec.shadow = shadow;
        spec.stop = p.stop_level != 0;
        spec.stop_level = FxTwistPlateau(motion, axis.k1, sense);
        spec.follow = follow;
        CFxTurnCurve3* spin = FxTwistSpin(motion, sense, axis.spin_axis);
        const FxVec3 e = FxMirrorStripOffset(axis, j, count, units.active);
        // The strip's centre carried by its spin stays where it is: the strip turns about
        // its own centre line.
        auto* place = new CFxCurveVector(new CFxConstVec3(e.x, e.y, e.z), spin, new CFxConstVec3(0.0f, 0.0f, 0.0f));
        strips->AddChild(FxTwistSpinGroup(FxBuildTwistStrip(spec), spin, place));
    }

    CFxGroupNode* scene = FxTwistSceneGroup();
    scene->AddChildren({FxTwistTilted(p.tilt, width, strips), ring});
    FxBuildLightsEx(this, &p.light, scene, width, kHeight, -kEye);
    FxBuildBackgroundNode(this, format, scene, &p.background, 3000.0f, 3.0f * width, 1440.0f, sources.a,
                          sources.b, nullptr);
    // The ambient stays white whatever LightAmbient holds: the Light page's ambient level
    // has no effect here.
    SetAmbient(new CFxConstColor(1.0f, 1.0f, 1.0f));
    FxTwistSetScene(this, scene, width);
    return 1;
}
