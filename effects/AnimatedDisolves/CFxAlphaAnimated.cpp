/*
 * Sets up an animated alpha-matte dissolve. It reports the effect's info, sizes its parameter
 * block and fills in defaults, and declares its dialog pages. BuildScene clamps a copy of the
 * parameters and sets the edge members on the driver. It then loads a library matte into a new
 * matte layer, with aspect and flip flags, and sets that layer's motion for the video format.
 */
#include "effects/AnimatedDisolves/CFxAlphaAnimated.h"

#include <cstring>

#include "effects/AnimatedDisolves/FxAlphaAnimatedPages.h"
#include "effects/AnimatedDisolves/FxAlphaAnimatedParams.h"
#include "effects/AnimatedDisolves/FxAlphaMatteBuild.h"

int CFxAlphaAnimated::GetInfo(FxEffectInfo* info) {
    FxAlphaFillInfo(info, m_literals.internal_name, 2, 1, kFxAlphaLibraryInfoFlags);
    return 1;
}

std::uint32_t CFxAlphaAnimated::GetParamSize() { return sizeof(FxAlphaAnimatedParams); }

void CFxAlphaAnimated::InitParams(FxEffectParams* params, std::uint32_t* settings_flags) {
    auto* p = reinterpret_cast<FxAlphaAnimatedParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxAlphaAnimatedUsed;
    // Defaults are the first library item, aspect kept, and an opaque grey edge colour.
    p->alpha_id = kFxAlphaFirstItem;
    p->keep_aspect = 1;
    p->edge_color[0] = p->edge_color[1] = p->edge_color[2] = kFxAlphaEdgeGrey;
    p->edge_color[3] = 1.0f;
    // The flags pointer may be null; the antialias request is only added when it is given.
    if (settings_flags)
        *settings_flags |= FX_SETTINGS_ANTIALIAS;
}

int CFxAlphaAnimated::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // With no dialog only the page count is returned, so the host can ask for it without building
    // pages.
    if (dialog)
        FxAlphaAnimatedPages(dialog, view);
    return kPageCount;
}

int CFxAlphaAnimated::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // A copy: nothing of the host's block is changed, and stored values are held to their ranges.
    FxAlphaAnimatedParams p;
    std::memcpy(&p, params, kFxAlphaAnimatedUsed);
    // Sharpness is held to -100..100 and acceleration to 0..100.
    p.sharp = FxAlphaClamp(p.sharp, -100.0f, 100.0f, 0.0f);
    p.acceleration = FxAlphaClamp(p.acceleration, 0.0f, 100.0f, 0.0f);
    FxAlphaClampMotion(p.motion);
    FxAlphaClampColour(p.edge_color);

    // The edge colour reaches the driver only when use_edge_color is set; otherwise null is
    // passed.
    FxAlphaSetMembers(this, p.sharp, p.acceleration, p.use_edge_color ? p.edge_color : nullptr);
    auto* matte = new CFxMatteLayer;
    SetMatteLayer(matte);
    std::uint32_t flags = 0;
    if (p.keep_aspect)
        flags |= FX_LAYER_KEEP_ASPECT;
    if (p.motion.flip_h)
        flags |= FX_LAYER_FLIP_H;
    if (p.motion.flip_v)
        flags |= FX_LAYER_FLIP_V;
    // A failed load ends the build with 0, and the motion is not set.
    if (!FxAlphaLoadLibraryMatte(matte, m_literals.library, p.alpha_id, flags, kFallbackBitmap))
        return 0;
    FxAlphaSetMotion(matte, p.motion, *format);
    return 1;
}
