/*
 * Builds Billboard's pages, default record and scene. BuildScene takes a checked copy of the
 * record and lays the active picture out as a board of cells. Each cell gets two grid faces, A's
 * and B's, cropped by one shared window and turned about an axis h behind them by eases timed from
 * the strip sequence. Lights, background and a ring made from the board join the strips under one
 * group. The camera at z = -40 looks at the origin through a projection sized to the view.
 */
#include "effects/Billboard/CFxBillboard.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "effects/Billboard/FxBillboardIds.h"
#include "effects/Billboard/FxBillboardRows.h"
#include "effects/shared/CFxCurveVector.h"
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

using P = FxBillboardParams;

// Converts degrees to radians: pi / 180 as a float.
constexpr float kDegree = 0.0174532924f;
constexpr float kEye = 40.0f;
constexpr float kNear = 0.5f;
constexpr float kFar = 410.0f;
constexpr float kBackgroundDepth = 360.0f;
constexpr float kLightRange = 1.2566371f;  // 2 pi / 5
constexpr float kSpecularPower = 10.0f;

// Directions 0 and 1 give horizontal strips and 2 and 3 vertical ones. The value is already held
// to its row here.
bool Vertical(std::uint32_t direction) { return direction >= 2; }

// One face of a prism: carried about the axis point by its turn.
CFxGridSurface* Face(CFxVec2Value* size, CFxMaterial* material, const FxVec3& axis, float h, CFxVec3Value* turn) {
    auto* position = new (std::nothrow) CFxCurveVector(new (std::nothrow) CFxConstVec3(axis.x, axis.y, axis.z), turn,
                                                       new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -h));
    return new (std::nothrow) CFxGridSurface(size, material, position, turn);
}

}  // namespace

FxBillboardPrism FxBillboardPrismOf(float angle_degrees, std::uint32_t direction) {
    const float theta = angle_degrees * kDegree;
    const float phi = std::numbers::pi_v<float> - theta;
    return {0.5f * std::tan(theta / 2.0f), direction == 1 || direction == 3 ? -phi : phi};
}

FxBillboardParams FxBillboardChecked(const FxEffectParams* params) {
    P p;
    std::memcpy(&p, params, sizeof p);
    p.direction &= 0xFFFF;
    FxGuardSettings(CFxBillboard::Rows(), &p, sizeof p);
    p.panes = std::trunc(p.panes);
    return p;
}

FxSettingRows CFxBillboard::Rows() { return kFxBillboardRows; }

int CFxBillboard::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "Billboard", 1, 1, FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxBillboard::GetParamSize() { return sizeof(P); }

// Zeroing first leaves reserved and every field without a row at zero. The header and row defaults
// are then written over it.
void CFxBillboard::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxBillboardUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

// With no dialog, the call only reports how many pages it would add.
int CFxBillboard::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS10_OPTIONS, IDS_TRANS10_OPTIONS_TITLE, view);
    FxAddRowControls(options, dialog, Rows(), {"Panes", "Angle", "Direction"});
    dialog->AddPage(options);
    auto* advanced = new CFxPage(IDD_TRANS10_ADVANCED, IDS_TRANS10_ADVANCED_TITLE, view);
    FxAddRowControls(advanced, dialog, Rows(), {"Movement", "Sequence"});
    // The order counts only while the strips do not all turn together.
    CFxParamControl* inverted = FxMakeRowControl(Rows(), "InvSeqDir", dialog);
    // The range 0..99 leaves out only 100, the all-together end of Sequence.
    inverted->SetCondition(new CFxRangeCondition(ZN_OFFSET(P, sequence), 0.0f, 99.0f));
    advanced->AddControl(inverted);
    dialog->AddPage(advanced);
    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS10_LIGHT_TITLE, view, ZN_OFFSET(P, light), FX_LIGHT_PAGE_SPECULAR));
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS10_BACKGROUND_TITLE, view, ZN_OFFSET(P, background), 0));
    return kPageCount;
}

