#pragma once

// A fresh installation for the program's tests: a copy of build/dist with an empty preset
// library and no Organizer.cfg, recorded as DestDir in this test's registry with the
// library still to be generated. And the folder of the organizer's pictures.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/TestEnv.h"

namespace zn::organizer::testing {

// into/dist, ready as described; its path. With `modules`, Modules/ holds only the plug-ins
// named (file names without the extension): a generation then takes only what a test
// needs. The libraries are links with Libraries::kLinked, for a test that runs the
// installation's programs and loads none of its libraries itself.
std::filesystem::path CopyInstallation(const std::filesystem::path& into,
                                       const std::optional<std::vector<std::string>>& modules = std::nullopt,
                                       zn::testing::Libraries libraries = zn::testing::Libraries::kCopied);

// build/screens/organizer, created.
std::filesystem::path OrganizerScreens();

}  // namespace zn::organizer::testing
