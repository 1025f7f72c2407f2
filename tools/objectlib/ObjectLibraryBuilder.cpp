/*
 * Writes the tags of an object library from parsed source through a TagFileWriter, one top-level
 * group at a time. Run checks each group's id. Children then walks the node tree depth first and
 * writes each track, mesh, material, picture and light tag before the container that lists it. It
 * also folds every object vertex, moved by the node matrices at t = 0, into a box held in m_min
 * and m_max. The box and the start and end flags then go into an object-information tag placed
 * first among the group's children. Tag indices come from per-type counters that run across all
 * groups, and materials and pictures are written once and shared.
 */
#include "tools/objectlib/ObjectLibraryBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "scene/CFxSplineTrack.h"
#include "scene/FxKeys.h"
#include "scene/FxMath.h"
#include "scene/FxObjectTags.h"
#include "tools/objectlib/ObjectMeshes.h"

namespace zn::objectlib {

namespace {

// Degrees-to-radians factor: 90 degrees becomes about 1.5708.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Gives the float's bit pattern so a value can sit in a uint32 attribute slot; under IEEE 754,
// 1.0f gives 0x3F800000.
std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

template <typename T>
void Append(std::string& out, const T& value) {
    // Appends the value's raw bytes in host memory order, with no byte-order conversion or padding
    // removal.
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The coefficients the scene's spline track derives from its keys, as files store them.
template <typename V, typename Key>
class SplineCoefficients : public CFxSplineTrack<V, Key> {
public:
    // Layout: all n keys first, then the n entries of m_a, m_b, m_c and m_d in that order. For 3
    // float keys that is 3 keys followed by 12 floats.
    std::string Bytes() const {
        std::string out;
        const int n = this->GetKeyCount();
        for (int i = 0; i < n; ++i)
            Append(out, this->m_keys[i]);
        for (const auto* array : {&this->m_a, &this->m_b, &this->m_c, &this->m_d})
            for (int i = 0; i < n; ++i)
                Append(out, (*array)[i]);
        return out;
    }
};

// A track's values with rotations in radians.
std::vector<float> Values(const TrackSpec& track, int key, bool rotation) {
    // For timed tracks the first number of each key is its time and is skipped; a constant track
    // has no time column. With a stride of 4, key 1 takes keys[5..7].
    const int stride = track.Stride();
    const int first = track.kind == TrackKind::Constant ? 0 : 1;
    std::vector<float> values(track.keys.begin() + key * stride + first, track.keys.begin() + (key + 1) * stride);
    if (rotation)
        for (float& v : values)
            v *= kDegrees;
    return values;
}

// A quaternion key from axis and angle. The quaternion readers turn the other way round
// from the Euler angles of rotation tracks, so the angle is stored negated.
FxQuatKey QuatKey(const TrackSpec& track, int key) {
    // k[0] is the key time, k[1..3] the axis and k[4] the angle in degrees. A zero-length axis
    // stays zero, giving a quaternion with only its w part set.
    const float* k = &track.keys[static_cast<std::size_t>(key) * track.Stride()];
    FxVec3 axis{k[1], k[2], k[3]};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length > 0.0f)
        axis = {axis.x / length, axis.y / length, axis.z / length};
    // Example: axis (0, 0, 1) at 90 degrees gives half = -45 degrees, so the key is (0, 0,
    // -0.7071, 0.7071) with time k[0] in its last member.
    const float half = -k[4] * kDegrees / 2.0f;
    return {axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half), k[0]};
}

// Holds the id counters, the material and picture caches and the running box for a single
// BuildObjectLibrary call.
class BuilderObjectLibraryBuilder {
public:
    BuilderObjectLibraryBuilder(const LibrarySource& source, zn::tagwriter::TagFileWriter& writer) : m_source(source), m_writer(writer) {}

