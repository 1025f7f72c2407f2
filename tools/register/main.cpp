// register-installation: records a folder as the installation folder (HKLM "DestDir" of
// the product key), as an installer does, so that the programs and libraries of the
// package find it.
//
//   register-installation DIR
//
// DIR must hold the customizer program; it is recorded as an absolute path.

#include <cstdio>
#include <filesystem>
#include <string>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: register-installation DIR\n");
        return 2;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(argv[1], error);
    if (error || !std::filesystem::is_regular_file(folder / "customizer", error)) {
        std::fprintf(stderr, "register-installation: %s is no installation folder (no customizer in it)\n", argv[1]);
        return 1;
    }
    if (zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", folder.string()) != 0) {
        std::fprintf(stderr, "register-installation: cannot write the registry: %s\n",
                     zn::registry::LastErrorText().c_str());
        return 1;
    }
    std::printf("DestDir = %s\n", folder.c_str());
    return 0;
}
