#pragma once

// Turns the source of an object library into the tags of a library file: every top-level
// group with its object information (start and end flags, bounding box at t = 0: the maximum
// corner, then the minimum), nested
// groups, objects with meshes and materials, light nodes and tracks. Tag ids other than
// the groups' and the pictures' are given out in order.

#include <string>

#include "tools/objectlib/ObjectSource.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace zn::objectlib {

// The live sources that object files show through their placeholder pictures.
inline constexpr std::uint32_t kVideoAImageId = 0x00040001;
inline constexpr std::uint32_t kVideoBImageId = 0x00040002;

// An error with the reason (an unknown material or picture, a top-level group with tracks
// of its own, a repeated name or id, a mesh that cannot be built).
Result<void> BuildObjectLibrary(const LibrarySource& source, zn::tagwriter::TagFileWriter& writer);

}  // namespace zn::objectlib
