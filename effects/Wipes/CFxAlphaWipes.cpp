/*
 * Drives a still wipe through one library matte. InitParams zeroes a FxAlphaWipesParams block and
 * sets its defaults. DeclareParams binds an options page and a direction page to that block's
 * field offsets. BuildScene turns a copy of the block into a static matte layer with a constant
 * rotation. GetParamSize gives the block size the other three rely on. Sharpness, acceleration and
 * the optional edge colour go to the stage's members, while alpha_id, keep_aspect and the flips
 * pick and shape the matte.
 */
#include "effects/Wipes/CFxAlphaWipes.h"

#include <cstddef>
#include <cstring>
#include <numbers>

#include "effects/AnimatedDisolves/FxAlphaAnimatedParams.h"
#include "effects/AnimatedDisolves/FxAlphaMatteBuild.h"
#include "effects/AnimatedDisolves/FxAlphaPages.h"
#include "effects/Wipes/FxAlphaWipesParams.h"
#include "scene/CFxConstValues.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

// A field's byte offset in the block as u32, which is how each control finds its value in the
// settings view.
#define ZN_OFFSET(field) static_cast<std::uint32_t>(offsetof(FxAlphaWipesParams, field))

enum : UINT {
    kOptionsTemplate = 100,
    kDirectionTemplate = 101,
    kOptionsTitle = 1,
    kDirectionTitle = 4,
};

enum : WORD {
    kIdFlipH = 1004,
    kIdFlipV = 1005,
    kIdRotation = 1006,
    kIdRotationEdit = 1007,
    kIdPreview = 1008,
    kFlipIcon = 104,
};

}  // namespace

int CFxAlphaWipes::GetInfo(FxEffectInfo* info) {
    FxAlphaFillInfo(info, m_literals.internal_name, 2, 1, kFxAlphaLibraryInfoFlags);
    return 1;
}

std::uint32_t CFxAlphaWipes::GetParamSize() { return sizeof(FxAlphaWipesParams); }

void CFxAlphaWipes::InitParams(FxEffectParams* params, std::uint32_t* settings_flags) {
    auto* p = reinterpret_cast<FxAlphaWipesParams*>(params);
    // Zeroing first leaves sharp, acceleration, rotation, the flips and use_edge_color at 0.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    // BuildScene copies exactly this many bytes from the host's block.
    p->header.used = kFxAlphaWipesUsed;
    p->alpha_id = kFxAlphaFirstItem;
    p->keep_aspect = 1;
    p->edge_color[0] = p->edge_color[1] = p->edge_color[2] = kFxAlphaEdgeGrey;
    p->edge_color[3] = 1.0f;
    if (settings_flags)
        *settings_flags |= FX_SETTINGS_ANTIALIAS;
}

int CFxAlphaWipes::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // Without a dialog only the page count is reported.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(kOptionsTemplate, kOptionsTitle, view);
    dialog->AddPage(options);
    options->AddControl(new CFxHiddenValue("AlphaID", dialog, ZN_OFFSET(alpha_id), 4));
    FxAlphaAddSharpness(options, dialog, ZN_OFFSET(sharp), ZN_OFFSET(acceleration));
    options->AddControl(new CFxHiddenValue("KeepAspectRatio", dialog, ZN_OFFSET(keep_aspect), 4));
    FxAlphaAddEdgeColour(options, dialog, ZN_OFFSET(edge_color), ZN_OFFSET(use_edge_color));

    auto* direction = new CFxPage(kDirectionTemplate, kDirectionTitle, view);
    dialog->AddPage(direction);
    FxAlphaAddStill(direction, dialog, {"Rotation", kIdRotation, kIdRotationEdit, kIdFlipH, kIdFlipV, kIdPreview, kFlipIcon},
                    ZN_OFFSET(rotation), ZN_OFFSET(flip_h), ZN_OFFSET(flip_v));
    return kPageCount;
}

int CFxAlphaWipes::BuildScene(const FxVideoFormat*, const FxEffectParams* params) {
    // A copy: nothing of the host's block is changed, and stored values are held to their ranges.
    FxAlphaWipesParams p;
    std::memcpy(&p, params, kFxAlphaWipesUsed);
    // Sharpness is held to -100..100, acceleration to 0..100 and rotation to one full turn either
    // way.
    p.sharp = FxAlphaClamp(p.sharp, -100.0f, 100.0f, 0.0f);
    p.acceleration = FxAlphaClamp(p.acceleration, 0.0f, 100.0f, 0.0f);
    p.rotation = FxAlphaClamp(p.rotation, -2.0f * std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>, 0.0f);
    FxAlphaClampColour(p.edge_color);

    // The edge colour is passed only while use_edge_color is set; otherwise the stage gets none.
    FxAlphaSetMembers(this, p.sharp, p.acceleration, p.use_edge_color ? p.edge_color : nullptr);
    auto* matte = new CFxMatteLayer;
    // Handed to the stage before loading, so the stage holds it even when the load fails.
    SetMatteLayer(matte);
    std::uint32_t flags = 0;
    if (p.keep_aspect)
        flags |= FX_LAYER_KEEP_ASPECT;
    if (p.flip_h)
        flags |= FX_LAYER_FLIP_H;
    if (p.flip_v)
        flags |= FX_LAYER_FLIP_V;
    if (!FxAlphaLoadLibraryMatte(matte, m_literals.library, p.alpha_id, flags, kFallbackBitmap))
        return 0;
    matte->SetRotation(new CFxConstFloat(p.rotation));
    matte->SetStatic(true);
    return 1;
}
