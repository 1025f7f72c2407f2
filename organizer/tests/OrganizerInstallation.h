#pragma once

// A fresh installation for the program's tests: a copy of build/dist with an empty preset
// library and no Organizer.cfg, recorded as DestDir in this test's registry with the
// library still to be generated. And the folder of the organizer's pictures.

#include <filesystem>
#include <string>
#include <vector>

namespace zn::organizer::testing {

// into/dist, ready as described; its path.
std::filesystem::path CopyInstallation(const std::filesystem::path& into);

// Removes from the installation at dest every plug-in in Modules/ but those named (file
// names without the extension): a generation then takes only what a test needs.
void KeepModules(const std::filesystem::path& dest, const std::vector<std::string>& names);

// build/screens/organizer, created.
std::filesystem::path OrganizerScreens();

}  // namespace zn::organizer::testing
