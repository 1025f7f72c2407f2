#pragma once

// What Twist and Mirror Twist share: the spin count, the axis table, the turn curves that
// twist and spin a strip, the strips' colours, their soft shadow, the height scale, the
// ring around the active area and the strip itself.

#include <cstdint>

#include "effects/shared/CFxBodyTwist.h"
#include "effects/shared/CFxTurnCurve.h"
#include "effects/shared/FxGroupParams.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxQuadGridSurface.h"
#include "scene/CFxTextureProjector.h"

class CFxRenderDriver;
class CFxVideoTexture;

// Half turns n of the spin: the smallest odd number at least 2 Spin + 1 and at least
// Start Angle, with Start Angle held to 0..3 and Spin to 0..4.
float FxTwistSpinCount(float spin, float start_angle);

// One row of the axis table ("Turn Over Axis" 0 to 3).
struct FxTwistAxis {
    std::uint32_t a_turn;  // quarter turns of A's texture chain
    std::uint32_t b_turn;  // of B's in Twist; Mirror Twist turns both by a_turn
    bool across;           // the strip lies along y: its size swapped, turned by pi/2 about z
    std::int32_t k1;       // first twist factor
    std::int32_t sense;    // second twist factor and spin factor (Mirror Twist's g; g' = -g)
    std::int32_t spin_axis;  // CFxTurnCurve3's axis: 1 about y, 2 about x
};
// Axes above 3 are taken as 0.
const FxTwistAxis& FxTwistAxisOf(std::uint32_t axis);
// The strip's rotation about z.
float FxTwistRotation(const FxTwistAxis& axis);

// The motion every strip shares.
struct FxTwistMotion {
    float start_angle;   // c: half turns of the twist's plateau
    float spin_count;    // n (FxTwistSpinCount)
    std::int32_t motion; // FX_TURN_MOTION
};
// Twist angle: rises to k1 sense c half turns, holds while the strip spins, unwinds.
CFxTurnCurve* FxTwistTurn(const FxTwistMotion& motion, std::int32_t k1, std::int32_t sense);
// Spin: 0 while the twist rises, then n half turns times sense about the axis by t = 1.
CFxTurnCurve3* FxTwistSpin(const FxTwistMotion& motion, std::int32_t sense, std::int32_t spin_axis);
// The twist's plateau in radians, the stop level of StopLevel.
float FxTwistPlateau(const FxTwistMotion& motion, std::int32_t k1, std::int32_t sense);

// Ambient and diffuse white, specular LightSpecular x 0.005, power 64.
CFxMaterialColors* FxTwistColours(const FxLightParams& light);
// The soft shadow on the plane z = 2990 from LightPos, without rings, or null when the
// shadow is off or invisible. width: W.
CFxTextureProjector* FxTwistSoftShadow(const FxShadowParams& shadow, const FxLightParams& light, float width);
// 1 at the ends, k = (120 - Scale on axis) / 120 from t = 0.2 to 0.8.
CFxFloatValue* FxTwistHeightScale(float scale_on_axis);

// Sources A and B of the frame's size, filtered.
struct FxTwistSources {
    CFxVideoTexture* a;
    CFxVideoTexture* b;
};
FxTwistSources FxMakeTwistSources(CFxRenderDriver* driver, const FxVideoFormat& format);
// The ring: closed from t = 0.2 to 0.8, showing A outside the active area before and B after.
CFxQuadGridSurface* FxTwistRing(const FxViewUnits& units, const FxTwistSources& sources);

struct FxTwistStripSpec {
    FxVec2 size;
    float rotation = 0.0f;  // about z
    CFxMaterial* front = nullptr;
    CFxMaterial* back = nullptr;
    CFxFloatValue* turn = nullptr;
    CFxFloatValue* scale = nullptr;
    CFxFloatValue* formation = nullptr;
    CFxTextureProjector* shadow = nullptr;
    bool stop = false;  // StopLevel: the twist travels from the v = 1 end
    float stop_level = 0.0f;
    FxFollowTwist follow;  // CFxBodyTwist::SetFollowTwist's
};
// The strip at the origin, 60 x 60 cells, A in front and B behind.
CFxBodyTwist* FxBuildTwistStrip(const FxTwistStripSpec& spec);
// A group holding the strip, turned by spin and placed by position.
CFxGroupNode* FxTwistSpinGroup(CFxBodyTwist* strip, CFxVec3Value* spin, CFxVec3Value* position);

// The scene group: at the origin, unturned, room for four children.
CFxGroupNode* FxTwistSceneGroup();
// content inside the tilt group when the tilt is on (depth range 3000, seen from 1500),
// else content itself. width: W.
CFxTransformNode* FxTwistTilted(const FxTiltParams& tilt, float width, CFxGroupNode* content);
// The scene, the camera at (0, 0, -1500) and the projection of W x 480 set on the driver.
void FxTwistSetScene(CFxRenderDriver* driver, CFxGroupNode* scene, float width);