int CFxBillboard::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // A null or short record builds nothing and returns 0.
    if (!format || !params || params->size < sizeof(P))
        return 0;
    const P p = FxBillboardChecked(params);
    SetAntialiasCaps(2);

    const FxStripBoard board = FxStripBoardOf(*format, p.panes, Vertical(p.direction));
    const FxVec2 cells = board.cells, v = board.units.view;

    auto* scene = new (std::nothrow) CFxGroupNode;
    SetScene(scene);
    auto* strips = new (std::nothrow) CFxGroupNode;
    auto* size = new (std::nothrow) CFxConstVec2(1.0f, 1.0f);
    CFxMaterialColors* colours = FxNewStripColours(p.light.specular, kSpecularPower);
    const FxStripSources sources = FxNewStripSources(this, *format, board);

    if (strips) {
        // Asks for 2 × Panes + 1 places, for example 9 with 4 panes. Each cell below adds two
        // faces.
        strips->Reserve(static_cast<int>(2.0f * p.panes + 1.0f));
        // The board moves by 0.4 × Movement, so Movement 50 gives 20.
        strips->SetPosition(FxNewStripBoardMove(board, 0.4f * p.movement));
        const FxStripSequence order = FxStripSequenceOf(p.panes, p.sequence, p.inv_seq_dir != 0);
        const FxBillboardPrism prism = FxBillboardPrismOf(p.angle, p.direction);
        // Horizontal strips turn about x and vertical strips about y, each about its long axis.
        const FxVec3 turn = Vertical(p.direction) ? FxVec3{0.0f, prism.phi, 0.0f} : FxVec3{prism.phi, 0.0f, 0.0f};
        const FxVec3 back{-turn.x, -turn.y, -turn.z};
        int n = 0;
        // n counts cells row by row, so order.Start(n) follows that order.
        for (int j = 0; j < static_cast<int>(cells.y); ++j) {
            for (int i = 0; i < static_cast<int>(cells.x); ++i, ++n) {
                // One window serves both materials, so A's face and B's face show the same part of
                // the picture.
                CFxTexTransform* window = FxNewStripWindow(board, i, j, sources.crop);
                auto* front = new (std::nothrow) CFxMaterial(colours, sources.a);
                auto* next = new (std::nothrow) CFxMaterial(colours, sources.b);
                if (front)
                    front->SetTexTransform(window);
                if (next)
                    next->SetTexTransform(window);
                const float t0 = order.Start(n), t1 = t0 + order.span;
                // The cell's centre, at depth h, so a face set -h from the axis lies at z = 0
                // before it turns.
                const FxVec3 axis{static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f, prism.h};
                strips->AddChild(Face(size, front, axis, prism.h, new (std::nothrow) CFxTimedEaseVec3(t0, t1, {}, turn)));
                // Both faces share the window t0..t1 and turn. They differ only in the vector
                // before it: zero for A's face, the negated turn for B's.
                strips->AddChild(Face(size, next, axis, prism.h, new (std::nothrow) CFxTimedEaseVec3(t0, t1, back, turn)));
            }
        }
    }
    // If the scene or its reservation fails, the strips are never attached. The view and
    // projection are still set, and 1 is returned.
    if (scene && scene->Reserve(4)) {
        scene->AddChild(strips);
        FxBuildLights(this, &p.light, scene, kLightRange, kLightRange);
        // At depth 360 the background is 400 from the eye, ten times the 40 of the plane z = 0. A
        // size of ten times the view covers the same picture, and the background stays inside the
        // far plane at 410.
        FxBuildBackgroundNode(this, format, scene, &p.background, kBackgroundDepth, 10.0f * v.x, 10.0f * v.y,
                              sources.a, sources.b, nullptr);
        scene->AddChild(FxNewStripRing(board, colours, sources.a, sources.b));
    }

    SetView(new (std::nothrow) CFxCameraNode(new (std::nothrow) CFxConstVec3(0.0f, 0.0f, -kEye),
                                             new (std::nothrow) CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetProjection(new (std::nothrow) CFxProjection(v.x, v.y, kEye, kNear, kFar));
    return 1;
}
