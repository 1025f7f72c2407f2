#pragma once

// Writes a compiled ResourceScript as a C++ source: the tables of platform/res/ResourceTable.h
// and the object that registers them under the module's HMODULE while it is loaded.

#include <string>

#include "tools/rescomp/ResourceScript.h"

namespace zn::rescomp {

std::string WriteCpp(const ResourceScript& script, const std::string& script_name);

}  // namespace zn::rescomp
