#pragma once

// The tags of object libraries (".KWO" files and custom ".x3d" files): tagged files whose
// tag ids carry a type in the high 16 bits and a unique index in the low 16 bits. Types
// from 0x8000 up are containers. Attributes are the four u32 of a tag's directory entry;
// float attributes hold the bits of an IEEE single. All data is little-endian.
//
// Object libraries are user-replaceable input: the readers here check every count and
// size against the tag before anything is built from it.

#include <cstdint>

#include "fxcore/FxTagFormat.h"

enum FX_TAG : std::uint16_t {
    FX_TAG_MESH = 2,
    FX_TAG_COLORS = 3,
    FX_TAG_IMAGE = 4,
    FX_TAG_TEX_PARAM = 5,
    FX_TAG_OPACITY = 6,
    FX_TAG_SCALE = 7,
    FX_TAG_TEX_ORIGIN = 9,
    FX_TAG_TEX_SIZE = 10,
    FX_TAG_POSITION = 12,
    FX_TAG_ROTATION = 13,
    FX_TAG_OBJECT_INFO = 14,
    FX_TAG_LIGHT_COLOR = 16,
    FX_TAG_LIGHT = 17,
    FX_TAG_AXIS_SCALE = 18,
    FX_TAG_OBJECT = 0x8001,
    FX_TAG_GROUP = 0x8002,
    FX_TAG_MATERIAL = 0x8003,
    FX_TAG_TEXTRANSFORM = 0x8004,
    FX_TAG_LIGHTNODE = 0x8005,
};

// The rotating transform's angle track is the child whose id is exactly this.
inline constexpr DWORD kFxTexParamTrackId = 5;

// Limits of what an object library may ask for.
inline constexpr int kFxMaxGroupDepth = 32;          // nested groups
inline constexpr std::uint32_t kFxMaxTexCoordPairs = 8;  // pairs per vertex
inline constexpr std::uint32_t kFxMaxTagImageSide = 4096;
// Groups are loaded anew wherever they are named, so a small file could name a group
// many times over; the loaded nodes and mesh bytes of one load are bounded.
inline constexpr std::uint64_t kFxMaxLoadedNodes = 65536;
inline constexpr std::uint64_t kFxMaxLoadedMeshBytes = std::uint64_t{256} << 20;

// Track tag attributes (types 5, 6, 7, 9, 10, 12, 13, 16, 18).
struct FxTrackTag {
    std::uint32_t kind;   // FX_TRACK
    std::uint32_t count;  // kinds 1-5: key count
    float value[3];       // kind 0: the constant (x from attribute 1, then y, z)

    static FxTrackTag From(const FxTagEntry& entry);
};

// Mesh tag (type 2): V vertices of 24 + 8n bytes (position, normal, n (u, v) pairs),
// then I u16 indices, three per triangle.
struct FxMeshTag {
    std::uint32_t vertex_count;
    std::uint32_t index_count;
    std::uint32_t pair_count;

    static FxMeshTag From(const FxTagEntry& entry) {
        return {entry.attributes[0], entry.attributes[1], entry.attributes[2]};
    }
    std::uint32_t Stride() const { return 24 + 8 * pair_count; }
    std::uint64_t VertexBytes() const { return std::uint64_t{vertex_count} * Stride(); }
    std::uint64_t DataBytes() const { return VertexBytes() + std::uint64_t{index_count} * 2; }
    // Counts and sizes only (the indices are checked where they are read).
    bool Fits(std::uint32_t data_size) const {
        return vertex_count > 0 && pair_count <= kFxMaxTexCoordPairs && index_count % 3 == 0 &&
               DataBytes() <= data_size;
    }
};

// Colour tag (type 3).
struct FxMaterialColorTag {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float power;
};
static_assert(sizeof(FxMaterialColorTag) == 68);

// Image tag (type 4): width x height pixels of B, G, R, A, rows top to bottom.
struct FxImageTag {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t alpha_format;  // 8: the alpha channel is used; 0: not

    static FxImageTag From(const FxTagEntry& entry) {
        return {entry.attributes[0], entry.attributes[1], entry.attributes[2]};
    }
    std::uint64_t DataBytes() const { return std::uint64_t{width} * height * 4; }
    bool Fits(std::uint32_t data_size) const {
        return width >= 1 && height >= 1 && width <= kFxMaxTagImageSide && height <= kFxMaxTagImageSide &&
               (alpha_format == 0 || alpha_format == 8) && DataBytes() <= data_size;
    }
};

// Key records of a track's data for a kind and dimension; 0 when the kind does not apply
// (the loaders then give no track).
std::uint32_t FxTrackKeySize(std::uint32_t kind, int dimension);
// Bytes after the key records for count keys: kind 3 the four coefficient arrays, kind 5
// the outgoing and incoming control quaternions.
std::uint64_t FxTrackExtraBytes(std::uint32_t kind, int dimension, std::uint32_t count);
// The keys a track tag's data holds whole (at most the tag's count); -1 when the data is
// too short for the arrays that follow the keys of kinds 3 and 5.
std::int64_t FxTrackKeyCount(const FxTrackTag& tag, int dimension, std::uint32_t data_size);

// The id table's value that suppresses every tag with its id.
inline void* FxSuppressedEntry() { return reinterpret_cast<void*>(~std::uintptr_t{0}); }
inline bool FxIsSuppressed(const void* entry) { return entry == FxSuppressedEntry(); }
