#include "organizer/tests/OrganizerInstallation.h"

#include <algorithm>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::organizer::testing {

namespace fs = std::filesystem;

fs::path CopyInstallation(const fs::path& into) {
    const fs::path dest = into / "dist";
    fs::copy(zn::testing::DistDir(), dest, fs::copy_options::recursive);
    fs::remove_all(dest / "Effects");
    fs::create_directories(dest / "Effects");
    fs::remove(dest / "Organizer.cfg");
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", dest.string());
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1");
    return dest;
}

void KeepModules(const fs::path& dest, const std::vector<std::string>& names) {
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(dest / "Modules"))
        if (std::find(names.begin(), names.end(), entry.path().stem().string()) == names.end())
            others.push_back(entry.path());
    for (const fs::path& other : others)
        fs::remove_all(other);
}

fs::path OrganizerScreens() {
    fs::path dir = zn::testing::BinaryDir() / "screens" / "organizer";
    fs::create_directories(dir);
    return dir;
}

}  // namespace zn::organizer::testing
