#pragma once

// The scene frame of the page effects (Page Peel, Four Pages, Pane Peel, Paper Fly): the
// frame 480 units high, the camera 1500 units in front of the picture plane, pictures A
// and B, the ring that shows A around the active area until it closes over the first 30 %
// of the transition, the backdrop that shows B behind the pages, and the rule that
// chooses what the back of a page shows.
//
// The builders leave the order of the scene group's children to the effect: light first
// (FxBuildPageFrame adds it), then the pages, the ring and the backdrop as each effect
// wants them.

#include <cstdint>

#include "effects/shared/FxGroupParams.h"
#include "effects/shared/FxViewUnits.h"
#include "fxcore/FxElementRef.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxMaterialColors.h"
#include "scene/CFxQuadGridSurface.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxVideoTexture.h"

class CFxRenderDriver;

inline constexpr float kFxPageEye = 1500.0f;
inline constexpr float kFxPageNear = 500.0f;
inline constexpr float kFxPageFar = 3010.0f;        // behind the backdrop at 1500
inline constexpr float kFxPageBackdropZ = 1500.0f;  // twice as far as the picture plane
inline constexpr float kFxPageBackdropScale = 2.0f;
inline constexpr float kFxPageRingClosed = 0.3f;    // t at which the ring has closed

// Who lights the scene: the effect's light switch (on: a white directional light and no
// ambient light; off: full ambient light), or the effect itself (the light group).
enum class FxPageLighting { kSwitchOff, kSwitchOn, kByEffect };

struct FxPageFrameSpec {
    float far_plane = kFxPageFar;
    int children = 5;  // room in the scene group
    FxPageLighting lighting = FxPageLighting::kSwitchOn;
};

// What FxBuildPageFrame made. The scene group is in the driver's scene slot; A and B are
// held here until the materials take them, so that one the effect leaves unused is freed.
struct FxPageFrame {
    FxViewUnits units;
    FxPixelRect frame{};               // the whole frame in pixels
    CFxGroupNode* scene = nullptr;
    FxElementRef<CFxVideoTexture> a;   // source 0, linear filtering
    FxElementRef<CFxVideoTexture> b;   // source 1

    // A new transform that maps the active area of the frame onto a texture of the frame.
    CFxTexTransformCrop* Crop() const;
};

// View units, camera at (0, 0, -1500), ambient colour and light (by spec.lighting),
// projection (V.x, 480, 1500, 500, far plane) and the scene group with the light in it.
// The frame is filled in place (it holds references and does not move).
void FxBuildPageFrame(FxPageFrame* frame, CFxRenderDriver* driver, const FxVideoFormat& format,
                      const FxPageFrameSpec& spec = {});

// Ambient and diffuse in the given colour (white for the front of a page).
CFxMaterialColors* FxPageColours(const FxColor& colour);
// The back of a page: ambient and diffuse in the colour, specular (0.2, 0.2, 0.2, 1), power 5.
CFxMaterialColors* FxPageBackColours(const FxColor& colour);

// The ring: outer size V, its window open on the active area at t = 0 and closed at
// t = 0.3, showing A over the whole frame in the given colours; no back side.
CFxQuadGridSurface* FxBuildPageRing(const FxPageFrame& frame, CFxMaterialColors* colours);

// The backdrop: B over V at (0, 0, z) scaled by `scale`, in full ambient and emissive
// white. At z = 1500 and scale 2 (twice as far from the camera and twice as large) it
// fills the frame exactly; Paper Fly sets it back by its depth.
CFxGridSurface* FxBuildPageBackdrop(const FxPageFrame& frame, float z = kFxPageBackdropZ,
                                    float scale = kFxPageBackdropScale);

// What the back of a page shows, as the back-side rule decided it.
enum class FxPageBack {
    kFrontVideo,  // A with the active-area crop
    kBackVideo,   // B with the active-area crop
    kBitmap,      // the bitmap, mirrored left-right so that it reads the right way round
    kUntextured,  // the back colours alone: select 3, an empty path, or a bitmap that fails
};

struct FxPageBackTexture {
    FxPageBack shown = FxPageBack::kUntextured;
    CFxTexture* texture = nullptr;          // null when untextured (count 0 until a material takes it)
    CFxTexTransform* transform = nullptr;   // the crop for the videos, the mirror for the bitmap
};

// The back-side rule over a checked back-side record. A bitmap that does not load leaves
// the back untextured in the colours chosen before (white unless select is 3); the
// record is not changed, so a file that appears later is used by the next build.
FxPageBackTexture FxPageBackSideRule(const FxBackSideParams& back, FxPageFrame& frame);

// Whether the back colours carry the record's colour (select 3) or white.
FxColor FxPageBackColour(const FxBackSideParams& back);

