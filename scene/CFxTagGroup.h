#pragma once

// A group node filled from a group tag of an object library: nested groups, objects and
// light nodes, with the group's own tracks.

#include "platform/base/WinTypes.h"
#include "scene/CFxGroupNode.h"

class CFxIdTable;
class CFxTagContainer;
class CFxTextureProjector;

class CFxTagGroup : public CFxGroupNode {
public:
    CFxTagGroup() = default;

    // Checks the whole group (FxCheckObjectGroup) and then loads it. table may be null
    // (a temporary one is used); child_count 0 takes the container's. 1 on success; 0
    // with FX_ERR_X3D_LOAD recorded when the file is damaged or cannot be read, and then
    // the group holds nothing from it.
    int LoadTag(CFxIdTable* table, CFxTagContainer* group, CFxTextureProjector* projector, int child_count);

private:
    bool LoadChildren(CFxIdTable* table, CFxTagContainer* group, CFxTextureProjector* projector, int child_count);
};

// Opens an object library, loads the group with this id into a new group and closes the
// file. Null with FX_ERR_X3D_LOAD recorded when the file does not open, has no such
// group or the group cannot be loaded.
CFxTagGroup* FxLoadObjectGroup(const char* path, DWORD group_id, CFxIdTable* table, CFxTextureProjector* projector);
