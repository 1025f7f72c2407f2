#pragma once

// Object-library files written for the tests: the full library (groups, tracks, shared
// materials, a picture, texture transforms, a light and tags the loader passes over), its
// damaged variants, and a flat library whose picture can be predicted pixel by pixel.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "scene/FxObjectTags.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace zn::scene::testing {

inline std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

template <typename T>
std::string Bytes(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

constexpr DWORD Id(WORD type, WORD index) { return FxMakeTagId(type, index); }

inline constexpr DWORD kTop = Id(FX_TAG_GROUP, 1), kNested = Id(FX_TAG_GROUP, 2);
inline constexpr DWORD kObject1 = Id(FX_TAG_OBJECT, 1), kObject2 = Id(FX_TAG_OBJECT, 2),
                       kObject3 = Id(FX_TAG_OBJECT, 3);
inline constexpr DWORD kMesh1 = Id(FX_TAG_MESH, 1), kMesh2 = Id(FX_TAG_MESH, 2), kMesh3 = Id(FX_TAG_MESH, 3);
inline constexpr DWORD kMaterial = Id(FX_TAG_MATERIAL, 1), kPlainMaterial = Id(FX_TAG_MATERIAL, 2),
                       kNoTransformMaterial = Id(FX_TAG_MATERIAL, 3);
inline constexpr DWORD kColors = Id(FX_TAG_COLORS, 1), kImage = Id(FX_TAG_IMAGE, 1);
inline constexpr DWORD kTurn = Id(FX_TAG_TEXTRANSFORM, 1), kNone = Id(FX_TAG_TEXTRANSFORM, 2);
inline constexpr DWORD kLightNode = Id(FX_TAG_LIGHTNODE, 1);
inline constexpr DWORD kUnknown = Id(0x8006, 1);

enum class Damage {
    None,
    IndexPastVertices,
    ShortMesh,
    ShortSplineTrack,
    ShortColors,
    ImageTooLarge,
    TooManyPairs,
    IndicesNotTriangles,
};

// Mesh data: vertices (position, normal, pairs (u, v)), then indices.
std::string Mesh(int vertex_count, int pairs, const std::vector<std::uint16_t>& indices);

// The object library of the tests:
//   top group: position (1, 2, 3), opacity 0 -> 1, object 1, object 2, nested group, light
//   node, an unknown container and an object information tag;
//   object 1: quad mesh with one pair, the textured material (colours, 2 x 2 picture,
//   rotating transform whose angle is the constant 0.5), slerp rotation;
//   object 2: triangle without pairs, the same material;
//   nested group: spline scale, object 3 (material whose transform is "none"), and
//   object 3 again under a material naming the same "none" transform.
zn::tagwriter::TagFileWriter Library(Damage damage = Damage::None);

// The flat library (group kTop): every colour is emissive, so with identity view and
// projection and no ambient light the picture follows from these numbers alone.
//   top group: constant position kFlatOffset;
//   object 1: quad kFlatPictureQuad (x0, y0, x1, y1 at depth 0.5; u, v 0..1 from the
//   bottom-left corner, the object files' convention) with an 8 x 8 picture of four 4 x 4 quarters (kFlatQuarters: top-left,
//   top-right, bottom-left, bottom-right) under white emissive colours;
//   object 2: quad kFlatPlainQuad, no picture, emissive kFlatPlainColour.
inline constexpr float kFlatOffset[3] = {0.125f, 0.25f, 0.0f};
inline constexpr float kFlatPictureQuad[4] = {-0.875f, -0.75f, -0.125f, 0.5f};
inline constexpr float kFlatPlainQuad[4] = {0.125f, -1.0f, 0.625f, 0.25f};
inline constexpr std::uint32_t kFlatQuarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
inline constexpr float kFlatPlainColour[3] = {0.25f, 0.5f, 1.0f};
zn::tagwriter::TagFileWriter FlatLibrary();

// The library of the material tests: group kTop holds object 1 with the replaceable
// image tags kTextureA ("a.bmp") and kTextureB ("b.png") and a plain image, and the nested
// group with object 1 again and kTextureC ("c"); group kOther holds kTextureD ("d.bmp").
// Names are texts of language 1033.
inline constexpr DWORD kOther = Id(FX_TAG_GROUP, 3);
inline constexpr DWORD kTextureA = Id(FX_TAG_IMAGE, 0x11), kTextureB = Id(FX_TAG_IMAGE, 0x12),
                       kTextureC = Id(FX_TAG_IMAGE, 0x13), kTextureD = Id(FX_TAG_IMAGE, 0x14);
zn::tagwriter::TagFileWriter TexturesLibrary();

}  // namespace zn::scene::testing
