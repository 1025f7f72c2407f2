/*
 * Decodes track tag attributes and works out how many whole keys a track tag's data holds,
 * including the arrays some kinds append. The checker and the track loaders then never read past
 * the tag's data.
 */
#include "scene/FxObjectTags.h"

#include <algorithm>
#include <cstring>

#include "scene/FxKeys.h"

FxTrackTag FxTrackTag::From(const FxTagEntry& entry) {
    FxTrackTag tag{entry.attributes[0], entry.attributes[1], {}};
    // value starts at attribute 1, the same attribute that holds the key count. For a constant it
    // is x, followed by y and z from attributes 2 and 3.
    std::memcpy(tag.value, &entry.attributes[1], sizeof(tag.value));
    return tag;
}

std::uint32_t FxTrackKeySize(std::uint32_t kind, int dimension) {
    switch (kind) {
        case FX_TRACK_STEP:
        case FX_TRACK_LINEAR:
            return dimension == 1 ? sizeof(FxFloatKey) : dimension == 2 ? sizeof(FxVec2Key) : sizeof(FxVec3Key);
        case FX_TRACK_SPLINE:
            return dimension == 1   ? sizeof(FxFloatSplineKey)
                   : dimension == 2 ? sizeof(FxVec2SplineKey)
                                    : sizeof(FxVec3SplineKey);
        case FX_TRACK_SLERP:
            return dimension == 3 ? sizeof(FxQuatKey) : 0;
        case FX_TRACK_BEZIER_SLERP:
            return dimension == 3 ? sizeof(FxQuatBezierKey) : 0;
        default:
            return 0;
    }
}

std::uint64_t FxTrackExtraBytes(std::uint32_t kind, int dimension, std::uint32_t count) {
    if (kind == FX_TRACK_SPLINE)
        return std::uint64_t{count} * 4 * static_cast<std::uint64_t>(dimension) * sizeof(float);
    if (kind == FX_TRACK_BEZIER_SLERP)
        return std::uint64_t{count} * 2 * 4 * sizeof(float);
    return 0;
}

std::int64_t FxTrackKeyCount(const FxTrackTag& tag, int dimension, std::uint32_t data_size) {
    const std::uint32_t key_size = FxTrackKeySize(tag.kind, dimension);
    // An inapplicable kind yields zero keys rather than -1. The checker accepts it, and the loader
    // then gives no track.
    if (key_size == 0)
        return 0;
    // Extra keys are dropped, not rejected: a count of 100 with room for 40 key records gives 40.
    // The trailing arrays must still fit for those 40.
    const std::uint32_t count = std::min(tag.count, data_size / key_size);
    if (std::uint64_t{count} * key_size + FxTrackExtraBytes(tag.kind, dimension, count) > data_size)
        return -1;
    return count;
}