    Result<void> Run() {
        std::set<std::uint32_t> groups;
        for (const GroupSpec& group : m_source.groups) {
            m_file = group.file;
            // Top-level groups use indices 1 to 0xFF; Next starts nested groups at 0x100, so the
            // two never collide. The set catches a repeated id.
            if (FxTagType(group.id) != FX_TAG_GROUP || FxTagIndex(group.id) == 0 || FxTagIndex(group.id) >= 0x100 ||
                !groups.insert(group.id).second)
                return Fail(group.root.line, "group ids run from 0x80020001 to 0x800200FF, each once");
            const NodeSpec& root = group.root;
            // The root's placement is left to the effect, so the children are built against the
            // identity matrix below.
            if (root.position.present || root.rotation.present || root.scale.present || root.opacity.present)
                return Fail(root.line, "the effect places the top-level group: move its tracks into a node");
            std::vector<std::uint32_t> children;
            // The box is reset for each group. A group with no objects keeps these corners, so its
            // box is written as maximum -1e30 and minimum 1e30.
            m_min = {1e30f, 1e30f, 1e30f};
            m_max = {-1e30f, -1e30f, -1e30f};
            if (Result<void> built = Children(root, FxIdentityMatrix(), children); !built)
                return built;
            // The maximum corner first, then the minimum.
            std::string box;
            for (float v : {m_max.x, m_max.y, m_max.z, m_min.x, m_min.y, m_min.z})
                Append(box, v);
            // The info id is taken only after all children have their ids, so its index follows
            // every tag the group used.
            const std::uint32_t info = Next(FX_TAG_OBJECT_INFO);
            m_writer.AddTag(info, box, {group.start ? 1u : 0u, group.end ? 1u : 0u, 0, 0});
            // The object information always comes first in the group container, ahead of the nodes
            // in source order.
            children.insert(children.begin(), info);
            m_writer.AddContainer(group.id, children);
        }
        return {};
    }

private:
    // Uses the file of the group being built. The line belongs to the node or group that failed.
    Error Fail(int line, const std::string& reason) const {
        return Error{0, m_file + ":" + std::to_string(line) + ": " + reason};
    }

    // Each tag type has its own counter: the first mesh gets index 1, the next index 2, and so on.
    // Ids are handed out in the order tags are created.
    std::uint32_t Next(WORD type) {
        // Nested groups start above the top-level ones.
        WORD& index = m_next[type];
        if (index == 0)
            index = type == FX_TAG_GROUP ? 0x100 : 1;
        return FxMakeTagId(type, index++);
    }

    // Writes one track tag and returns its id. Constant tracks carry their values in the
    // attributes and have empty data; the others store their keys as data with the kind and key
    // count as attributes.
    std::uint32_t Track(WORD type, const TrackSpec& track, bool rotation) {
        const std::uint32_t id = Next(type);
        const int n = track.KeyCount();
        if (track.kind == TrackKind::Constant) {
            const std::vector<float> v = Values(track, 0, rotation);
            // A constant track holds at most three values: the parser allows quaternions only as
            // timed tracks. A 1-value scale fills slot 1 and leaves slots 2 and 3 zero.
            std::array<std::uint32_t, 4> attributes{FX_TRACK_CONSTANT, 0, 0, 0};
            for (std::size_t i = 0; i < v.size(); ++i)
                attributes[i + 1] = Bits(v[i]);
            m_writer.AddTag(id, "", attributes);
            return id;
        }
        std::string data;
        std::uint32_t kind = FX_TRACK_LINEAR;
        if (track.kind == TrackKind::Quaternion) {
            kind = FX_TRACK_SLERP;
            for (int k = 0; k < n; ++k)
                Append(data, QuatKey(track, k));
        } else if (track.kind == TrackKind::Linear) {
            // Each linear key is written as its values followed by its time. The position key (t =
            // 0, 1, 2, 3) becomes the floats 1, 2, 3, 0.
            for (int k = 0; k < n; ++k) {
                for (float v : Values(track, k, rotation))
                    Append(data, v);
                Append(data, track.keys[static_cast<std::size_t>(k) * track.Stride()]);
            }
        } else {
            kind = FX_TRACK_SPLINE;
            data = track.dimension == 1 ? Spline<float, FxFloatSplineKey>(track, rotation)
                                        : Spline<FxVec3, FxVec3SplineKey>(track, rotation);
        }
        m_writer.AddTag(id, data, {kind, static_cast<std::uint32_t>(n), 0, 0});
        return id;
    }

