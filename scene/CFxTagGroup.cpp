/*
 * Builds a group node from a group tag of an object library. FxLoadObjectGroup opens the file,
 * finds the group's entry and hands its container to LoadTag. LoadTag checks the group and then
 * has LoadChildren walk the child tags. Track tags set the group's five tracks, object and
 * light-node tags become child nodes, and group tags recurse into new nested groups. The id table
 * is shared down the whole recursion, so an id already in it is reused rather than loaded again.
 * On failure the group is left empty and FX_ERR_X3D_LOAD is recorded.
 */
#include "scene/CFxTagGroup.h"

#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTrace.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxObjectNode.h"
#include "scene/FxObjectLoader.h"
#include "scene/FxObjectTagCheck.h"
#include "scene/FxObjectTags.h"
#include "scene/FxTrackLoader.h"

#include <cstdio>

namespace {

// Opens child i of parent as a tag stream and runs the loader on it. The result is null when the
// child does not open, so the matching setter then clears that track.
template <typename Load>
auto TrackOfCFxTagGroup(CFxTagContainer* parent, int i, Load load) -> decltype(load(nullptr)) {
    CFxTagStream tag;
    return tag.Open(parent, i, FALSE) ? load(&tag) : nullptr;
}

}  // namespace

int CFxTagGroup::LoadTag(CFxIdTable* table, CFxTagContainer* group, CFxTextureProjector* projector,
                         int child_count) {
    // When the caller passes no table, this one is used for the length of the load and then goes
    // away, so the ids met in this load are not kept.
    CFxIdTable temporary(10);
    if (!table)
        table = &temporary;
    // Children from an earlier load are dropped first, so a reload never appends to the old ones.
    ReleaseChildren();
    if (!group || !FxCheckObjectGroup(table, group) || !LoadChildren(table, group, projector, child_count)) {
        // After a failure, the children added so far and all five tracks are removed, so no
        // half-loaded group is left behind.
        ReleaseChildren();
        SetOpacity(nullptr);
        SetScale(nullptr);
        SetPosition(nullptr);
        SetRotation(nullptr);
        SetAxisScale(nullptr);
        FxReportError(FX_ERR_X3D_LOAD);
        return 0;
    }
    return 1;
}

bool CFxTagGroup::LoadChildren(CFxIdTable* table, CFxTagContainer* group, CFxTextureProjector* projector,
                               int child_count) {
    // A positive child_count only sizes the reservation. With 0, the container's own child count
    // is used.
    if (!Reserve(child_count > 0 ? child_count : group->GetChildCount()))
        return false;
    // The loop ends at the first child id of 0, not at the reserved count.
    for (int i = 0; DWORD id = group->GetChildId(i); ++i) {
        const WORD type = FxTagType(id);
        switch (type) {
            case FX_TAG_OPACITY: SetOpacity(TrackOfCFxTagGroup(group, i, FxLoadFloatTrack)); break;
            case FX_TAG_SCALE: SetScale(TrackOfCFxTagGroup(group, i, FxLoadFloatTrack)); break;
            case FX_TAG_POSITION: SetPosition(TrackOfCFxTagGroup(group, i, FxLoadVec3Track)); break;
            case FX_TAG_ROTATION: SetRotation(TrackOfCFxTagGroup(group, i, FxLoadVec3Track)); break;
            case FX_TAG_AXIS_SCALE: SetAxisScale(TrackOfCFxTagGroup(group, i, FxLoadVec3Track)); break;
            case FX_TAG_OBJECT: {
                CFxTagContainer container;
                bool mesh_read = false;
                CFxObjectNode* object = container.Open(group, i, FALSE)
                                            ? FxLoadObjectNode(table, &container, projector, &mesh_read)
                                            : nullptr;
                if (!object || !AddChild(object))
                    return false;
                break;
            }
            case FX_TAG_GROUP:
            case FX_TAG_LIGHTNODE: {
                // An id already in the table is shared, not loaded again. Only when Find returns
                // nothing is the child read from the container.
                void* entry = table->Find(id);
                CFxTransformNode* node = static_cast<CFxTransformNode*>(entry);
                if (!entry) {
                    CFxTagContainer container;
                    if (!container.Open(group, i, FALSE))
                        return false;
                    if (type == FX_TAG_GROUP) {
                        auto* nested = new CFxTagGroup;
                        node = nested;
                        // A nested group goes straight to LoadChildren and skips the
                        // FxCheckObjectGroup step that LoadTag performs.
                        if (!nested->LoadChildren(table, &container, projector, 0)) {
                            // The group just created is released through a reference before the
                            // failure is returned.
                            FxReleaseRef(FxAssignRef<CFxTransformNode>(nullptr, nested));
                            return false;
                        }
                    } else {
                        node = FxLoadLightNode(table, &container);
                    }
                }
                // A child found in the table is not added when FxIsSuppressed holds for its entry.
                if (!FxIsSuppressed(entry) && !AddChild(node))
                    return false;
                break;
            }
            // Unknown tag types are traced and skipped; they do not fail the load.
            default: {
                char trace[64];
                std::snprintf(trace, sizeof(trace), "CFxTagGroup::LoadTag(): unkown tag type: %x\n", type);
                FxTrace(trace);
                break;
            }
        }
    }
    return true;
}

CFxTagGroup* FxLoadObjectGroup(const char* path, DWORD group_id, CFxIdTable* table, CFxTextureProjector* projector) {
    CFxTagFile file;
    if (!path || !file.Open(path, FALSE)) {
        FxReportError(FX_ERR_X3D_LOAD);
        return nullptr;
    }
    auto* group = new CFxTagGroup;
    int loaded = 0;
    {
        // The container lives in its own block, so it is destroyed before file.Release runs.
        CFxTagContainer container;
        const int index = file.FindEntry(0, group_id);
        // The id's own tag type must be a group; an id of another type fails even when FindEntry
        // finds it.
        if (index >= 0 && FxTagType(group_id) == FX_TAG_GROUP && container.Open(&file, index, FALSE))
            loaded = group->LoadTag(table, &container, projector, 0);
        else
            FxReportError(FX_ERR_X3D_LOAD);
    }
    file.Release();
    if (!loaded) {
        FxReleaseRef(FxAssignRef<CFxTransformNode>(nullptr, group));
        return nullptr;
    }
    return group;
}
