/*
 * Writes test object-library files through TagFileWriter. Library writes the full library, and
 * each Damage value corrupts one field of it. FlatLibrary writes emissive quads whose picture can
 * be predicted, and TexturesLibrary writes replaceable image tags named by strings. Containers
 * name their children by id, including ids written later: kObject1 lists kMaterial before that
 * container is added.
 */
#include "scene/testing/ObjectLibraryFixture.h"

#include "scene/CFxLight.h"
#include "scene/FxKeys.h"

namespace zn::scene::testing {

// Vertex v is position (v, v % 2, 0) and normal (0, 0, -1), followed by pairs copies of (v % 2, v
// / 2); for example v = 3 gives position (3, 1, 0) and uv (1, 1). The uint16 indices follow the
// floats with no padding.
std::string Mesh(int vertex_count, int pairs, const std::vector<std::uint16_t>& indices) {
    std::vector<float> vertices;
    for (int v = 0; v < vertex_count; ++v) {
        vertices.insert(vertices.end(), {float(v), float(v % 2), 0.0f, 0.0f, 0.0f, -1.0f});
        for (int p = 0; p < pairs; ++p)
            vertices.insert(vertices.end(), {float(v % 2), float(v / 2)});
    }
    return Bytes(vertices) + Bytes(indices);
}

zn::tagwriter::TagFileWriter Library(Damage damage) {
    zn::tagwriter::TagFileWriter w;
    // A constant track stores its values as float bits in the attributes after the kind; the
    // opacity track instead stores two keys in its data and gives the key count as an attribute.
    w.AddTag(Id(FX_TAG_POSITION, 1), "", {FX_TRACK_CONSTANT, Bits(1), Bits(2), Bits(3)});
    w.AddTag(Id(FX_TAG_OPACITY, 1), Bytes(std::vector<FxFloatKey>{{0.0f, 0.0f}, {1.0f, 1.0f}}), {FX_TRACK_LINEAR, 2});
    w.AddTag(Id(FX_TAG_OBJECT_INFO, 1), std::string(24, '\0'), {1, 0});
    w.AddContainer(kUnknown, {});

    const std::vector<std::uint16_t> quad = {0, 1, 2, 2, 1, 3};
    std::string mesh1 = Mesh(4, 1, quad);
    std::uint32_t mesh1_pairs = 1, mesh1_indices = 6;
    // Mesh attributes are vertex count, index count and pairs. ShortMesh drops the last index (2
    // bytes), TooManyPairs claims 9 pairs for data holding 1, and IndicesNotTriangles claims 5
    // indices, which is not a multiple of 3.
    if (damage == Damage::ShortMesh)
        mesh1.resize(mesh1.size() - 2);
    if (damage == Damage::TooManyPairs)
        mesh1_pairs = 9;
    if (damage == Damage::IndicesNotTriangles)
        mesh1_indices = 5;
    w.AddTag(kMesh1, mesh1, {4, mesh1_indices, mesh1_pairs});
    // The second key's two nonzero components are both 0.70710677, the sine and cosine of 45
    // degrees.
    w.AddTag(Id(FX_TAG_ROTATION, 1),
             Bytes(std::vector<FxQuatKey>{{0, 0, 0, 1, 0.0f}, {0, 0, 0.70710677f, 0.70710677f, 1.0f}}),
             {FX_TRACK_SLERP, 2});
    w.AddContainer(kObject1, {kMesh1, Id(FX_TAG_ROTATION, 1), kMaterial});

    // IndexPastVertices makes the last index 3 in a three-vertex mesh, whose valid indices are
    // 0..2.
    w.AddTag(kMesh2, Mesh(3, 0, {0, 1, damage == Damage::IndexPastVertices ? std::uint16_t{3} : std::uint16_t{2}}),
             {3, 3, 0});
    w.AddContainer(kObject2, {kMesh2, kMaterial});

    // 17 floats (68 bytes), all 0.5 except the last, which is 20; ShortColors cuts the data to 60
    // bytes, 15 floats.
    std::vector<float> colours(17, 0.5f);
    colours[16] = 20.0f;
    std::string colour_bytes = Bytes(colours);
    if (damage == Damage::ShortColors)
        colour_bytes.resize(60);
    w.AddTag(kColors, colour_bytes);
    const std::vector<std::uint32_t> pixels = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    // ImageTooLarge puts 5000 in the first attribute while the data still holds only four pixels.
    w.AddTag(kImage, Bytes(pixels), {damage == Damage::ImageTooLarge ? 5000u : 2u, 2, 0});
    w.AddTag(kFxTexParamTrackId, "", {FX_TRACK_CONSTANT, Bits(0.5f)});
    w.AddContainer(kTurn, {kFxTexParamTrackId}, {0, 1});
    w.AddContainer(kMaterial, {kColors, kImage, kTurn});

    // kNone is shared by two materials, and kMesh3 is shared by object 3 and object 4.
    w.AddContainer(kNone, {}, {0, 2});
    w.AddContainer(kPlainMaterial, {kNone});
    w.AddContainer(kNoTransformMaterial, {kNone});
    w.AddTag(kMesh3, Mesh(3, 0, {0, 1, 2}), {3, 3, 0});
    w.AddContainer(kObject3, {kMesh3, kPlainMaterial});
    w.AddContainer(Id(FX_TAG_OBJECT, 4), {kMesh3, kNoTransformMaterial});
    // Spline: two keys and the four coefficient arrays (one float per key each).
    std::string spline = Bytes(std::vector<FxFloatSplineKey>{{1, 0, 0, 0}, {2, 1, 0, 0}}) +
                         Bytes(std::vector<float>{1, 2, 1, 2, 0, 0, 0, 0});
    // Dropping 4 bytes removes the last coefficient float, so the data is shorter than the arrays
    // a spline stores after its keys, and per FxTrackLoader.h that yields null.
    if (damage == Damage::ShortSplineTrack)
        spline.resize(spline.size() - 4);
    w.AddTag(Id(FX_TAG_SCALE, 1), spline, {FX_TRACK_SPLINE, 2});
    w.AddContainer(kNested, {Id(FX_TAG_SCALE, 1), kObject3, Id(FX_TAG_OBJECT, 4)});

    w.AddTag(Id(FX_TAG_LIGHT, 1), "", {FX_LIGHT_SPOT, 10, 20, 1});
    w.AddTag(Id(FX_TAG_LIGHT_COLOR, 1), "", {FX_TRACK_CONSTANT, Bits(1), Bits(0.5f), Bits(0.25f)});
    w.AddContainer(kLightNode, {Id(FX_TAG_LIGHT, 1), Id(FX_TAG_LIGHT_COLOR, 1)});

    // Child order of the top group; kUnknown and the object information tag come last.
    w.AddContainer(kTop, {Id(FX_TAG_POSITION, 1), Id(FX_TAG_OPACITY, 1), kObject1, kObject2, kNested, kLightNode,
                          kUnknown, Id(FX_TAG_OBJECT_INFO, 1)});
    return w;
}


namespace {

// A quad over x0..x1, y0..y1 at depth 0.5 facing -z; one pair, v running up the picture
// as in object files (v = 1 at the picture's top row).
std::string FlatQuad(const float (&rect)[4]) {
    // Vertices run top-left, top-right, bottom-left, bottom-right with uv (0,1), (1,1), (0,0),
    // (1,0). For example kFlatPictureQuad spans x -0.875..-0.125 and y -0.75..0.5.
    const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    const std::vector<float> vertices = {
        x0, y1, 0.5f, 0, 0, -1, 0, 1,  //
        x1, y1, 0.5f, 0, 0, -1, 1, 1,  //
        x0, y0, 0.5f, 0, 0, -1, 0, 0,  //
        x1, y0, 0.5f, 0, 0, -1, 1, 0,
    };
    return Bytes(vertices) + Bytes(std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3});
}

// Colours with only the emissive part (diffuse alpha 1 keeps the vertices opaque).
std::string EmissiveColours(float r, float g, float b) {
    // Value-initialised, so every field not set here is zero; the record's bytes become the tag
    // data as they are.
    FxMaterialColorTag record{};
    record.diffuse[3] = 1.0f;
    record.emissive[0] = r;
    record.emissive[1] = g;
    record.emissive[2] = b;
    record.emissive[3] = 1.0f;
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

}  // namespace

zn::tagwriter::TagFileWriter FlatLibrary() {
    zn::tagwriter::TagFileWriter w;
    // The top group's constant position, stored as float bits in the attributes after the kind.
    w.AddTag(Id(FX_TAG_POSITION, 1), "",
             {FX_TRACK_CONSTANT, Bits(kFlatOffset[0]), Bits(kFlatOffset[1]), Bits(kFlatOffset[2])});

    w.AddTag(kMesh1, FlatQuad(kFlatPictureQuad), {4, 6, 1});
    w.AddTag(kColors, EmissiveColours(1.0f, 1.0f, 1.0f));
    std::vector<std::uint32_t> pixels(64);
    // Row 0 is the picture's top row, so pixel (x = 1, y = 6) takes index (6 / 4) * 2 + 1 / 4 = 2,
    // the bottom-left colour.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y * 8 + x] = kFlatQuarters[(y / 4) * 2 + x / 4];
    w.AddTag(kImage, Bytes(pixels), {8, 8, 0});
    w.AddContainer(kMaterial, {kColors, kImage});
    w.AddContainer(kObject1, {kMesh1, kMaterial});

    w.AddTag(kMesh2, FlatQuad(kFlatPlainQuad), {4, 6, 1});
    // Index 2 keeps this colours tag apart from kColors.
    w.AddTag(Id(FX_TAG_COLORS, 2), EmissiveColours(kFlatPlainColour[0], kFlatPlainColour[1], kFlatPlainColour[2]));
    w.AddContainer(kPlainMaterial, {Id(FX_TAG_COLORS, 2)});
    w.AddContainer(kObject2, {kMesh2, kPlainMaterial});

    w.AddContainer(kTop, {Id(FX_TAG_POSITION, 1), kObject1, kObject2});
    return w;
}

zn::tagwriter::TagFileWriter TexturesLibrary() {
    zn::tagwriter::TagFileWriter w;
    // All five image tags share these four pixels.
    const std::string pixels = Bytes(std::vector<std::uint32_t>{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    // Attribute 3 set to 1 makes an image replaceable.
    const std::array<std::uint32_t, 4> replaceable = {2, 2, 0, 1};
    w.AddTag(kTextureA, pixels, replaceable);
    w.AddTag(kTextureB, pixels, replaceable);
    w.AddTag(kTextureC, pixels, replaceable);
    w.AddTag(kTextureD, pixels, replaceable);
    // Last attribute 0, so this plain image is not replaceable.
    w.AddTag(kImage, pixels, {2, 2, 0, 0});
    // Names attach to tag ids under language 1033; "c" has no extension.
    w.AddString(kTextureA, 1033, "a.bmp");
    w.AddString(kTextureB, 1033, "b.png");
    w.AddString(kTextureC, 1033, "c");
    w.AddString(kTextureD, 1033, "d.bmp");
    w.AddTag(kMesh1, Mesh(4, 1, {0, 1, 2, 0, 2, 3}), {4, 6, 1});
    w.AddContainer(kMaterial, {kTextureA, kTextureB, kImage});
    w.AddContainer(kPlainMaterial, {kTextureC});
    w.AddContainer(Id(FX_TAG_MATERIAL, 4), {kTextureD});
    // kObject1 is reached twice from kTop, directly and through kNested, while kObject3 is reached
    // only through kOther.
    w.AddContainer(kObject1, {kMesh1, kMaterial});
    w.AddContainer(kObject2, {kMesh1, kPlainMaterial});
    w.AddContainer(kObject3, {kMesh1, Id(FX_TAG_MATERIAL, 4)});
    w.AddContainer(kNested, {kObject1, kObject2});
    w.AddContainer(kTop, {kObject1, kNested});
    w.AddContainer(kOther, {kObject3});
    return w;
}

}  // namespace zn::scene::testing