    // Fills each Key as its values followed by the time, zeroing the rest. This relies on Key
    // starting with that run of floats. The scene's spline track then derives the coefficients
    // that are stored. Rotations are already in radians at this point.
    template <typename V, typename Key>
    std::string Spline(const TrackSpec& track, bool rotation) {
        std::vector<Key> keys(static_cast<std::size_t>(track.KeyCount()));
        for (int k = 0; k < track.KeyCount(); ++k) {
            const std::vector<float> v = Values(track, k, rotation);
            Key& key = keys[static_cast<std::size_t>(k)];
            std::memset(&key, 0, sizeof key);
            std::memcpy(&key, v.data(), v.size() * sizeof(float));
            reinterpret_cast<float*>(&key)[v.size()] = track.keys[static_cast<std::size_t>(k) * track.Stride()];
        }
        SplineCoefficients<V, Key> spline;
        spline.SetKeys(static_cast<int>(keys.size()), keys.data());
        return spline.Bytes();
    }

    // The node's matrix at t = 0: scale, rotation, translation.
    static FxMatrix MatrixAtStart(const NodeSpec& node) {
        FxVec3 rotation{0, 0, 0}, position{0, 0, 0};
        float scale = 1.0f;
        if (node.rotation.present) {
            if (node.rotation.kind == TrackKind::Quaternion) {
                const FxQuatKey q = QuatKey(node.rotation, 0);
                rotation = FxQuatToEuler({q.x, q.y, q.z, q.w});
            } else {
                const std::vector<float> v = Values(node.rotation, 0, true);
                rotation = {v[0], v[1], v[2]};
            }
        }
        if (node.position.present) {
            const std::vector<float> v = Values(node.position, 0, false);
            position = {v[0], v[1], v[2]};
        }
        if (node.scale.present)
            scale = Values(node.scale, 0, false)[0];
        FxMatrix m = FxMatrixFromEuler(rotation.x, rotation.y, rotation.z, position.x, position.y, position.z);
        // Uniform scale multiplies only the upper 3x3 block; the translation entries outside it
        // stay unscaled. A scale of 2 doubles each rotation entry.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m(r, c) *= scale;
        return m;
    }

    // Track ids are taken in the order position, rotation, scale, opacity, and the children list
    // follows the same order.
    void Tracks(const NodeSpec& node, std::vector<std::uint32_t>& children) {
        if (node.position.present)
            children.push_back(Track(FX_TAG_POSITION, node.position, false));
        if (node.rotation.present)
            children.push_back(Track(FX_TAG_ROTATION, node.rotation, true));
        if (node.scale.present)
            children.push_back(Track(FX_TAG_SCALE, node.scale, false));
        if (node.opacity.present)
            children.push_back(Track(FX_TAG_OPACITY, node.opacity, false));
    }

    // Appends the id of each child of node to ids, in source order. A child's world matrix is its
    // own start matrix multiplied with the parent's world. The first failing child stops the walk,
    // leaving tags already written.
    Result<void> Children(const NodeSpec& node, const FxMatrix& world, std::vector<std::uint32_t>& ids) {
        for (const NodeSpec& child : node.children) {
            std::uint32_t id = 0;
            if (child.type == NodeSpec::Type::Light) {
                id = Light(child.light);
            } else if (child.type == NodeSpec::Type::Group) {
                std::vector<std::uint32_t> inner;
                Tracks(child, inner);
                if (Result<void> built = Children(child, FxMatrixMultiply(MatrixAtStart(child), world), inner); !built)
                    return built;
                // A nested group's id is taken after its whole subtree, so inner tags get lower
                // indices than the container that lists them.
                id = Next(FX_TAG_GROUP);
                m_writer.AddContainer(id, inner);
            } else {
                Result<std::uint32_t> object = Object(child, FxMatrixMultiply(MatrixAtStart(child), world));
                if (!object)
                    return object.Err();
                id = *object;
            }
            ids.push_back(id);
        }
        return {};
    }

    std::uint32_t Light(const LightSpec& light) {
        // All four ids are reserved before any tag is written. The light's position and colour
        // become constant tracks and do not count toward the group's box.
        const std::uint32_t record = Next(FX_TAG_LIGHT), colour = Next(FX_TAG_LIGHT_COLOR);
        const std::uint32_t position = Next(FX_TAG_POSITION), id = Next(FX_TAG_LIGHTNODE);
        m_writer.AddTag(record, "", {light.kind, 0, 0, 0});
        m_writer.AddTag(colour, "",
                        {FX_TRACK_CONSTANT, Bits(light.colour[0]), Bits(light.colour[1]), Bits(light.colour[2])});
        m_writer.AddTag(position, "", {FX_TRACK_CONSTANT, Bits(light.at[0]), Bits(light.at[1]), Bits(light.at[2])});
        m_writer.AddContainer(id, {record, colour, position});
        return id;
    }

