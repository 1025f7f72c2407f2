/*
 * Turns an alpha matte's settings into scene values and loaded layers. Sharp gives the softness q,
 * and the threshold is a linear track from 1 to -q, optionally remapped through an acceleration
 * curve. The matte comes from a tag-file library or a picture path, falling back to a built-in
 * bitmap, and the motion settings become a rotation track, a shake track or a fixed angle.
 * FxAlphaBuildLibraryMatte sets the stage members first, then attaches the new layer, then loads
 * it.
 */
#include "effects/alpha/FxAlphaMatteBuild.h"

#include <cmath>
#include <cstring>

#include "effects/alpha/CFxAccelCurve.h"
#include "effects/alpha/CFxAlphaMatteStage.h"
#include "effects/alpha/CFxMatteLayer.h"
#include "effects/alpha/CFxRemappedTrack.h"
#include "effects/alpha/CFxShakeTrack.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxPaths.h"
#include "fxcore/FxTagFormat.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxTrack.h"

namespace {

// One fifth of a turn per unit of RotationSpeed over the transition: 100 gives five turns.
constexpr float kTurnPerSpeed = 0.31415927f;
// 0.4 pi radians per unit of ShakeFrequency: 100 gives 20 full swings.
constexpr float kSwingPerFrequency = 1.2566371f;

// Zero acceleration returns the track itself; otherwise the track is read at the curve's remapped
// time, with 0..100 scaled to 0..1 (50 gives 0.5).
CFxFloatValue* Accelerated(CFxFloatValue* track, float acceleration) {
    if (acceleration == 0.0f)
        return track;
    auto* remapped = new CFxRemappedTrack<float>(track);
    remapped->SetRemap(new CFxAccelCurve(acceleration * 0.01f));
    return remapped;
}

// Passes a numeric resource id where a name is expected, in the Win32 MAKEINTRESOURCE manner, so
// Load can take a built-in bitmap.
const char* ResourceId(UINT id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }

// Clears the error left by the failed first load; if the fallback also fails and nothing was
// recorded, it records FX_ERR_BITMAP_LOAD itself.
int LoadFallback(CFxPictureLayer* layer, std::uint32_t flags, UINT fallback) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (client)
        client->ClearError();
    if (layer->Load(ResourceId(fallback), flags))
        return 1;
    if (client && client->GetError() == 0)
        client->ReportError(FX_ERR_BITMAP_LOAD);
    return 0;
}

}  // namespace

// Example: sharp 50 gives 1 + 0.01 * 2500 = 26, sharp -50 gives 1 - 0.0001 * 2500 = 0.75, and -100
// gives 0.
float FxAlphaSoftness(float sharp) {
    if (sharp > 0.0f)
        return 1.0f + 0.01f * sharp * sharp;
    if (sharp < 0.0f)
        return 1.0f - 0.0001f * sharp * sharp;
    return 1.0f;
}

void FxAlphaSetMembers(CFxAlphaMatteStage* stage, float sharp, float acceleration, const float* edge_rgb) {
    const float q = FxAlphaSoftness(sharp);
    CFxFloatValue* threshold = Accelerated(new CFxFloatLinearTrack({{1.0f, 0.0f}, {-q, 1.0f}}), acceleration);
    CFxColorValue* edge = nullptr;
    if (edge_rgb)
        edge = new CFxRgbaValue(new CFxConstVec3(edge_rgb[0], edge_rgb[1], edge_rgb[2]), nullptr);
    stage->SetMembers(threshold, new CFxConstFloat(q), edge);
}

int FxAlphaLoadLibraryMatte(CFxMatteLayer* matte, const char* library, std::uint32_t alpha_id, std::uint32_t flags,
                            UINT fallback) {
    char path[256];
    FxMakeAbsolutePath(library, path, sizeof(path));
    CFxTagFile file;
    if (path[0] && file.Open(path, FALSE) == 1) {
        // Only the low 16 bits of alpha_id pick the entry; the tag type is always kFxMatteTagType,
        // whatever the id's high half holds.
        const int index = file.FindEntry(0, FxMakeTagId(kFxMatteTagType, static_cast<WORD>(alpha_id & 0xFFFF)));
        CFxTagStream item;
        if (index >= 0 && item.Open(&file, index, FALSE) == 1 && matte->LoadFromTag(&item, flags) == 1)
            return 1;
    }
    return LoadFallback(matte, flags, fallback);
}

