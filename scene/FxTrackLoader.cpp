/*
 * Builds animated values from track tags. The tag's kind picks a constant, step, linear or spline
 * track; for three-component values it can also pick a slerp or Bezier rotation track. TrackKinds
 * maps each value type to its dimension, its track classes and its constant. LoadTrack reads the
 * whole tag data once, limits the key count with FxTrackKeyCount, and then copies the key records
 * and any following arrays out of that buffer.
 */
#include "scene/FxTrackLoader.h"

#include <cstring>
#include <vector>

#include "fxcore/CFxTagStream.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxRotationTracks.h"
#include "scene/CFxSplineTrack.h"
#include "scene/CFxTrack.h"
#include "scene/FxObjectTags.h"

namespace {

// Stored arrays are read straight into these.
static_assert(sizeof(FxVec2) == 8 && sizeof(FxVec3) == 12 && sizeof(FxVec4) == 16);

// Only float, FxVec2 and FxVec3 are specialised, so LoadTrack exists for those alone.
template <typename V>
struct TrackKinds;

template <>
struct TrackKinds<float> {
    static constexpr int kDimension = 1;
    using Step = CFxFloatStepTrack;
    using Linear = CFxFloatLinearTrack;
    using Spline = CFxFloatSplineTrack;
    static CFxFloatValue* Constant(const FxTrackTag& tag) { return new CFxConstFloat(tag.value[0]); }
};
template <>
struct TrackKinds<FxVec2> {
    static constexpr int kDimension = 2;
    using Step = CFxVec2StepTrack;
    using Linear = CFxVec2LinearTrack;
    using Spline = CFxVec2SplineTrack;
    static CFxVec2Value* Constant(const FxTrackTag& tag) { return new CFxConstVec2(tag.value[0], tag.value[1]); }
};
template <>
struct TrackKinds<FxVec3> {
    static constexpr int kDimension = 3;
    using Step = CFxVec3StepTrack;
    using Linear = CFxVec3LinearTrack;
    using Spline = CFxVec3SplineTrack;
    static CFxVec3Value* Constant(const FxTrackTag& tag) {
        return new CFxConstVec3(tag.value[0], tag.value[1], tag.value[2]);
    }
};

// Element i of a little-endian float array at byte offset `at` of data.
template <typename T>
std::vector<T> ReadArray(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t count) {
    // FxTrackKeyCount has already made sure at + count x sizeof(T) lies within data. A count of
    // zero skips the copy, since the buffers may then be empty.
    std::vector<T> out(count);
    if (count)
        std::memcpy(out.data(), data.data() + at, count * sizeof(T));
    return out;
}

template <typename Track>
Track* KeyTrack(const std::vector<std::uint8_t>& data, int count) {
    auto* track = new Track;
    const auto keys = ReadArray<typename Track::KeyType>(data, 0, static_cast<std::size_t>(count));
    track->SetKeys(count, keys.data());
    return track;
}

template <typename V>
CFxValue<V>* LoadTrack(CFxTagStream* tag) {
    using Kinds = TrackKinds<V>;
    if (!tag || !tag->IsOpen())
        return nullptr;
    const FxTrackTag track = FxTrackTag::From(tag->GetEntry());
    // A constant lives in the attributes, so no data is read for it.
    if (track.kind == FX_TRACK_CONSTANT)
        return Kinds::Constant(track);
    const std::int64_t count = FxTrackKeyCount(track, Kinds::kDimension, tag->GetSize());
    // A key size of zero means the kind does not apply to this dimension. A count below zero means
    // the appended arrays do not fit.
    if (FxTrackKeySize(track.kind, Kinds::kDimension) == 0 || count < 0)
        return nullptr;
    // The whole data is read at once; a short read gives no track at all.
    std::vector<std::uint8_t> data(tag->GetSize());
    if (tag->ReadAt(0, data.data(), static_cast<DWORD>(data.size())) != data.size())
        return nullptr;
    const int n = static_cast<int>(count);
    switch (track.kind) {
        case FX_TRACK_STEP: return KeyTrack<typename Kinds::Step>(data, n);
        case FX_TRACK_LINEAR: return KeyTrack<typename Kinds::Linear>(data, n);
        case FX_TRACK_SPLINE: {
            using Spline = typename Kinds::Spline;
            auto* spline = new Spline;
            // Layout: n key records, then the arrays a, b, c and d of n values each. For example,
            // with n = 2 FxVec2 keys the arrays start at 2 x sizeof(KeyType) and are 16 bytes
            // apart.
            const std::size_t keys_end = static_cast<std::size_t>(n) * sizeof(typename Spline::KeyType);
            const std::size_t array = static_cast<std::size_t>(n) * sizeof(V);
            const auto keys = ReadArray<typename Spline::KeyType>(data, 0, static_cast<std::size_t>(n));
            const auto a = ReadArray<V>(data, keys_end, static_cast<std::size_t>(n));
            const auto b = ReadArray<V>(data, keys_end + array, static_cast<std::size_t>(n));
            const auto c = ReadArray<V>(data, keys_end + 2 * array, static_cast<std::size_t>(n));
            const auto d = ReadArray<V>(data, keys_end + 3 * array, static_cast<std::size_t>(n));
            spline->LoadKeyData(n, keys.data(), a.data(), b.data(), c.data(), d.data());
            return spline;
        }
        default: break;
    }
    // if constexpr compiles the rotation track classes into the FxVec3 instantiation alone.
    if constexpr (Kinds::kDimension == 3) {
        if (track.kind == FX_TRACK_SLERP) {
            auto* slerp = new CFxSlerpRotationTrack;
            const auto keys = ReadArray<FxQuatKey>(data, 0, static_cast<std::size_t>(n));
            slerp->LoadKeyData(n, keys.data());
            return slerp;
        }
        if (track.kind == FX_TRACK_BEZIER_SLERP) {
            auto* bezier = new CFxBezierRotationTrack;
            // Layout: n key records, then n outgoing control quaternions, then n incoming ones;
            // that is the 2 x 4 floats per key that FxTrackExtraBytes counts.
            const std::size_t keys_end = static_cast<std::size_t>(n) * sizeof(FxQuatBezierKey);
            const auto keys = ReadArray<FxQuatBezierKey>(data, 0, static_cast<std::size_t>(n));
            const auto out = ReadArray<FxVec4>(data, keys_end, static_cast<std::size_t>(n));
            const auto in = ReadArray<FxVec4>(data, keys_end + static_cast<std::size_t>(n) * sizeof(FxVec4),
                                              static_cast<std::size_t>(n));
            bezier->LoadKeyData(n, keys.data(), out.data(), in.data());
            return bezier;
        }
    }
    return nullptr;
}

}  // namespace

// Each entry point returns null for a closed tag, an inapplicable kind, data too short or a failed
// read.
CFxFloatValue* FxLoadFloatTrack(CFxTagStream* tag) { return LoadTrack<float>(tag); }
CFxVec2Value* FxLoadVec2Track(CFxTagStream* tag) { return LoadTrack<FxVec2>(tag); }
CFxVec3Value* FxLoadVec3Track(CFxTagStream* tag) { return LoadTrack<FxVec3>(tag); }