    // The object's container id.
    Result<std::uint32_t> Object(const NodeSpec& node, const FxMatrix& world) {
        // Mesh and material errors are reported at the object's line.
        Result<MeshData> built = BuildMesh(node.mesh);
        if (!built)
            return Fail(node.line, built.Err().text);
        const MeshData& mesh = *built;
        // Only the first three of each vertex's eight floats are a position, and they are moved
        // into group space before widening the box.
        for (std::uint32_t v = 0; v < mesh.VertexCount(); ++v) {
            FxVec3 p;
            FxTransformPoint(&p, {mesh.vertices[8 * v], mesh.vertices[8 * v + 1], mesh.vertices[8 * v + 2]}, world);
            m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
            m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
        }
        Result<std::uint32_t> material = Material(node.material);
        if (!material)
            return Fail(node.line, material.Err().text);
        // Data is all vertex floats followed by the 16-bit indices, two bytes each. The attributes
        // hold the vertex count and index count.
        std::string data(reinterpret_cast<const char*>(mesh.vertices.data()), mesh.vertices.size() * sizeof(float));
        data.append(reinterpret_cast<const char*>(mesh.indices.data()), mesh.indices.size() * 2);
        const std::uint32_t mesh_id = Next(FX_TAG_MESH);
        m_writer.AddTag(mesh_id, data, {mesh.VertexCount(), static_cast<std::uint32_t>(mesh.indices.size()), 1, 0});
        // Children are ordered mesh, then tracks, then material. The material's id was taken
        // before the mesh id, so a first-used material gets the lower index.
        std::vector<std::uint32_t> children{mesh_id};
        Tracks(node, children);
        children.push_back(*material);
        const std::uint32_t id = Next(FX_TAG_OBJECT);
        m_writer.AddContainer(id, children);
        return id;
    }

    // The material's container id; the container is written when first used.
    Result<std::uint32_t> Material(const std::string& name) {
        // A repeated name returns the container written on first use. The search takes the first
        // source material with that name.
        if (auto found = m_materials.find(name); found != m_materials.end())
            return found->second;
        const auto spec = std::find_if(m_source.materials.begin(), m_source.materials.end(),
                                       [&](const MaterialSpec& m) { return m.name == name; });
        if (spec == m_source.materials.end())
            return Error{0, "no material \"" + name + "\""};
        FxMaterialColorTag colours{};
        std::copy(spec->ambient.begin(), spec->ambient.end(), colours.ambient);
        std::copy(spec->diffuse.begin(), spec->diffuse.end(), colours.diffuse);
        std::copy(spec->specular.begin(), spec->specular.end(), colours.specular);
        std::copy(spec->emissive.begin(), spec->emissive.end(), colours.emissive);
        colours.power = spec->power;
        const std::uint32_t colour_id = Next(FX_TAG_COLORS);
        std::string bytes;
        Append(bytes, colours);
        m_writer.AddTag(colour_id, bytes);
        std::vector<std::uint32_t> children{colour_id};
        // A material without an image has only its colour tag.
        if (!spec->image.empty()) {
            if (Result<void> image = Image(spec->image, children); !image)
                return image.Err();
        }
        const std::uint32_t id = Next(FX_TAG_MATERIAL);
        m_writer.AddContainer(id, children);
        m_materials[name] = id;
        return id;
    }

