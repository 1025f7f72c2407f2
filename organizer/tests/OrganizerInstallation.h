#pragma once

// A fresh installation for the program's tests: a copy of build/dist with an empty preset
// library and no Organizer.cfg, recorded as DestDir in this test's registry with the
// library still to be generated. And the folder of the organizer's pictures.

#include <filesystem>

namespace zn::organizer::testing {

// into/dist, ready as described; its path.
std::filesystem::path CopyInstallation(const std::filesystem::path& into);

// build/screens/organizer, created.
std::filesystem::path OrganizerScreens();

}  // namespace zn::organizer::testing
