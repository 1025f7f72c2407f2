/*
 * Builds the Blinds scene. BuildScene reads a checked copy of the host's record, derives the eye
 * distance and the strip board, fills a group with the blind, lights, background and ring, and
 * then sets the camera and projection. NewBlind makes one surface per board cell, with A on its
 * front through the cell's window and B on its back through the same window mirrored. Each surface
 * turns by a timed ease over its own span of the strip sequence. The free helpers give the eye
 * distance, the turn and the back's mirroring. GetInfo, InitParams and DeclareParams describe the
 * effect, write defaults from the rows and build four dialog pages.
 */
#include "effects/Blinds/CFxBlinds.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "effects/Blinds/FxBlindsIds.h"
#include "effects/Blinds/FxBlindsRows.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildLights.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxSineEase.h"
#include "effects/shared/FxStripBoard.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxVideoTexture.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using P = FxBlindsParams;

constexpr float kBlindsPi = std::numbers::pi_v<float>;
// The near distance handed to CFxProjection. The far distance is 10q + 100.
constexpr float kBlindsNear = 0.5f;
constexpr float kBlindsLightRange = 1.2566371f;  // 2 pi / 5
// Specular power passed with the light's highlight level to the shared strip colours.
constexpr float kBlindsSpecularPower = 120.0f;

// Directions 2 and 3 are vertical slats, and 0 and 1 are horizontal. Callers pass a direction
// already masked and held to 0..3 by FxBlindsChecked.
bool Vertical(std::uint32_t direction) { return direction >= 2; }

// The slats, each turning over in its span with A on its front and B, mirrored to end
// upright, on its back; the group moves into the depth and back.
CFxGroupNode* NewBlind(const FxBlindsParams& p, const FxStripBoard& board, const FxStripSources& sources,
                       CFxMaterialColors* colours) {
    auto* blind = new (std::nothrow) CFxGroupNode;
    // Room is reserved for p.blinds + 1 children. p.blinds is already a whole number here, so 12
    // slats reserve 13.
    if (!blind || !blind->Reserve(static_cast<int>(p.blinds + 1.0f)))
        return blind;
    // The same q that BuildScene computes. The move depth is q x Movement / 100; with Perspective
    // 60, q is about 104.3, so Movement 50 gives about 52.2.
    const float q = FxBlindsEyeDistance(p.perspective);
    // Every slat shares one end rotation. For example, Rotations 1 with Direction 3 gives (0, -3
    // pi, 0).
    const FxVec3 turn = FxBlindsTurnOf(p.rotations, p.direction, p.rotate_z != 0);
    const FxBlindsBackMirror mirror = FxBlindsBackMirrorOf(p.direction, p.rotate_z != 0);
    const FxStripSequence order = FxStripSequenceOf(p.blinds, p.sequence, p.inv_seq_dir != 0);
    blind->SetRotation(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f));
    blind->SetPosition(FxNewStripBoardMove(board, q * p.movement * 0.01f));
    auto* size = new (std::nothrow) CFxConstVec2(1.0f, 1.0f);
    // n counts cells row by row (j outer, i inner), and that count is the index order.Start takes
    // for each slat.
    int n = 0;
    for (int j = 0; j < static_cast<int>(board.cells.y); ++j) {
        for (int i = 0; i < static_cast<int>(board.cells.x); ++i, ++n) {
            // One window serves both faces: the front uses it directly, and the flip wraps it, so
            // B's mirroring applies on top of the same cell crop.
            CFxTexTransform* window = FxNewStripWindow(board, i, j, sources.crop);
            auto* flip = new (std::nothrow) FxQuadUvFlip(mirror.u, mirror.v);
            if (flip)
                flip->SetInner(window);
            auto* front = new (std::nothrow) CFxMaterial(colours, sources.a);
            auto* back = new (std::nothrow) CFxMaterial(colours, sources.b);
            if (front)
                front->SetTexTransform(window);
            if (back)
                back->SetTexTransform(flip);
            const float t0 = order.Start(n);
            // A 1x1 surface centred at (i + 0.5, j + 0.5, 0) inside the group. Its rotation holds
            // at zero before t0, eases to turn over [t0, t0 + span] and holds at turn afterwards.
            auto* slat = new (std::nothrow) CFxGridSurface(
                size, front,
                new (std::nothrow) CFxConstVec3(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f, 0.0f),
                new (std::nothrow) CFxTimedEaseVec3(t0, t0 + order.span, {0.0f, 0.0f, 0.0f}, turn));
            // The back material goes on side 1. Since turn is an odd multiple of pi, this side
            // faces the camera once the slat's span ends.
            if (slat)
                slat->SetBackMaterial(1, back);
            blind->AddChild(slat);
        }
    }
    return blind;
}

}  // namespace

float FxBlindsEyeDistance(float perspective) {
    // k reaches 0 at Perspective 110, so over 0..100 q falls steadily. Perspective 0 gives 501, 60
    // gives about 104.31 and 100 gives about 5.13.
    const float k = 1.0f - perspective * 0.0090909088f;
    return k * k * 500.0f + 1.0f;
}

