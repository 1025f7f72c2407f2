/*
 * Dry-runs a load of an object-library group. Checker visits the same children the loaders would
 * read and checks their sizes without building anything, while adding up what the load would make.
 * Cost counts nodes and mesh bytes. m_open_groups holds the chain of groups under check, to catch
 * cycles. m_group_costs keeps each finished group's cost, so a group named again is charged
 * without being walked again. m_checked makes shared materials and their parts be checked once per
 * id.
 */
#include "scene/FxObjectTagCheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "scene/FxObjectTags.h"

namespace {

// What loading one tag makes, saturating above the limits.
struct Cost {
    std::uint64_t nodes = 0;
    std::uint64_t mesh_bytes = 0;

    void Add(const Cost& other) {
        // Clamping at one past the limit keeps Within false from then on without overflow. For
        // example, 65530 nodes plus 10 gives 65537, and later additions stay at 65537.
        nodes = std::min(nodes + other.nodes, kFxMaxLoadedNodes + 1);
        mesh_bytes = std::min(mesh_bytes + other.mesh_bytes, kFxMaxLoadedMeshBytes + 1);
    }
    bool Within() const { return nodes <= kFxMaxLoadedNodes && mesh_bytes <= kFxMaxLoadedMeshBytes; }
};

class Checker {
public:
    explicit Checker(const CFxIdTable* table) : m_table(table) {}

    bool Group(CFxTagContainer& group, DWORD id, int depth, Cost* cost);

private:
    // An id found in the table, whether replaced or suppressed, is not read by a load and so is
    // skipped. With no table, nothing is skipped.
    bool Replaced(DWORD id) const { return m_table && m_table->Find(id) != nullptr; }
    bool Object(CFxTagContainer& object, Cost* cost);
    bool Material(CFxTagContainer& material);
    bool LightNode(CFxTagContainer& light);
    bool TexTransform(CFxTagContainer& transform);
    static bool Track(CFxTagContainer& parent, int i, int dimension);
    static bool Mesh(CFxTagContainer& parent, int i, Cost* cost);
    static bool DataTag(CFxTagContainer& parent, int i, WORD type);

