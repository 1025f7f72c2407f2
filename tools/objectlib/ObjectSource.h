#pragma once

// The readable source of an object library: top-level groups built of nested groups,
// objects (one mesh and one material each) and lights, with materials and pictures
// declared by name. One statement per line; "{" at the end of a line opens a block, a
// line "}" closes it; "#" starts a comment; texts are in double quotes.
//
//   image  NAME ID W H PATTERN COLOURS... [replaceable "name 2052" "name 1033"]
//          PATTERN: solid r g b | checker r g b r g b cells | stripes r g b r g b count
//                   | gradient r g b r g b (left to right) | rings r g b r g b count
//   material NAME [ambient r g b] [diffuse r g b] [specular r g b] [emissive r g b]
//          [power p] [image NAME]        (video_a and video_b are the live sources)
//   group ID {            a top-level group of the library
//     info [start] [end]  the object information: starts on A, ends on B
//     light point|directional|spot color r g b at x y z
//     node { ... }        a nested group
//     object { mesh SHAPE ARGS [face F] [uv u0 v0 u1 v1] [at x y z]; material NAME; tracks }
//     position|rotation|scale|opacity KIND KEYS...
//   }
// Shapes: panel w h, box w h d, sphere r slices stacks, cylinder r h slices,
// torus R r segments sides, pyramid w h d. Faces of a panel: front, back (turned about
// y), back_x (turned about x), left, right, top, bottom.
// Track kinds: const VALUES | linear (t VALUES)... | spline (t VALUES)... |
// quat (t ax ay az degrees)... (rotation only). Rotation values are degrees.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace zn::objectlib {

enum class TrackKind { Constant, Linear, Spline, Quaternion };

struct TrackSpec {
    TrackKind kind = TrackKind::Constant;
    int dimension = 0;        // values per key (quaternion keys: axis and angle, 4)
    std::vector<float> keys;  // per key: time (not for constants), then the values
    bool present = false;

    int KeyCount() const;
    int Stride() const { return kind == TrackKind::Constant ? dimension : dimension + 1; }
};

struct ImageSpec {
    std::string name;
    std::uint32_t id = 0;
    int width = 0, height = 0;
    std::string pattern;
    std::vector<float> args;
    bool replaceable = false;
    std::string name_2052, name_1033;
};

struct MaterialSpec {
    std::string name;
    std::array<float, 4> ambient{}, diffuse{0, 0, 0, 1}, specular{}, emissive{};
    float power = 0.0f;
    std::string image;
};

struct MeshSpec {
    std::string shape;
    std::vector<float> args;
    std::string face = "front";
    std::array<float, 4> uv{0.0f, 0.0f, 1.0f, 1.0f};
    std::array<float, 3> at{};
};

struct LightSpec {
    std::uint32_t kind = 2;
    std::array<float, 3> colour{1.0f, 1.0f, 1.0f};
    std::array<float, 3> at{};
};

struct NodeSpec {
    enum class Type { Group, Object, Light };
    Type type = Type::Group;
    int line = 0;
    TrackSpec position, rotation, scale, opacity;
    std::vector<NodeSpec> children;
    MeshSpec mesh;         // objects
    std::string material;  // objects
    LightSpec light;       // lights
};

struct GroupSpec {
    std::string file;  // the source it came from
    std::uint32_t id = 0;
    bool start = false, end = false;
    NodeSpec root;
};

struct LibrarySource {
    std::vector<ImageSpec> images;
    std::vector<MaterialSpec> materials;
    std::vector<GroupSpec> groups;
};

// Adds what text declares; an error of "file:line: reason".
Result<void> ParseObjectSource(const std::string& text, const std::string& file, LibrarySource& library);

}  // namespace zn::objectlib
