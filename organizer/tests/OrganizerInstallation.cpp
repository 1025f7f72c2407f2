#include "organizer/tests/OrganizerInstallation.h"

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

fs::path OrganizerScreens() {
    fs::path dir = zn::testing::BinaryDir() / "screens" / "organizer";
    fs::create_directories(dir);
    return dir;
}

}  // namespace zn::organizer::testing