    const CFxIdTable* m_table;
    std::vector<DWORD> m_open_groups;
    std::map<DWORD, Cost> m_group_costs;
    std::set<DWORD> m_checked;  // materials, pictures, colours and transforms: loaded once per id
};

// Gives 0 for types that are not tracks. Otherwise it gives the value's component count, which the
// track loaders use as well.
int TrackDimension(WORD type) {
    switch (type) {
        case FX_TAG_TEX_PARAM:
        case FX_TAG_OPACITY:
        case FX_TAG_SCALE: return 1;
        case FX_TAG_TEX_ORIGIN:
        case FX_TAG_TEX_SIZE: return 2;
        case FX_TAG_POSITION:
        case FX_TAG_ROTATION:
        case FX_TAG_LIGHT_COLOR:
        case FX_TAG_AXIS_SCALE: return 3;
        default: return 0;
    }
}

bool Checker::Track(CFxTagContainer& parent, int i, int dimension) {
    CFxTagStream tag;
    if (!tag.Open(&parent, i, FALSE))
        return false;
    // A track passes with any key count, even zero or an inapplicable kind. It fails only when its
    // data cannot hold the arrays that follow the keys.
    return FxTrackKeyCount(FxTrackTag::From(tag.GetEntry()), dimension, tag.GetSize()) >= 0;
}

bool Checker::Mesh(CFxTagContainer& parent, int i, Cost* cost) {
    CFxTagStream tag;
    if (!tag.Open(&parent, i, FALSE))
        return false;
    const FxMeshTag mesh = FxMeshTag::From(tag.GetEntry());
    if (!mesh.Fits(tag.GetSize()))
        return false;
    // Only the indices are read; they follow the vertex bytes, and Fits has bounded both by the
    // tag size.
    std::vector<std::uint16_t> indices(mesh.index_count);
    const DWORD bytes = mesh.index_count * 2;
    if (tag.ReadAt(static_cast<DWORD>(mesh.VertexBytes()), indices.data(), bytes) != bytes)
        return false;
    // The loader does not re-check indices, so every index must name an existing vertex here.
    if (std::any_of(indices.begin(), indices.end(), [&](std::uint16_t v) { return v >= mesh.vertex_count; }))
        return false;
    // The charge is the mesh's data size. For example, 4 vertices with one pair (32-byte stride)
    // and 6 indices charge 128 + 12 = 140 bytes.
    cost->Add({0, mesh.DataBytes()});
    return true;
}

bool Checker::DataTag(CFxTagContainer& parent, int i, WORD type) {
    CFxTagStream tag;
    if (!tag.Open(&parent, i, FALSE))
        return false;
    // A colour tag needs room for its 68-byte record. An image must have valid sides and format,
    // and hold width x height x 4 bytes.
    if (type == FX_TAG_COLORS)
        return tag.GetSize() >= sizeof(FxMaterialColorTag);
    return FxImageTag::From(tag.GetEntry()).Fits(tag.GetSize());
}

bool Checker::TexTransform(CFxTagContainer& transform) {
    const DWORD kind = transform.CFxTagStream::GetEntry().attributes[1];
    for (int i = 0; DWORD id = transform.GetChildId(i); ++i) {
        const WORD type = FxTagType(id);
        // Only what the loader reads for each kind is checked: origin and size tracks for kind 0,
        // and the child with id kFxTexParamTrackId for kind 1.
        const bool read = (kind == 0 && (type == FX_TAG_TEX_ORIGIN || type == FX_TAG_TEX_SIZE)) ||
                          (kind == 1 && id == kFxTexParamTrackId);
        if (read && !Track(transform, i, TrackDimension(type)))
            return false;
    }
    return true;
}

bool Checker::Material(CFxTagContainer& material) {
    for (int i = 0; DWORD id = material.GetChildId(i); ++i) {
        const WORD type = FxTagType(id);
        if (type != FX_TAG_COLORS && type != FX_TAG_IMAGE && type != FX_TAG_TEXTRANSFORM)
            continue;
        // insert marks the id before it is checked; a failure fails the whole group anyway, so
        // nothing relies on the id being unmarked afterwards.
        if (Replaced(id) || !m_checked.insert(id).second)
            continue;
        if (type == FX_TAG_TEXTRANSFORM) {
            CFxTagContainer transform;
            if (!transform.Open(&material, i, FALSE) || !TexTransform(transform))
                return false;
        } else if (!DataTag(material, i, type)) {
            return false;
        }
    }
    return true;
}

bool Checker::LightNode(CFxTagContainer& light) {
    for (int i = 0; DWORD id = light.GetChildId(i); ++i) {
        const WORD type = FxTagType(id);
        if ((type == FX_TAG_POSITION || type == FX_TAG_ROTATION || type == FX_TAG_LIGHT_COLOR) && !Track(light, i, 3))
            return false;
    }
    return true;
}

bool Checker::Object(CFxTagContainer& object, Cost* cost) {
    // Each object is one node, whatever it holds.
    cost->Add({1, 0});
    for (int i = 0; DWORD id = object.GetChildId(i); ++i) {
        const WORD type = FxTagType(id);
        bool ok = true;
        if (type == FX_TAG_MESH) {
            ok = Mesh(object, i, cost);
        } else if (type == FX_TAG_OPACITY || type == FX_TAG_SCALE || type == FX_TAG_POSITION ||
                   type == FX_TAG_ROTATION || type == FX_TAG_AXIS_SCALE) {
            ok = Track(object, i, TrackDimension(type));
        } else if (type == FX_TAG_MATERIAL && !Replaced(id) && m_checked.insert(id).second) {
            CFxTagContainer material;
            ok = material.Open(&object, i, FALSE) && Material(material);
        }
        if (!ok)
            return false;
    }
    return true;
}

bool Checker::Group(CFxTagContainer& group, DWORD id, int depth, Cost* cost) {
    // A group already checked is charged its stored cost again, because the loader builds it anew
    // wherever it is named. For example, a 1000-node group named 70 times gives 70000 nodes, which
    // exceeds kFxMaxLoadedNodes.
    if (auto known = m_group_costs.find(id); known != m_group_costs.end()) {
        cost->Add(known->second);
        return cost->Within();
    }
    // A group already on the open chain would recurse without end.
    if (depth > kFxMaxGroupDepth || std::find(m_open_groups.begin(), m_open_groups.end(), id) != m_open_groups.end())
        return false;
    m_open_groups.push_back(id);
    // The group itself counts as one node.
    Cost own{1, 0};
    bool ok = true;
    // The walk stops as soon as this group alone is over a limit.
    for (int i = 0; ok && own.Within(); ++i) {
        const DWORD child = group.GetChildId(i);
        if (child == 0)
            break;
        const WORD type = FxTagType(child);
        // Opacity, scale, position, rotation and axis-scale tracks of the group are checked;
        // texture and light-colour tracks are passed over.
        if (TrackDimension(type) && type != FX_TAG_TEX_PARAM && type != FX_TAG_TEX_ORIGIN && type != FX_TAG_TEX_SIZE &&
            type != FX_TAG_LIGHT_COLOR) {
            ok = Track(group, i, TrackDimension(type));
        } else if (type == FX_TAG_OBJECT) {
            CFxTagContainer object;
            ok = object.Open(&group, i, FALSE) && Object(object, &own);
        } else if (type == FX_TAG_GROUP && !Replaced(child)) {
            CFxTagContainer nested;
            // A nested group is charged into own, so a group's stored cost covers everything
            // beneath it.
            ok = nested.Open(&group, i, FALSE) && Group(nested, child, depth + 1, &own);
        } else if (type == FX_TAG_LIGHTNODE && !Replaced(child)) {
            // A light node is one node; its tracks are checked, and it adds no mesh bytes.
            own.Add({1, 0});
            CFxTagContainer light;
            ok = light.Open(&group, i, FALSE) && LightNode(light);
        }
    }
    // The id leaves the chain on every path, so the chain stays right for siblings and callers.
    m_open_groups.pop_back();
    if (!ok || !own.Within())
        return false;
    // Only a group that passed is stored, and its cost includes its nested groups.
    m_group_costs[id] = own;
    cost->Add(own);
    return cost->Within();
}

}  // namespace

bool FxCheckObjectGroup(const CFxIdTable* table, CFxTagContainer* group) {
    // A null or unopened container fails at once.
    if (!group || !group->IsOpen())
        return false;
    Cost cost;
    // Each call uses a fresh Checker, so costs and checked ids are not carried between calls.
    return Checker(table).Group(*group, group->GetId(), 0, &cost);
}
