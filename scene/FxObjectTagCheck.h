#pragma once

// Checks a group container of an object library, and everything a load of it would read,
// before anything is built: counts and data sizes of every tag against its directory
// entry, mesh indices against the vertex count, picture sizes against the limits, and
// group nesting against cycles and kFxMaxGroupDepth, and what one load may make against
// kFxMaxLoadedNodes and kFxMaxLoadedMeshBytes. Tags the id table replaces or suppresses
// are not read by a load and not checked.

class CFxIdTable;
class CFxTagContainer;

// true when the group can be loaded.
bool FxCheckObjectGroup(const CFxIdTable* table, CFxTagContainer* group);
