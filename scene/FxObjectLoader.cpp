/*
 * Turns object-library containers, already checked, into scene elements: object nodes, light nodes
 * and texture transforms. Each loader walks its container's children by index until GetChildId
 * gives 0 and dispatches on the tag type. Tracks come through TrackOfFxObjectLoader and the track
 * loaders. Materials are shared through the id table: the first object naming an id builds a
 * CFxFileMaterial and adds it to the table, and later objects reuse that entry. Anything built
 * here and not handed on goes through Drop.
 */
#include "scene/FxObjectLoader.h"

#include <cstring>
#include <vector>

#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxFileMaterial.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxObjectNode.h"
#include "scene/CFxTexTransforms.h"
#include "scene/FxObjectTags.h"
#include "scene/FxTrackLoader.h"

namespace {

// An element made here that nothing took is freed.
template <typename T>
void Drop(T* element) {
    // The suppressed marker is not an element, so it is never released.
    if (element && !FxIsSuppressed(element))
        FxReleaseRef(FxAssignRef<T>(nullptr, element));
}

// Opens child i as a stream and passes it to the given track loader; a child that will not open
// gives null instead.
template <typename Load>
auto TrackOfFxObjectLoader(CFxTagContainer* parent, int i, Load load) -> decltype(load(nullptr)) {
    CFxTagStream tag;
    return tag.Open(parent, i, FALSE) ? load(&tag) : nullptr;
}

bool ReadMesh(CFxTagContainer* object, int i, CFxObjectNode* node) {
    CFxTagStream tag;
    if (!tag.Open(object, i, FALSE))
        return false;
    const FxMeshTag mesh = FxMeshTag::From(tag.GetEntry());
    if (!mesh.Fits(tag.GetSize()))
        return false;
    // Fits has bounded the vertex and index bytes by the tag's u32 size, so the DWORD casts keep
    // their values.
    std::vector<float> vertices(static_cast<std::size_t>(mesh.VertexBytes() / sizeof(float)));
    std::vector<std::uint16_t> indices(mesh.index_count);
    const DWORD vertex_bytes = static_cast<DWORD>(mesh.VertexBytes());
    const DWORD index_bytes = mesh.index_count * 2;
    if (tag.ReadAt(0, vertices.data(), vertex_bytes) != vertex_bytes ||
        tag.ReadAt(vertex_bytes, indices.data(), index_bytes) != index_bytes)
        return false;
    // Indices are passed on unchecked: FxCheckObjectGroup has already compared them with
    // vertex_count. Fits has capped pair_count at kFxMaxTexCoordPairs, so the u16 cast keeps it.
    return node->SetGeometry(static_cast<std::uint16_t>(mesh.pair_count), mesh.vertex_count, vertices.data(),
                             mesh.index_count, indices.data());
}

}  // namespace

CFxTexTransform* FxLoadTexTransform(CFxTagContainer* transform) {
    // Attribute 1 of the container's own entry picks the kind, as in Checker::TexTransform.
    const DWORD kind = transform->CFxTagStream::GetEntry().attributes[1];
    if (kind == 2)
        return static_cast<CFxTexTransform*>(FxSuppressedEntry());
    if (kind == 0) {
        CFxVec2Value* origin = nullptr;
        CFxVec2Value* size = nullptr;
        // A repeated origin or size tag replaces the earlier track, which nothing else holds, so
        // that track is dropped first. Children of other types are ignored.
        for (int i = 0; DWORD id = transform->GetChildId(i); ++i) {
            const WORD type = FxTagType(id);
            if (type == FX_TAG_TEX_ORIGIN) {
                Drop(origin);
                origin = TrackOfFxObjectLoader(transform, i, FxLoadVec2Track);
            } else if (type == FX_TAG_TEX_SIZE) {
                Drop(size);
                size = TrackOfFxObjectLoader(transform, i, FxLoadVec2Track);
            }
        }
        // An absent origin or size reaches the constructor as null.
        return new CFxTexTransformTracks(origin, size);
    }
    if (kind == 1) {
        // The angle is the child whose whole id equals kFxTexParamTrackId, not any child of that
        // type.
        const int i = transform->FindEntry(0, kFxTexParamTrackId);
        CFxFloatValue* angle = i >= 0 ? TrackOfFxObjectLoader(transform, i, FxLoadFloatTrack) : nullptr;
        return new CFxTexTransformKeys(angle);
    }
    return nullptr;
}

