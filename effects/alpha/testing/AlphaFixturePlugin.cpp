// The alpha fixture plug-in: the alpha matte stage driven by a small record.

#include <cstdint>
#include <cstring>

#include "effects/alpha/CFxAccelCurve.h"
#include "effects/alpha/CFxAlphaMatteStage.h"
#include "effects/alpha/CFxRemappedTrack.h"
#include "effects/alpha/CFxShakeTrack.h"
#include "effects/alpha/testing/AlphaFixture.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxTagFormat.h"
#include "fxcore/FxUniversal.h"
#include "runtime/CFxMixers.h"
#include "runtime/Zrl.h"
#include "scene/CFxConstValues.h"
#include "ui/CFxConfigDialogs.h"

namespace {

// Shared by every stage in the module and handed out by AlphaFixtureLast. The Remembering layers
// write matte and map into it, and MixFrame writes plain and frames. It starts zeroed, and the
// shown code only ever increments frames, so the count runs across preparations.
FxAlphaFixtureLast g_last{};

// T(t) = 1 - t (1 + q): A at t = 0, B at t = 1.
class Threshold : public CFxFloatValue {
public:
    explicit Threshold(float q) : m_q(q) {}
    // With q = 1, t = 0.5 gives 1 - 0.5 × 2 = 0. The default softness of 1 therefore sweeps the
    // threshold from 1 down to -1.
    float Evaluate(float t) override { return 1.0f - t * (1.0f + m_q); }

private:
    float m_q;
};

// The raw angle of the turning motion, slope × t, so t = 0 gives no turn; the stage sees it only
// through the acceleration remap set in BuildScene.
class Line : public CFxFloatValue {
public:
    explicit Line(float slope) : m_slope(slope) {}
    float Evaluate(float t) override { return m_slope * t; }

private:
    float m_slope;
};

// Layers that remember what they gave the stage.
template <typename Base>
class Remembering : public Base {
public:
    explicit Remembering(FxFrameDesc* last) : m_last(last) {}
    // Stores the descriptor the base layer returned, by value. A null frame stores a zeroed
    // descriptor, so a failed render never leaves the previous frame's record in place.
    const FxFrameDesc* Render(const FxFrameRecord& request) override {
        const FxFrameDesc* frame = Base::Render(request);
        *m_last = frame ? *frame : FxFrameDesc{};
        return frame;
    }

private:
    FxFrameDesc* m_last;
};

class FixtureStage : public CFxAlphaMatteStage {
public:
    int GetInfo(FxEffectInfo* info) override {
        std::memset(info, 0, sizeof(*info));
        std::strcpy(info->display_name, "Alpha fixture");
        std::strcpy(info->internal_name, "AlphaFixture");
        std::strcpy(info->category, "Tests");
        info->version_major = 1;
        info->flags = FX_INFO_REVERSE;
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(FxAlphaFixtureParams); }
    // Only the size fields, matte source, id, softness and motion are set. Edge, colour map,
    // angle, shake, layer flags and matte_file keep whatever the caller's block held.
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        auto* p = reinterpret_cast<FxAlphaFixtureParams*>(params);
        p->head.size = sizeof(FxAlphaFixtureParams);
        p->head.used = sizeof(FxAlphaFixtureParams);
        p->matte_source = FxFixtureMatte::kBitmap;
        p->matte_id = 360;
        p->softness = 1.0f;
        p->motion = FxFixtureMotion::kStatic;
    }
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 0; }

    int BuildScene(const FxVideoFormat*, const FxEffectParams* params) override {
        // Works on a copy, so the terminator below can be forced without writing into the caller's
        // record; params must hold at least sizeof(p) bytes.
        FxAlphaFixtureParams p;
        std::memcpy(&p, params, sizeof(p));
        // Makes matte_file a terminated string before LoadFile opens it, whatever the record held.
        p.matte_file[sizeof(p.matte_file) - 1] = 0;
        // The edge colour is passed only when edge is non-zero; otherwise null goes in its place.
        SetMembers(new Threshold(p.softness), new CFxConstFloat(p.softness),
                   p.edge ? new CFxConstColor(p.edge_colour[0], p.edge_colour[1], p.edge_colour[2], 1.0f) : nullptr);
        if (p.colour_map) {
            auto* map = new Remembering<CFxPictureLayer>(&g_last.map);
            SetColourMap(map);
            map->SetStatic(true);
            // The resource id travels as the integer value of the name pointer, in the same way
            // matte_id does further down.
            map->Load(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(p.colour_map)), 0);
        }
        // Reports success with no matte layer set; the lack of a matte only shows when frames are
        // mixed.
        if (p.matte_source == FxFixtureMatte::kNone)
            return 1;
        auto* matte = new Remembering<CFxMatteLayer>(&g_last.matte);
        SetMatteLayer(matte);
        switch (p.motion) {
        case FxFixtureMotion::kStatic:
            matte->SetStatic(true);
            // A zero angle sets no rotation track, so the static matte is drawn unturned.
            if (p.angle != 0.0f)
                matte->SetRotation(new CFxConstFloat(p.angle));
            break;
        case FxFixtureMotion::kTurning: {
            auto* turn = new CFxRemappedTrack<float>(new Line(p.angle));
            // The angle is Line(angle) evaluated at the remapped time, so the matte turns by angle
            // × curve(t).
            turn->SetRemap(new CFxAccelCurve(1.0f));
            matte->SetRotation(turn);
            break;
        }
        case FxFixtureMotion::kShaking:
            // The shake amplitude goes both to the track and to SetShake, once for each axis.
            matte->SetShake(new CFxShakeTrack(40.0f, p.shake, p.shake), p.shake, p.shake);
            break;
        }
        if (p.matte_source == FxFixtureMatte::kFile)
            LoadFile(matte, p.matte_file, p.layer_flags);
        else
            matte->Load(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(p.matte_id)), p.layer_flags);
        return 1;
    }

    int MixFrame(const FxFrameRecord* record, FxFrameSet* frames) override {
        // The base stage mixes first. Only then is its chosen mixer compared by address with the
        // plain mixer.
        const int result = CFxAlphaMatteStage::MixFrame(record, frames);
        g_last.plain = Mixer() == &zn::runtime::g_mixer_plain ? 1 : 0;
        ++g_last.frames;
        return result;
    }

private:
    // FindEntry looks up entry index 0 of the matte tag type. Because of short-circuiting, the
    // stream opens only when the file did. Any failure passes null to LoadFromTag, so the layer's
    // own failure path runs.
    static void LoadFile(CFxMatteLayer* matte, const char* path, std::uint32_t flags) {
        CFxTagFile file;
        CFxTagStream item;
        if (file.Open(path, FALSE) != 1 || item.Open(&file, file.FindEntry(0, FxMakeTagId(kFxMatteTagType, 0)), FALSE) != 1)
            matte->LoadFromTag(nullptr, flags);
        else
            matte->LoadFromTag(&item, flags);
    }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    // All plug-in operations are dispatched to FixtureStage through the common template, with the
    // standard configuration dialogs.
    return FxUniversalFor<FixtureStage>(op, arg, &CFxConfigDialogs::Standard());
}

__attribute__((visibility("default"))) FxAlphaFixtureLast* AlphaFixtureLast() { return &g_last; }

// Re-reads the CPU setting, so an override written by AlphaFixtureSetCpuOverride takes effect at
// the next preparation.
__attribute__((visibility("default"))) int AlphaFixtureInitCpu() { return ZrlInitCpu(); }

}  // extern "C"
