#pragma once

// The render driver of Blinds: the active picture cut into slats like a window blind, each a
// thin board with A on its front and B on its back that turns over (half a turn or more,
// optionally with a half turn about the viewing axis as well) one after another or all
// together, while the blind moves back into the depth and returns.

#include "effects/Blinds/FxBlindsParams.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

// The camera's distance from the blind: (1 - Perspective x 0.0090909088)^2 x 500 + 1.
float FxBlindsEyeDistance(float perspective);

// The turn of every slat: (R, 0, Z) for horizontal slats, (0, R, Z) for vertical ones, with
// R = (2 Rotations + 1) pi (negated for Directions 1 and 3) and Z = pi with Rotate Z.
FxVec3 FxBlindsTurnOf(float rotations, std::uint32_t direction, bool rotate_z);

// How B is mirrored on a slat's back so that it ends upright: the axis the slat turns about,
// swapped by the half turn about the viewing axis.
struct FxBlindsBackMirror {
    FxMirror u, v;
};
FxBlindsBackMirror FxBlindsBackMirrorOf(std::uint32_t direction, bool rotate_z);

// The host's record as BuildScene reads it: Direction's low 16 bits (above 3: the default),
// every value held to its row, Blinds and Rotations whole numbers.
FxBlindsParams FxBlindsChecked(const FxEffectParams* params);

class CFxBlinds : public CFxRenderDriver {
public:
    // What DeclareParams returns, with or without a dialog: options, advanced, light and
    // background.
    static constexpr int kPageCount = 4;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};