FxVec3 FxBlindsTurnOf(float rotations, std::uint32_t direction, bool rotate_z) {
    // Rotations 0 gives pi, a half turn, and Rotations 5 gives 11 pi. The result is always an odd
    // multiple of pi, so the back ends facing the camera.
    float r = (2.0f * rotations + 1.0f) * kBlindsPi;
    if (direction == 1 || direction == 3)
        r = -r;
    const float z = rotate_z ? kBlindsPi : 0.0f;
    return Vertical(direction) ? FxVec3{0.0f, r, z} : FxVec3{r, 0.0f, z};
}

FxBlindsBackMirror FxBlindsBackMirrorOf(std::uint32_t direction, bool rotate_z) {
    using enum FxMirror;
    // A turn about x shows the back upside down, one about y mirrored left to right; the
    // half turn about the viewing axis adds both.
    const bool mirror_v = Vertical(direction) == rotate_z;
    // v alone is mirrored for horizontal slats without Rotate Z and for vertical slats with it;
    // otherwise only u is. For example, Direction 2 without Rotate Z mirrors u.
    return {mirror_v ? kNone : kMirror, mirror_v ? kMirror : kNone};
}

FxBlindsParams FxBlindsChecked(const FxEffectParams* params) {
    P p;
    // Copies sizeof(P) bytes, so the record must be at least that large; BuildScene checks its
    // size first. The caller's record is never written.
    std::memcpy(&p, params, sizeof p);
    // The mask comes before the guard, so 0x20002 becomes 2 and passes, while anything still above
    // 3, such as 4, is reset by the guard to the default 0.
    p.direction &= 0xFFFF;
    FxGuardSettings(CFxBlinds::Rows(), &p, sizeof p);
    // Truncation comes after the guard, so 12.9 becomes 12, and a value already held to 1..30
    // stays at 1 or above.
    p.blinds = std::trunc(p.blinds);
    p.rotations = std::trunc(p.rotations);
    return p;
}

FxSettingRows CFxBlinds::Rows() { return kFxBlindsRows; }

int CFxBlinds::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "Blinds", 1, 1, FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxBlinds::GetParamSize() { return sizeof(P); }

void CFxBlinds::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    // Zeroing first leaves the reserved tail and any byte no row writes at 0.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    // used is the offset of reserved (632), against the full size of 2680.
    p->header.used = kFxBlindsUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxBlinds::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // Without a dialog only the page count is reported. With a dialog the four pages are built,
    // and the same count is returned.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS12_OPTIONS, IDS_TRANS12_OPTIONS_TITLE, view);
    FxAddRowControls(options, dialog, Rows(), {"Blinds", "Rotations", "Direction", "Rotate Z"});
    dialog->AddPage(options);
    auto* advanced = new CFxPage(IDD_TRANS12_ADVANCED, IDS_TRANS12_ADVANCED_TITLE, view);
    FxAddRowControls(advanced, dialog, Rows(), {"Perspective", "Movement", "Sequence"});
    // The order counts only while the slats do not all turn together.
    CFxParamControl* inverted = FxMakeRowControl(Rows(), "InvSeqDir", dialog);
    // The condition covers Sequence 0..99. At 100 every slat turns together, so the order has no
    // effect.
    inverted->SetCondition(new CFxRangeCondition(ZN_OFFSET(P, sequence), 0.0f, 99.0f));
    advanced->AddControl(inverted);
    dialog->AddPage(advanced);
    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS12_LIGHT_TITLE, view, ZN_OFFSET(P, light), FX_LIGHT_PAGE_SPECULAR));
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS12_BACKGROUND_TITLE, view, ZN_OFFSET(P, background), 0));
    return kPageCount;
}

int CFxBlinds::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // The size check must precede FxBlindsChecked, which copies sizeof(P) bytes. On a missing
    // format or record, or a short record, nothing is built and 0 is returned.
    if (!format || !params || params->size < sizeof(P))
        return 0;
    const P p = FxBlindsChecked(params);
    const float q = FxBlindsEyeDistance(p.perspective);
    const FxStripBoard board = FxStripBoardOf(*format, p.blinds, Vertical(p.direction));
    const FxVec2 v = board.units.view;
    // One colour set and one pair of sources are shared by every slat and the ring.
    CFxMaterialColors* colours = FxNewStripColours(p.light.specular, kBlindsSpecularPower);
    const FxStripSources sources = FxNewStripSources(this, *format, board);

    // The main group: the blind, the light, the background and the ring.
    auto* scene = new (std::nothrow) CFxGroupNode;
    SetScene(scene);
    if (scene && scene->Reserve(4)) {
        scene->SetPosition(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f));
        scene->SetRotation(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f));
        scene->AddChild(NewBlind(p, board, sources, colours));
        FxBuildLights(this, &p.light, scene, kBlindsLightRange, kBlindsLightRange);
        // At that depth the background just fills the frame.
        FxBuildBackgroundNode(this, format, scene, &p.background, 9.0f * q, 10.0f * v.x, 10.0f * v.y, sources.a,
                              sources.b, nullptr);
        scene->AddChild(FxNewStripRing(board, colours, sources.a, sources.b));
    }

    // The camera sits q in front of the blind's plane, at z = -q.
    SetView(new (std::nothrow) CFxCameraNode(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -q),
                                             new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f)));
    // The far distance 10q + 100 lies past the background; with Perspective 60 it is about
    // 1143.06.
    SetProjection(new (std::nothrow) CFxProjection(v.x, v.y, q, kBlindsNear, 10.0f * q + 100.0f));
    return 1;
}
