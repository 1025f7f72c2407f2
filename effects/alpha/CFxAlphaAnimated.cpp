/*
 * One setting table, kRowsCFxAlphaAnimated, serves InitParams, DeclareParams and BuildScene.
 * InitParams writes its defaults into the zeroed block, DeclareParams builds the pages from it,
 * and BuildScene takes a copy checked against it. BuildScene then asks FxAlphaBuildLibraryMatte
 * for the matte from the library named in the constructor's literals, and sets its motion from the
 * video format.
 */
#include "effects/alpha/CFxAlphaAnimated.h"

#include <cstring>

#include "effects/alpha/FxAlphaAnimatedPages.h"
#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/FxAlphaMatteBuild.h"
#include "effects/alpha/FxAlphaRows.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"

namespace {

using ParamsCFxAlphaAnimated = FxAlphaAnimatedParams;

// Rows come in this order: library, sharpness, motion (offsets shifted to the motion member by
// FxRowsAt), then edge colour.
constexpr auto kRowsCFxAlphaAnimated = FxJoinRows(
    FxAlphaLibraryRows(offsetof(ParamsCFxAlphaAnimated, alpha_id), offsetof(ParamsCFxAlphaAnimated, keep_aspect)),
    FxAlphaSharpnessRows(offsetof(ParamsCFxAlphaAnimated, sharp), offsetof(ParamsCFxAlphaAnimated, acceleration)),
    FxRowsAt(FxAlphaMotionRows(IDI_ALPHA_ANIMATED_FLIP_H), offsetof(ParamsCFxAlphaAnimated, motion)),
    FxAlphaEdgeRows(offsetof(ParamsCFxAlphaAnimated, edge_color), offsetof(ParamsCFxAlphaAnimated, use_edge_color)));

}  // namespace

FxSettingRows CFxAlphaAnimated::Rows() { return kRowsCFxAlphaAnimated; }

int CFxAlphaAnimated::GetInfo(FxEffectInfo* info) {
    FxFillEffectInfo(info, m_literals.internal_name, 2, 1, kFxAlphaLibraryInfoFlags);
    return 1;
}

std::uint32_t CFxAlphaAnimated::GetParamSize() { return sizeof(FxAlphaAnimatedParams); }

void CFxAlphaAnimated::InitParams(FxEffectParams* params, std::uint32_t* settings_flags) {
    auto* p = reinterpret_cast<FxAlphaAnimatedParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxAlphaAnimatedUsed;
    // Written after the memset, so a field without a row keeps 0.
    FxWriteSettingDefaults(kRowsCFxAlphaAnimated, p, sizeof(*p));
    if (settings_flags)
        *settings_flags |= FX_SETTINGS_ANTIALIAS;
}

int CFxAlphaAnimated::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (dialog)
        FxAlphaAnimatedPages(dialog, view, kRowsCFxAlphaAnimated);
    return kPageCount;
}

int CFxAlphaAnimated::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // A checked copy: nothing of the host's block is changed.
    const auto p = FxGuardedCopy<FxAlphaAnimatedParams>(params, kRowsCFxAlphaAnimated);
    // edge_color starts empty and is copied next, since an array member cannot be initialised from
    // another array.
    FxAlphaLibraryMatte m{p.alpha_id, p.sharp, p.acceleration, p.keep_aspect, p.motion.flip_h, p.motion.flip_v, {},
                          p.use_edge_color};
    std::memcpy(m.edge_color, p.edge_color, sizeof m.edge_color);
    CFxMatteLayer* matte = FxAlphaBuildLibraryMatte(this, m, m_literals.library, IDB_ALPHA_ANIMATED_FALLBACK);
    if (!matte)
        return 0;
    // format must be non-null here; Prepare passes its own recorded format.
    FxAlphaSetMotion(matte, p.motion, *format);
    return 1;
}
