/*
 * Builds a fresh test installation from the built distribution. The copy goes into into/dist and
 * leaves out Effects, Organizer.cfg and, when a module list is given, the Modules plug-ins not in
 * it. Empty Effects and Modules folders are then made, and the product's machine key gets DestDir
 * and InitPresets. The screens folder is created on each call.
 */
#include "organizer/tests/OrganizerInstallation.h"

#include <algorithm>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::organizer::testing {

namespace fs = std::filesystem;

fs::path CopyInstallation(const fs::path& into, const std::optional<std::vector<std::string>>& modules,
                          zn::testing::Libraries libraries) {
    const fs::path dest = into / "dist";
    zn::testing::CopyDist(dest, libraries, [&](const fs::path& file) {
        if (file == "Effects" || file == "Organizer.cfg")
            return true;
        // A plug-in is left out only when a list is given, the plug-in sits in Modules and its
        // stem is missing from the list; without a list every module is copied.
        return modules && file.parent_path() == "Modules" &&
               std::find(modules->begin(), modules->end(), file.stem().string()) == modules->end();
    });
    fs::create_directories(dest / "Effects");
    fs::create_directories(dest / "Modules");
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", dest.string());
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1");
    return dest;
}

fs::path OrganizerScreens() {
    fs::path dir = zn::testing::BinaryDir() / "screens" / "organizer";
    fs::create_directories(dir);
    return dir;
}

}  // namespace zn::organizer::testing