CFxObjectNode* FxLoadObjectNode(CFxIdTable* table, CFxTagContainer* object, CFxTextureProjector* projector,
                                bool* mesh_read) {
    *mesh_read = false;
    auto* node = new CFxObjectNode(nullptr, FxObjectOrigin::File);
    node->SetProjector(projector);
    for (int i = 0; DWORD id = object->GetChildId(i); ++i) {
        switch (FxTagType(id)) {
            case FX_TAG_MESH:
                // A mesh that fails to read makes the whole object fail, and the node is dropped.
                if (!ReadMesh(object, i, node)) {
                    Drop(node);
                    return nullptr;
                }
                *mesh_read = true;
                break;
            case FX_TAG_OPACITY: node->SetOpacity(TrackOfFxObjectLoader(object, i, FxLoadFloatTrack)); break;
            case FX_TAG_SCALE: node->SetScale(TrackOfFxObjectLoader(object, i, FxLoadFloatTrack)); break;
            case FX_TAG_POSITION: node->SetPosition(TrackOfFxObjectLoader(object, i, FxLoadVec3Track)); break;
            case FX_TAG_ROTATION: node->SetRotation(TrackOfFxObjectLoader(object, i, FxLoadVec3Track)); break;
            case FX_TAG_AXIS_SCALE: node->SetAxisScale(TrackOfFxObjectLoader(object, i, FxLoadVec3Track)); break;
            case FX_TAG_MATERIAL: {
                // The first material stays: the id table names materials without holding
                // them, so one replaced here would be freed while the table still names it.
                if (node->GetMaterial())
                    break;
                // The table is keyed by the material tag's id, so every object naming that id gets
                // the same material.
                void* entry = table->Find(id);
                if (!entry) {
                    CFxTagContainer container;
                    auto* material = new CFxFileMaterial;
                    // keep holds the new material while it loads, including on the failure path
                    // below.
                    FxElementRef<CFxMaterial> keep(material);
                    // A failed material fails the whole object, and the id never enters the table.
                    if (!container.Open(object, i, FALSE) || !material->LoadTag(table, &container)) {
                        Drop(node);
                        return nullptr;
                    }
                    entry = static_cast<CFxMaterial*>(material);
                    table->Add(id, entry);
                    node->SetMaterial(material);
                } else if (!FxIsSuppressed(entry)) {
                    node->SetMaterial(static_cast<CFxMaterial*>(entry));
                }
                break;
            }
            default: break;
        }
    }
    return node;
}

CFxLightNode* FxLoadLightNode(CFxIdTable*, CFxTagContainer* light) {
    CFxVec3Value* position = nullptr;
    CFxVec3Value* rotation = nullptr;
    CFxVec3Value* colour = nullptr;
    // A zeroed record gives a light of kind 0 when there is no FX_TAG_LIGHT child. With several
    // such children, the last one that opens wins.
    FxLightRecord record{};
    for (int i = 0; DWORD id = light->GetChildId(i); ++i) {
        switch (FxTagType(id)) {
            case FX_TAG_POSITION: Drop(position); position = TrackOfFxObjectLoader(light, i, FxLoadVec3Track); break;
            case FX_TAG_ROTATION: Drop(rotation); rotation = TrackOfFxObjectLoader(light, i, FxLoadVec3Track); break;
            case FX_TAG_LIGHT_COLOR: Drop(colour); colour = TrackOfFxObjectLoader(light, i, FxLoadVec3Track); break;
            case FX_TAG_LIGHT: {
                CFxTagStream tag;
                if (tag.Open(light, i, FALSE))
                    std::memcpy(record.attributes, tag.GetEntry().attributes, sizeof(record.attributes));
                break;
            }
            default: break;
        }
    }
    // The colour track becomes an RGBA value with no alpha track; without a colour, the light gets
    // null.
    CFxColorValue* rgba = colour ? new CFxRgbaValue(colour, nullptr) : nullptr;
    return new CFxLightNode(position, rotation, nullptr, FxCreateLight(record, rgba));
}