    // The picture (and, for a replaceable one, the slot for the effect's crop of a
    // replacing video) added to a material's children.
    Result<void> Image(const std::string& name, std::vector<std::uint32_t>& children) {
        // video_a and video_b never come from the source list. A placeholder spec is built in
        // place with the fixed video ids, so a source picture of the same name is not used.
        ImageSpec placeholder;
        const ImageSpec* spec = nullptr;
        if (name == "video_a" || name == "video_b") {
            placeholder = {name, name == "video_a" ? kVideoAImageId : kVideoBImageId, 4, 4, "solid",
                           {0.5f, 0.5f, 0.5f}, false, "", ""};
            spec = &placeholder;
        } else {
            const auto found = std::find_if(m_source.images.begin(), m_source.images.end(),
                                            [&](const ImageSpec& i) { return i.name == name; });
            if (found == m_source.images.end())
                return Error{0, "no image \"" + name + "\""};
            spec = &*found;
        }
        // The picture id, and for a replaceable picture the transform id with the same index, are
        // added to every material that uses it. The tags themselves are written only once.
        children.push_back(spec->id);
        const std::uint32_t transform = FxMakeTagId(FX_TAG_TEXTRANSFORM, FxTagIndex(spec->id));
        if (spec->replaceable)
            children.push_back(transform);
        if (!m_images.insert(spec->id).second)
            return {};
        // The type check runs only on a picture's first use; later uses have already returned
        // above.
        if (FxTagType(spec->id) != FX_TAG_IMAGE || FxTagIndex(spec->id) == 0)
            return Error{0, "image \"" + name + "\" needs an id of type 4"};
        m_writer.AddTag(spec->id, Pixels(*spec),
                        {static_cast<std::uint32_t>(spec->width), static_cast<std::uint32_t>(spec->height), 0,
                         spec->replaceable ? 1u : 0u});
        if (spec->replaceable) {
            // Display names are stored under the language ids 2052 and 1033.
            m_writer.AddString(spec->id, 2052, spec->name_2052);
            m_writer.AddString(spec->id, 1033, spec->name_1033);
            // Kind 2: no transform of its own; a video that replaces the picture brings its crop.
            m_writer.AddContainer(transform, {}, {0, 2, 0, 0});
        }
        return {};
    }

    // Pixels are BGRA, row by row from y = 0, sampled at pixel centres. a[0..2] is the first
    // colour, a[3..5] the second, a[6] the band count. With 8 pixels and a[6] = 4, checker pixel
    // (0, 0) has mix 0 and pixel (2, 0) gives int(0.3125 * 4) = 1, so mix 1.
    static std::string Pixels(const ImageSpec& image) {
        std::string out;
        const std::vector<float>& a = image.args;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const float s = (x + 0.5f) / image.width, t = (y + 0.5f) / image.height;
                float mix = 0.0f;  // 0: first colour, 1: second
                if (image.pattern == "checker")
                    mix = (static_cast<int>(s * a[6]) + static_cast<int>(t * a[6])) % 2;
                else if (image.pattern == "stripes")
                    mix = static_cast<int>((s + t) * a[6]) % 2;
                else if (image.pattern == "gradient")
                    mix = s;
                else if (image.pattern == "rings")
                    mix = static_cast<int>(std::hypot(s - 0.5f, t - 0.5f) * 2.0f * a[6]) % 2;
                std::uint8_t bgra[4] = {0, 0, 0, 255};
                for (int c = 0; c < 3; ++c) {
                    // Solid pictures use the first colour twice, so mix has no effect. Red (c = 0)
                    // lands in byte 2 and blue in byte 0.
                    const float first = a[c], second = image.pattern == "solid" ? a[c] : a[3 + c];
                    bgra[2 - c] = static_cast<std::uint8_t>(std::lround(255.0f * (first + (second - first) * mix)));
                }
                out.append(reinterpret_cast<const char*>(bgra), 4);
            }
        return out;
    }

    const LibrarySource& m_source;
    zn::tagwriter::TagFileWriter& m_writer;
    // Next index per tag type; 0 means the type has not been used yet.
    std::map<WORD, WORD> m_next;
    // Material name to container id for materials already written.
    std::map<std::string, std::uint32_t> m_materials;
    // Picture ids whose tags are already written.
    std::set<std::uint32_t> m_images;
    FxVec3 m_min{}, m_max{};
    // Source file of the group being built, used in error text.
    std::string m_file;
};

}  // namespace

// Builds from a fresh builder, so id counters and caches start empty on each call.
Result<void> BuildObjectLibrary(const LibrarySource& source, zn::tagwriter::TagFileWriter& writer) {
    return BuilderObjectLibraryBuilder(source, writer).Run();
}

}  // namespace zn::objectlib