int FxAlphaLoadPicture(CFxPictureLayer* layer, const char* stored, std::size_t size, std::uint32_t flags,
                       UINT fallback) {
    char name[256] = {};
    // At most 255 bytes go into a zeroed buffer, so the name is terminated even when the stored
    // bytes are not.
    std::memcpy(name, stored, std::min(size, sizeof(name) - 1));
    char path[256];
    FxMakeAbsolutePath(name, path, sizeof(path));
    for (char* c = path; *c; ++c)
        if (*c == '\\')
            *c = '/';
    if (path[0] && layer->Load(path, flags))
        return 1;
    return LoadFallback(layer, flags, fallback);
}

void FxAlphaSetMotion(CFxPictureLayer* layer, const FxAlphaMotionParams& motion, const FxVideoFormat& format) {
    switch (motion.animation_type) {
    case FX_ALPHA_ROTATION: {
        // Example: speed 100 gives 100 * 0.31415927 = 31.4 radians, five turns; RotationDir 1
        // negates it.
        const float turn = motion.rotation_speed * kTurnPerSpeed * (motion.rotation_dir == 1 ? -1.0f : 1.0f);
        layer->SetRotation(Accelerated(new CFxFloatLinearTrack({{0.0f, 0.0f}, {turn, 1.0f}}), motion.rotation_accel));
        layer->SetStatic(motion.rotation_speed == 0.0f);
        break;
    }
    case FX_ALPHA_SHAKE: {
        const bool vertical = motion.shake_dir == 1;
        // Example: amplitude 100 on a 720-wide frame gives 100 * 0.005 * 720 = 360 pixels, on one
        // axis only.
        const float a = motion.shake_amplitude * 0.005f * (vertical ? format.height : format.width);
        const float ax = vertical ? 0.0f : a, ay = vertical ? a : 0.0f;
        CFxVec2Value* shake = new CFxShakeTrack(motion.shake_frequency * kSwingPerFrequency, ax, ay);
        if (motion.shake_accel != 0.0f) {
            auto* remapped = new CFxRemappedTrack<FxVec2>(shake);
            remapped->SetRemap(new CFxAccelCurve(motion.shake_accel * 0.01f));
            shake = remapped;
        }
        layer->SetShake(shake, ax, ay);
        // With no frequency or no amplitude the picture never moves, so the layer is marked
        // static.
        layer->SetStatic(motion.shake_frequency == 0.0f || a == 0.0f);
        break;
    }
    // Any AnimationType above 1 lands here, not only 2.
    default:
        layer->SetRotation(new CFxConstFloat(motion.static_rotation));
        layer->SetStatic(true);
        break;
    }
}

std::uint32_t FxAlphaLayerFlags(std::uint32_t keep_aspect, std::uint32_t flip_h, std::uint32_t flip_v) {
    return (keep_aspect ? std::uint32_t{FX_LAYER_KEEP_ASPECT} : 0u) | (flip_h ? std::uint32_t{FX_LAYER_FLIP_H} : 0u) |
           (flip_v ? std::uint32_t{FX_LAYER_FLIP_V} : 0u);
}

CFxMatteLayer* FxAlphaBuildLibraryMatte(CFxAlphaMatteStage* stage, FxAlphaLibraryMatte m, const char* library,
                                        UINT fallback) {
    // The stage's members are set before the layer exists, so the stage has them even when loading
    // fails.
    FxAlphaSetMembers(stage, m.sharp, m.acceleration, m.use_edge_color ? m.edge_color : nullptr);
    auto* matte = new CFxMatteLayer;
    stage->SetMatteLayer(matte);
    const std::uint32_t flags = FxAlphaLayerFlags(m.keep_aspect, m.flip_h, m.flip_v);
    // On a failed load the layer stays attached to the stage; only the return value is null.
    return FxAlphaLoadLibraryMatte(matte, library, m.alpha_id, flags, fallback) ? matte : nullptr;
}
